// WebKitGTK 2.50 resolves the Blob and File parts of a request body through
// its blob registry inside webkit_uri_scheme_request_get_http_body. The UI
// process has none: the engine reads through a null pointer and the process
// gets SIGSEGV. Nothing public tells such a body apart beforehand (its headers
// are those of an ArrayBuffer body, and there is no Content-Length), so the
// call is made under a guard that turns exactly that fault into "no body".
// The engine's copy of the request, left behind by the jump, leaks.

#include "shell/gtk/gtk_request_body.h"

#include <setjmp.h>
#include <signal.h>

#include <cstdint>

#include "shell/gtk/gtk_stream_read.h"

namespace ozc {

namespace {

// Faults below this address are reads through a null pointer.
constexpr std::uintptr_t kNullPage = 4096;

// Set only while the guarded call runs on this thread.
thread_local sigjmp_buf* t_guard_jump = nullptr;
// The handler in place before the guard, put back by the guard and, for any
// other fault, by the handler itself. Signal handlers are process-wide.
struct sigaction g_previous_action {};

void guardedCallFault(int signal_number, siginfo_t* info, void*) {
  if (t_guard_jump && reinterpret_cast<std::uintptr_t>(info->si_addr) < kNullPage) siglongjmp(*t_guard_jump, 1);
  // Not the engine's known fault: the fault happens again under the handler before the guard.
  sigaction(signal_number, &g_previous_action, nullptr);
}

// No object with a destructor may live in this frame: a fault leaves it by siglongjmp.
GInputStream* guarded_http_body(WebKitURISchemeRequest* request, bool& faulted) {
  struct sigaction guard {};
  guard.sa_sigaction = guardedCallFault;
  guard.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&guard.sa_mask);
  if (sigaction(SIGSEGV, &guard, &g_previous_action) != 0) {
    faulted = true;
    return nullptr;
  }
  sigjmp_buf jump;
  GInputStream* volatile stream = nullptr;
  volatile bool fault = false;
  if (sigsetjmp(jump, 1) == 0) {
    t_guard_jump = &jump;
    stream = webkit_uri_scheme_request_get_http_body(request);
  } else {
    fault = true;
  }
  t_guard_jump = nullptr;
  sigaction(SIGSEGV, &g_previous_action, nullptr);
  faulted = fault;
  return stream;
}

}  // namespace

std::optional<RawBytes> gtk_read_request_body(WebKitURISchemeRequest* request, std::size_t most) {
  bool faulted = false;
  GInputStream* stream = guarded_http_body(request, faulted);
  if (faulted) return std::nullopt;
  if (!stream) return RawBytes();
  // The body is handed over in memory, so reading it here does not wait on the network.
  std::optional<RawBytes> body = gtk_read_stream(stream, most);
  g_object_unref(stream);
  return body;
}

}  // namespace ozc
