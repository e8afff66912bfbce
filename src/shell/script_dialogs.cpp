// alert and confirm boxes.
#include "shell/script_dialogs.hpp"

#include <string>

namespace sorvane::shell {
namespace {

// One per installed handler, read by each dialog the view raises. The parent pointer is borrowed:
// no reference is taken here.
struct DialogSetup {
  GtkWindow* parent;
  std::string title;
};

// Carries one open box from on_script_dialog to on_response, which deletes it.
struct OpenBox {
  WebKitScriptDialog* dialog;  // one reference held until the box closes
  bool confirm;
};

// The answer is set before the close, because closing hands the result to the page. Only the yes
// button confirms: closing the box from its title bar gives another response and so counts as no.
void on_response(GtkDialog* box, gint response, gpointer data) {
  auto* open = static_cast<OpenBox*>(data);
  if (open->confirm) webkit_script_dialog_confirm_set_confirmed(open->dialog, response == GTK_RESPONSE_YES);
  webkit_script_dialog_close(open->dialog);
  webkit_script_dialog_unref(open->dialog);
  delete open;
  gtk_widget_destroy(GTK_WIDGET(box));
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  const auto* setup = static_cast<const DialogSetup*>(data);
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // FALSE leaves the other kinds, such as prompt, to WebKit's own handling.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;

  // The message is shown as text, never as markup.
  GtkWidget* box = gtk_message_dialog_new(setup->parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s",
                                          webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), setup->title.c_str());
  if (confirm) {
    gtk_dialog_add_button(GTK_DIALOG(box), "لا", GTK_RESPONSE_NO);
    gtk_dialog_add_button(GTK_DIALOG(box), "نعم", GTK_RESPONSE_YES);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
  } else {
    gtk_dialog_add_button(GTK_DIALOG(box), "حسناً", GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  }
  // The handler returns while the box is still open; without this reference WebKit would end the
  // dialog at that point, before the user has answered.
  auto* open = new OpenBox{webkit_script_dialog_ref(dialog), confirm};
  g_signal_connect(box, "response", G_CALLBACK(on_response), open);
  // Shown without a nested main loop; the answer comes later through on_response.
  gtk_widget_show(box);
  return TRUE;
}

}  // namespace

void install_script_dialogs(WebKitWebView* view, GtkWindow* parent, const std::string& title) {
  auto* setup = new DialogSetup{parent, title};  // lives as long as the view
  // The destroy notifier frees the setup when the handler is disconnected, which happens at the
  // latest when the view is finalized.
  g_signal_connect_data(
      view, "script-dialog", G_CALLBACK(on_script_dialog), setup,
      [](gpointer data, GClosure*) { delete static_cast<DialogSetup*>(data); }, GConnectFlags(0));
}

}  // namespace sorvane::shell
