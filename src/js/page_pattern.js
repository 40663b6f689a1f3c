(function () {
  function deepFreeze(value) {
    for (const key of Reflect.ownKeys(value)) {
      const member = value[key];
      if (member && typeof member === "object") deepFreeze(member);
    }
    return Object.freeze(value);
  }
  Object.defineProperty(window.__NAME_page_object__, "__NAME_pattern_property__", {
    value: deepFreeze(__TEMPLATE_pattern__),
    enumerable: false,
    writable: false,
    configurable: false,
  });
})();
