Object.defineProperty(window.__NAME_page_object__, "metadata", {
  value: {
    currentWindow: { label: __TEMPLATE_window_label__ },
    currentWebview: { label: __TEMPLATE_webview_label__ },
  },
  enumerable: false,
  writable: false,
  configurable: false,
});
