// Forgets a page listener of a shell event.
function unregisterListener(event, eventId) {
  const byEvent = window["__NAME_listeners_object__"];
  const listeners = byEvent && byEvent[event];
  if (listeners) delete listeners[eventId];
}
Object.defineProperty(window, "__NAME_event_plugin_object__", {
  value: Object.freeze({ unregisterListener: unregisterListener }),
  enumerable: false,
  writable: false,
  configurable: false,
});
