// WebKitGTK 2.50 resolves the Blob and File parts of a request body through
// its blob registry inside webkit_uri_scheme_request_get_http_body. The UI
// process has none: the engine reads through a null pointer and the process
// gets SIGSEGV. Nothing public tells such a body apart beforehand (its headers
// are those of an ArrayBuffer body, and there is no Content-Length), so the
// call is made under a guard that turns exactly that fault into "no body".
// The engine's copy of the request, left behind by the jump, leaks.

#include "shell/gtk/gtk_request_body.h"

#include "runtime/null_read_guard.h"

namespace ozc {

namespace {

GInputStream* guarded_http_body(WebKitURISchemeRequest* request, bool& faulted) {
  GInputStream* stream = nullptr;
  auto call = [&] { stream = webkit_uri_scheme_request_get_http_body(request); };
  faulted = !run_catching_null_read(call);
  return stream;
}

}  // namespace

std::optional<RawBytes> gtk_read_request_body(WebKitURISchemeRequest* request) {
  bool faulted = false;
  GInputStream* stream = guarded_http_body(request, faulted);
  if (faulted) return std::nullopt;
  RawBytes body;
  if (!stream) return body;
  // The body is handed over in memory, so reading it here does not wait on the network.
  guint8 buffer[16384];
  bool complete = false;
  while (true) {
    gsize read = 0;
    if (!g_input_stream_read_all(stream, buffer, sizeof buffer, &read, nullptr, nullptr)) break;
    body.insert(body.end(), buffer, buffer + read);
    if (read < sizeof buffer) {
      complete = true;
      break;
    }
  }
  g_object_unref(stream);
  if (!complete) return std::nullopt;
  return body;
}

}  // namespace ozc
