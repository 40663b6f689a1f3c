#include "shell/gtk/gtk_callback_guard.h"

#include <unistd.h>

#include "runtime/thread_identity.h"

namespace ozc {

// On Linux the main thread's id is the process id.
bool on_main_thread() { return os_thread_id() == static_cast<long>(::getpid()); }

void require_main_thread(std::source_location where) {
  if (on_main_thread()) return;
  report_failure("a callback of the shell ran on a thread other than the main thread", where);
  fatal_runtime_error("the shell's state belongs to the main thread");
}

}  // namespace ozc
