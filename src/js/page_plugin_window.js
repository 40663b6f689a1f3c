// Window drag regions: a primary press on a region is swallowed and asks the
// shell to move the window; a double click on it toggles maximisation.
const dragRegionAttribute = "__NAME_drag_region_attribute__";
const clickableTags = new Set(["A", "BUTTON", "INPUT", "SELECT", "TEXTAREA", "LABEL", "SUMMARY"]);
const clickableRoles = new Set(["button", "link", "menuitem", "tab", "checkbox", "radio", "switch", "option"]);

function isClickable(element) {
  if (clickableTags.has(element.tagName)) return true;
  if (element.isContentEditable) return true;
  const tabIndex = element.getAttribute("tabindex");
  if (tabIndex !== null && tabIndex !== "-1") return true;
  return clickableRoles.has(element.getAttribute("role"));
}

// Walks the event's path from the target upward; the first element that
// carries the attribute decides, unless a clickable element comes first.
function isDragRegion(event) {
  const path = event.composedPath();
  for (let index = 0; index < path.length; index++) {
    const element = path[index];
    if (!(element instanceof Element)) continue;
    if (element.hasAttribute(dragRegionAttribute)) {
      const value = element.getAttribute(dragRegionAttribute);
      if (value === "false") return false;
      if (value === "deep") return true;
      return element === event.target;
    }
    if (isClickable(element)) return false;
  }
  return false;
}

function callWindow(command) {
  // The answer is of no use to the page: a refusal is expected and ignored.
  window.__NAME_page_object__.invoke("plugin:window|" + command).catch(function () {});
}

let doubleClickPress = null;

// Capturing on the document at document start runs this before any listener
// of the page's document and elements, so stopping here hides the press from them.
document.addEventListener("mousedown", function (event) {
  if (event.button !== 0 || !isDragRegion(event)) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  if (event.detail === 1) {
    doubleClickPress = null;
    callWindow("start_dragging");
  } else if (event.detail === 2) {
    doubleClickPress = { x: event.screenX, y: event.screenY };
  }
}, true);

document.addEventListener("mousemove", function (event) {
  if (doubleClickPress && (event.screenX !== doubleClickPress.x || event.screenY !== doubleClickPress.y)) {
    doubleClickPress = null;
  }
}, true);

document.addEventListener("mouseup", function (event) {
  if (event.button !== 0 || !doubleClickPress) return;
  const press = doubleClickPress;
  doubleClickPress = null;
  if (event.detail !== 2 || event.screenX !== press.x || event.screenY !== press.y) return;
  if (isDragRegion(event)) callWindow("internal_toggle_maximize");
}, true);
