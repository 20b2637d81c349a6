// The bridge object `hostBridge` placed into every page of the host before the
// page's own scripts: transport, queue, callback registry, metadata, plugin
// data, the event plumbing and `hostFlag`. The page's typed view of it is
// web/host/bridge.ts. The host fills in the __NAME__ marks when it starts.
(function () {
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
