Object.defineProperty(window.__NAME_page_object__.plugins, "path", {
  value: Object.freeze({ sep: __TEMPLATE_path_separator__, delimiter: __TEMPLATE_path_delimiter__ }),
  enumerable: true,
  writable: false,
  configurable: false,
});
