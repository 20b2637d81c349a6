// Presses on drag regions (`data-drag-region`) move or maximise the window.
(function () {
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
