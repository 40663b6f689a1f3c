// With the "brownfield" pattern a call goes straight to the bridge's send function.
(function () {
  const pageObject = window.__NAME_page_object__;
  const send = pageObject.postMessage;
  Object.defineProperty(pageObject, "ipc", {
    value: Object.freeze(function (message) {
      send(message);
    }),
    enumerable: false,
    writable: false,
    configurable: false,
  });
})();
