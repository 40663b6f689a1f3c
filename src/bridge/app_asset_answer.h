#pragma once
// Answers of the app-asset scheme that come from no page file. The engine
// shows such an answer as the page: it never holds text from the request.

#include <cstddef>
#include <string>
#include <string_view>

#include "bridge/ipc_scheme.h"

namespace ozc {

inline constexpr std::string_view kAppAssetNotFoundText = "page file not found";

// Status 404, plain text, a fixed body.
SchemeResponse app_asset_not_found();

// Text from a request as a log line may carry it: printable ASCII but the
// backslash kept, every other byte written as \xHH; at most `limit` bytes of
// `text` are written, then "...".
std::string escape_for_log(std::string_view text, std::size_t limit = 200);

}  // namespace ozc
