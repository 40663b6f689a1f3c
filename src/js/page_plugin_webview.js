// Printing goes through the shell's webview commands.
window.print = function () {
  return window.__NAME_page_object__.invoke("plugin:webview|print");
};
