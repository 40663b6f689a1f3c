#pragma once
// The body of a request on a custom scheme, read from WebKitGTK without
// letting the engine's fault on blob-backed bodies end the process.

#include <webkit2/webkit2.h>

#include <cstddef>
#include <optional>

#include "bridge/page_call.h"

namespace ozc {

// The body (empty when there is none), cut after its first `most` bytes, or
// nothing when the engine cannot give it. Main thread only.
std::optional<RawBytes> gtk_read_request_body(WebKitURISchemeRequest* request, std::size_t most);

}  // namespace ozc
