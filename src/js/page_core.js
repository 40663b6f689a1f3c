// The page object's call machinery: file addresses, the callback registry and `invoke`.
(function () {
  const pageObject = window.__NAME_page_object__;
  const osName = __TEMPLATE_os_name__;
  const schemeWord = __TEMPLATE_scheme_word__;

  function define(name, value) {
    Object.defineProperty(pageObject, name, { value: value, enumerable: false, writable: false, configurable: false });
  }

  function convertFileSrc(filePath, protocol = "asset") {
    const path = encodeURIComponent(filePath);
    // Platforms without custom schemes of their own serve them as a host on the scheme word.
    return osName === "windows" || osName === "android"
      ? schemeWord + "://" + protocol + ".localhost/" + path
      : protocol + "://localhost/" + path;
  }

  const callbacks = new Map();

  function newCallbackId() {
    const ids = new Uint32Array(1);
    do {
      window.crypto.getRandomValues(ids);
    } while (callbacks.has(ids[0]));
    return ids[0];
  }

  function transformCallback(callback, once = false) {
    const id = newCallbackId();
    callbacks.set(id, { callback: callback, once: once });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const entry = callbacks.get(id);
    if (!entry) {
      console.warn("[ozc] no callback with id " + id + "; the page was probably reloaded while a call was pending");
      return undefined;
    }
    if (entry.once) callbacks.delete(id);
    return typeof entry.callback === "function" ? entry.callback(data) : undefined;
  }

  // Calls made before `ipc` exists wait here and are retried every 50 ms.
  const waiting = [];
  let retryTimer = null;

  function sendWhenReady(message) {
    if (typeof pageObject.ipc === "function") {
      pageObject.ipc(message);
      return;
    }
    waiting.push(message);
    if (retryTimer !== null) return;
    retryTimer = setInterval(function () {
      if (typeof pageObject.ipc !== "function") return;
      clearInterval(retryTimer);
      retryTimer = null;
      for (const queued of waiting.splice(0)) pageObject.ipc(queued);
    }, 50);
  }

  function invoke(cmd, payload = {}, options) {
    return new Promise(function (resolve, reject) {
      const callback = transformCallback(function (result) {
        resolve(result);
        unregisterCallback(error);
      }, true);
      const error = transformCallback(function (failure) {
        reject(failure);
        unregisterCallback(callback);
      }, true);
      sendWhenReady({ cmd: cmd, callback: callback, error: error, payload: payload, options: options });
    });
  }

  define("convertFileSrc", convertFileSrc);
  define("transformCallback", transformCallback);
  define("unregisterCallback", unregisterCallback);
  define("runCallback", runCallback);
  define("callbacks", callbacks);
  define("invoke", invoke);
})();
