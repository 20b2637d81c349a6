#include "framework/page_scripts.h"

namespace qv::framework {

namespace {

constexpr std::string_view kCore = R"JS((function () {
  "use strict";
  if (Object.prototype.hasOwnProperty.call(window, "hostBridge")) return;
  var KEY = __KEY__;
  var LABEL = __LABEL__;
  var ORIGIN = __ORIGIN__;
  var PLUGINS = __PLUGINS__;
  var HANDLER = __HANDLER__;
  var BYTES_PATH = __BYTES_PATH__;
  var KEY_HEADER = __KEY_HEADER__;

  var callbacks = new Map();
  var dropped = new Set();
  var waiting = [];
  var timer = null;

  function transport() {
    var w = window.webkit;
    return (w && w.messageHandlers && w.messageHandlers[HANDLER]) || null;
  }

  function replacer(_key, value) {
    if (value instanceof Map) return Object.fromEntries(value);
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (ArrayBuffer.isView(value)) {
      return Array.from(new Uint8Array(value.buffer, value.byteOffset, value.byteLength));
    }
    if (value && typeof value === "object" && typeof value.toHostArgs === "function") {
      return value.toHostArgs();
    }
    return value;
  }

  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  }

  function headerObject(headers) {
    var out = {};
    if (!headers) return out;
    if (typeof headers.forEach === "function" && !(Array.isArray(headers))) {
      headers.forEach(function (value, name) { out[String(name).toLowerCase()] = String(value); });
      return out;
    }
    var list = Array.isArray(headers) ? headers : Object.entries(headers);
    list.forEach(function (pair) { out[String(pair[0]).toLowerCase()] = String(pair[1]); });
    return out;
  }

  function settle(text, resolve, reject) {
    var answer;
    try { answer = JSON.parse(text); } catch (e) { reject("invalid answer from the host"); return; }
    if (answer && answer.ok === true) resolve(answer.value);
    else reject(answer && typeof answer.error === "string" ? answer.error : "invalid answer from the host");
  }

  function failure(error) {
    return error && error.message ? String(error.message) : String(error);
  }

  function sendJson(cmd, args, headers, resolve, reject) {
    var text;
    try {
      text = JSON.stringify({ key: KEY, cmd: cmd, args: args === undefined ? {} : args, headers: headers }, replacer);
    } catch (e) { reject(failure(e)); return; }
    transport().postMessage(text).then(function (answer) { settle(answer, resolve, reject); },
                                       function (e) { reject(failure(e)); });
  }

  function sendBytes(cmd, bytes, headers, resolve, reject) {
    var h = Object.assign({}, headers);
    h[KEY_HEADER] = KEY;
    h["content-type"] = "application/octet-stream";
    fetch(ORIGIN + BYTES_PATH + encodeURIComponent(cmd), { method: "POST", headers: h, body: bytes })
      .then(function (r) { return r.text(); })
      .then(function (answer) { settle(answer, resolve, reject); }, function (e) { reject(failure(e)); });
  }

  function flush() {
    if (!transport()) return;
    clearInterval(timer);
    timer = null;
    var calls = waiting;
    waiting = [];
    calls.forEach(function (call) { call(); });
  }

  function invoke(cmd, args, options) {
    var headers = headerObject(options && options.headers);
    return new Promise(function (resolve, reject) {
      var call = function () {
        if (isBytes(args)) sendBytes(String(cmd), args, headers, resolve, reject);
        else sendJson(String(cmd), args, headers, resolve, reject);
      };
      if (transport() && waiting.length === 0) { call(); return; }
      waiting.push(call);
      if (timer === null) timer = setInterval(flush, 50);
    });
  }

  function transformCallback(callback, once) {
    var id;
    do { id = crypto.getRandomValues(new Uint32Array(1))[0]; } while (callbacks.has(id));
    callbacks.set(id, { callback: callback, once: !!once });
    return id;
  }

  function unregisterCallback(id) { callbacks.delete(id); }

  function call(id, payload) {
    var entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.callback(payload);
  }

  function freeze(value) {
    if (value && typeof value === "object") {
      Object.getOwnPropertyNames(value).forEach(function (name) { freeze(value[name]); });
      Object.freeze(value);
    }
    return value;
  }

  var bridge = Object.freeze({
    invoke: invoke,
    transformCallback: transformCallback,
    unregisterCallback: unregisterCallback,
    metadata: freeze({ currentWindow: { label: LABEL }, currentWebview: { label: LABEL } }),
    plugins: freeze(PLUGINS)
  });
  Object.defineProperty(window, "hostBridge", { value: bridge, enumerable: true });

  Object.defineProperty(window, "hostEventInternals", {
    value: Object.freeze({
      unregisterListener: function (event, eventId) { dropped.add(event + "\u0000" + eventId); }
    })
  });

  Object.defineProperty(window, "__hostChannel", {
    value: Object.freeze({
      call: call,
      event: function (message) {
        if (dropped.has(message.event + "\u0000" + message.id)) return;
        call(message.handler, { event: message.event, id: message.id, payload: message.payload });
      }
    })
  });

  Object.defineProperty(window, "hostFlag", { value: true, enumerable: true });
})();
)JS";

constexpr std::string_view kDragRegion = R"JS((function () {
  "use strict";
  var TAGS = { A: 1, BUTTON: 1, INPUT: 1, SELECT: 1, TEXTAREA: 1, LABEL: 1, SUMMARY: 1 };
  var ROLES = { button: 1, link: 1, menuitem: 1, tab: 1, checkbox: 1, radio: 1, "switch": 1, option: 1 };

  function clickable(el) {
    if (TAGS[el.tagName.toUpperCase()]) return true;
    var editable = el.getAttribute("contenteditable");
    if (editable !== null && editable !== "false") return true;
    var tabindex = el.getAttribute("tabindex");
    if (tabindex !== null && parseInt(tabindex, 10) !== -1) return true;
    var role = el.getAttribute("role");
    return !!(role && ROLES[role]);
  }

  function inDragRegion(event) {
    var path = event.composedPath();
    for (var i = 0; i < path.length; i++) {
      var el = path[i];
      if (!(el instanceof Element)) continue;
      if (!el.hasAttribute("data-drag-region")) {
        if (clickable(el)) return false;
        continue;
      }
      var value = el.getAttribute("data-drag-region");
      if (value === "deep") return true;
      if (value === "" || value === "true") return el === event.target;
      return false;
    }
    return false;
  }

  window.addEventListener("mousedown", function (event) {
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    if (!inDragRegion(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    var cmd = event.detail === 2 ? "plugin:window|internal_toggle_maximize" : "plugin:window|start_dragging";
    window.hostBridge.invoke(cmd).catch(function () {});
  }, true);
})();
)JS";

void replace(std::string& text, std::string_view mark, const std::string& value) {
  auto at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), value);
}

std::string js(std::string_view value) { return nlohmann::json(value).dump(); }

}  // namespace

std::string core_script(std::string_view invoke_key, std::string_view window_label,
                        std::string_view app_origin, const nlohmann::json& plugin_data) {
  std::string script(kCore);
  replace(script, "__KEY__", js(invoke_key));
  replace(script, "__LABEL__", js(window_label));
  replace(script, "__ORIGIN__", js(app_origin));
  replace(script, "__PLUGINS__", plugin_data.is_object() ? plugin_data.dump() : "{}");
  replace(script, "__HANDLER__", js(kMessageHandlerName));
  replace(script, "__BYTES_PATH__", js(kByteCommandPath));
  replace(script, "__KEY_HEADER__", js(kInvokeKeyHeader));
  return script;
}

std::string drag_region_script() { return std::string(kDragRegion); }

}  // namespace qv::framework
