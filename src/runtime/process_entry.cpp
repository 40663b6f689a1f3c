#include "runtime/process_entry.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <source_location>

#include "runtime/failure_report.h"
#include "runtime/stack_guard.h"
#include "runtime/thread_identity.h"

namespace ozc {
namespace {

bool descriptor_is_closed(int descriptor) { return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF; }

// Runs the main routine; a failure that escapes it ends here.
bool run_main_routine(const std::function<void()>& main_routine) {
  try {
    main_routine();
    return true;
  } catch (...) {
    report_current_exception();
    return false;
  }
}

}  // namespace

void reopen_closed_standard_descriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (!descriptor_is_closed(descriptor)) continue;
    // The lowest free descriptor is the closed one, as the lower ones are open.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened == -1) std::abort();
    if (opened != descriptor) {
      if (::dup2(opened, descriptor) == -1) std::abort();
      ::close(opened);
    }
  }
}

int process_entry(const std::function<void()>& main_routine) {
  set_current_thread_identity(next_thread_number(), {});
  reopen_closed_standard_descriptors();
  // A write to a closed pipe should fail, not end the process.
  ::signal(SIGPIPE, SIG_IGN);
  // On Linux the kernel keeps its own guard gap below the main stack.
  const StackOverflowWatch main_stack_watch(StackOverflowWatch::Thread::kMain);
  install_stack_overflow_handlers();
  // Only the run time's own name: on Linux the main thread's OS name is the
  // process's name, which ps, top and pgrep should keep showing as the program.
  set_current_thread_name("main");

  const bool succeeded = run_main_routine(main_routine);
  std::fflush(stdout);
  return succeeded ? 0 : 101;
}

}  // namespace ozc
