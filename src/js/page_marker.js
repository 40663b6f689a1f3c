Object.defineProperty(window, "__NAME_marker__", { value: true, enumerable: false, writable: false, configurable: false });
if (!window.__NAME_page_object__) {
  Object.defineProperty(window, "__NAME_page_object__", { value: { plugins: {} }, enumerable: false, writable: false, configurable: false });
}
