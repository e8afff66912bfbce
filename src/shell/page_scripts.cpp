// The page scripts' sources.
#include "shell/page_scripts.hpp"

#include "util/json_text.hpp"

namespace sorvane::shell {

namespace {

// Called with the key as its one argument.
const char* const kBridgeFunction = R"JS((function (key) {
  "use strict";
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.sorvane;
  if (!channel || window.__SORVANE_SHELL__) return;

  function toError(reason) {
    if (reason instanceof Error) return reason;
    if (typeof reason === "string") return new Error(reason);
    if (reason && typeof reason.message === "string") return new Error(reason.message);
    return new Error(String(reason));
  }

  function invoke(cmd, args) {
    var message;
    try {
      message = JSON.stringify({ cmd: String(cmd), args: args === undefined || args === null ? {} : args, key: key });
    } catch (e) {
      return Promise.reject(toError(e));
    }
    return channel.postMessage(message).then(function (reply) {
      var body = String(reply).slice(1);
      switch (String(reply).charAt(0)) {
        case "t": return body;
        case "j": return JSON.parse(body);
        default: throw new Error(body);
      }
    }, function (reason) {
      throw toError(reason);
    });
  }

  var listeners = new Map();
  var nextListener = 1;

  function listen(event, handler) {
    if (typeof handler !== "function") return Promise.reject(new Error("listen: the handler is not a function"));
    var name = String(event);
    var id = nextListener++;
    listeners.set(id, { event: name, handler: handler });
    return invoke("event.listen", { event: name, handler: id }).then(function () {
      return function unlisten() {
        if (!listeners.delete(id)) return;
        invoke("event.unlisten", { event: name, eventId: id }).catch(function (e) { console.error(e); });
      };
    }, function (e) {
      listeners.delete(id);
      throw e;
    });
  }

  function emit(event, payload) {
    listeners.forEach(function (entry) {
      if (entry.event !== event) return;
      try {
        entry.handler(payload);
      } catch (e) {
        setTimeout(function () { throw e; });
      }
    });
  }

  var hidden = { enumerable: false, configurable: false, writable: false };
  Object.defineProperty(window, "__SORVANE_SHELL__",
    Object.assign({ value: Object.freeze({ invoke: invoke, listen: listen }) }, hidden));
  Object.defineProperty(window, "__SORVANE_SHELL_EVENT__", Object.assign({ value: emit }, hidden));
}))JS";

}  // namespace

// The key reaches the page only as the argument of a function called at once, so it stays in that
// closure and is not a property of window. A second run in the same page returns early and leaves
// the first key in use. Inside, a listener enters the map before event.listen is posted, so an
// event that comes ahead of the reply still finds its handler; a failed reply takes it out again.
// The first character of a reply picks its type: "t12" resolves to the text 12, "j12" to the
// number.
std::string bridge_script(const std::string& key) {
  // JSON text of a string is also a JavaScript string literal: a key ab"c is passed as "ab\"c", so
  // a quote in it cannot end the argument early.
  return std::string(kBridgeFunction) + "(" + to_json_text(Json(key)) + ");";
}

// Has to run after the bridge script: it reads window.__SORVANE_SHELL__ once and does nothing when
// that is absent. The listener sits on the body, so a page handler that stops the click's
// propagation keeps it from getting here. closest() finds the anchor when the click lands on a
// child such as an icon, and href is the resolved address, so a relative link in an http page
// passes the scheme test too. Other schemes return before preventDefault and stay with the view.
const char* const kLinkOpenerScript = R"JS((function () {
  "use strict";
  var shell = window.__SORVANE_SHELL__;
  if (!shell) return;
  var schemes = ["http://", "https://", "mailto:", "tel:"];

  function onClick(event) {
    var start = event.target instanceof Element ? event.target : null;
    var anchor = start && start.closest("a");
    if (!anchor) return;
    var address = typeof anchor.href === "string" ? anchor.href : "";
    if (!address || anchor.target !== "_blank") return;
    if (!schemes.some(function (s) { return address.indexOf(s) === 0; })) return;
    event.preventDefault();
    shell.invoke("opener.open", { url: address }).catch(function (e) { console.error(e); });
  }

  function install() {
    if (document.body) document.body.addEventListener("click", onClick);
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", install, { once: true });
  else install();
})();)JS";

}  // namespace sorvane::shell
