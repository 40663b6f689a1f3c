// Hands a shell event to the page listeners registered under the given numbers.
Object.defineProperty(window, "__NAME_listeners_function__", {
  value: function (eventData, ids) {
    const byEvent = window["__NAME_listeners_object__"];
    const listeners = (byEvent && byEvent[eventData.event]) || [];
    for (const id of ids) {
      const listener = listeners[id];
      if (!listener) continue;
      eventData.id = id;
      window.__NAME_page_object__.runCallback(listener.handlerId, eventData);
    }
  },
  enumerable: false,
  writable: false,
  configurable: false,
});
