// The page bridge on WebKitGTK: the "ipc" scheme and the "ipc" script-message handler.

#include "shell/gtk/gtk_shell.h"

namespace ozc {

void gtk_register_ipc_schemes(GtkShell&) {}

void gtk_attach_ipc_message_handler(GtkShell&, WebKitUserContentManager*, const std::string&) {}

}  // namespace ozc
