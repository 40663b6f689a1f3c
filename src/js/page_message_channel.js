// The script-message channel as the page sees it: a read-only `window.ipc`
// whose frozen postMessage hands a text to the engine's handler "ipc". The
// engine's function is captured now, before any page script can replace
// `window.webkit`.
(function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.ipc;
  var post = handler ? handler.postMessage.bind(handler) : null;
  Object.defineProperty(window, "ipc", {
    value: Object.freeze({
      postMessage: function (message) {
        if (!post) throw new Error("the ipc message handler is not available");
        post(message);
      },
    }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
