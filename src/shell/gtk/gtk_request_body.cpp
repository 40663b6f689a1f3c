// WebKitGTK 2.50 resolves the Blob and File parts of a request body through
// its blob registry inside webkit_uri_scheme_request_get_http_body. The UI
// process has none: the engine reads through a null pointer and the process
// gets SIGSEGV. Nothing public tells such a body apart beforehand (its headers
// are those of an ArrayBuffer body, and there is no Content-Length), so the
// call is made under a guard that turns exactly that fault into "no body".
// The engine's copy of the request, left behind by the jump, leaks.

#include "shell/gtk/gtk_request_body.h"

#include "runtime/null_read_guard.h"

#include "shell/gtk/gtk_stream_read.h"

namespace ozc {

namespace {

GInputStream* guarded_http_body(WebKitURISchemeRequest* request, bool& faulted) {
  GInputStream* stream = nullptr;
  auto call = [&] { stream = webkit_uri_scheme_request_get_http_body(request); };
  faulted = !run_catching_null_read(call);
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
