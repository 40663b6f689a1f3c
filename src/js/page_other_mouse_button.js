// A press or release of an extra mouse button, given to the element under
// the pointer as the page would see it from a browser.
(function () {
  const element = document.elementFromPoint(__TEMPLATE_client_x__, __TEMPLATE_client_y__);
  if (!element) return;
  element.dispatchEvent(new MouseEvent(__TEMPLATE_type__, {
    bubbles: true,
    cancelable: true,
    composed: true,
    view: window,
    button: __TEMPLATE_button__,
    buttons: __TEMPLATE_buttons__,
    detail: __TEMPLATE_detail__,
    clientX: __TEMPLATE_client_x__,
    clientY: __TEMPLATE_client_y__,
    screenX: __TEMPLATE_screen_x__,
    screenY: __TEMPLATE_screen_y__,
    ctrlKey: __TEMPLATE_ctrl_key__,
    metaKey: __TEMPLATE_meta_key__,
    shiftKey: __TEMPLATE_shift_key__,
    altKey: __TEMPLATE_alt_key__,
  }));
})();
