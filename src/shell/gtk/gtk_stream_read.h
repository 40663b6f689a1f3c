#pragma once
// Reading a GIO stream of unknown length without taking more than asked.

#include <gio/gio.h>

#include <cstddef>
#include <optional>

#include "bridge/page_call.h"

namespace ozc {

// The stream to its end, or its first `most` bytes when it is longer; nothing
// when a read fails. Blocks: for streams in memory only.
std::optional<RawBytes> gtk_read_stream(GInputStream* stream, std::size_t most);

}  // namespace ozc
