// Navigation decisions and the context menu.
#include "shell/view_policy.hpp"

#include "lib/shell_commands.hpp"

#include <iostream>

namespace sorvane::shell {
namespace {

// Judges the address again because on_create arrives here without a verdict; on_decide_policy
// comes with HandOff already settled, and the same arguments give it once more. A failure to open
// is only logged, since the navigation has ended for the page either way.
void hand_off_if_allowed(Platform& platform, const std::string& address, bool new_window) {
  if (judge_navigation(address, new_window) != NavigationVerdict::HandOff) return;
  std::string error = platform.open_with_default_handler(address);
  if (!error.empty()) std::cerr << "cannot open " << address << ": " << error << "\n";
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  // A response decision is not a navigation decision, so this return must come before the cast
  // below. FALSE leaves it to WebKit's default handling, while TRUE at the end says the decision
  // was settled here.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* platform = static_cast<Platform*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A null URI becomes an empty address, because a std::string must not be built from a null
  // pointer.
  std::string address = uri ? uri : "";
  switch (judge_navigation(address, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)) {
    case NavigationVerdict::Load:
      webkit_policy_decision_use(decision);
      break;
    case NavigationVerdict::HandOff:
      // The view drops the navigation first, so the page stays where it is whether or not the
      // desktop manages to open the address.
      webkit_policy_decision_ignore(decision);
      hand_off_if_allowed(*platform, address, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
      break;
    case NavigationVerdict::Block:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

// window.open asks for a view of its own: there is none, but an allowed address still
// reaches the desktop.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Passing true has window.open judged by the same rule as a new-window policy decision.
  hand_off_if_allowed(*static_cast<Platform*>(data), uri ? uri : "", true);
  return nullptr;
}

// A list of what stays: an action not named here, such as reload or a custom item, falls to the
// default and is removed.
bool keeps(WebKitContextMenuAction action, bool with_inspector) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      return true;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return with_inspector;
    default:
      return false;
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer data) {
  bool with_inspector = GPOINTER_TO_INT(data) != 0;
  // Removing an item changes the menu's own list, so the loop walks a copy. The copy is shallow:
  // the items still belong to the menu, hence g_list_free without freeing the elements.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* it = items; it; it = it->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
    // Separators go too, as they could otherwise be left at an edge or side by side once their
    // neighbours are removed.
    if (webkit_context_menu_item_is_separator(item) ||
        !keeps(webkit_context_menu_item_get_stock_action(item), with_inspector))
      webkit_context_menu_remove(menu, item);
  }
  g_list_free(items);
  return webkit_context_menu_get_n_items(menu) == 0;  // nothing left: no menu at all
}

}  // namespace

// The handlers keep the bare address of `platform` and are not disconnected here, so it must
// outlive the view.
void install_navigation_guard(WebKitWebView* view, Platform& platform) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &platform);
  g_signal_connect(view, "create", G_CALLBACK(on_create), &platform);
}

void install_context_menu_filter(WebKitWebView* view, bool with_inspector) {
  // The flag itself travels in the data pointer, so nothing has to be kept alive for the handler.
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), GINT_TO_POINTER(with_inspector ? 1 : 0));
}

}  // namespace sorvane::shell
