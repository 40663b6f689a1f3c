// Reading a stream of unknown length no further than asked.

#include "shell/gtk/gtk_stream_read.h"

#include <gtest/gtest.h>

#include <string>

namespace ozc {
namespace {

// Builds a memory stream over a copy of the bytes. The stream keeps its own reference to the
// GBytes, so dropping ours leaves the stream as the only owner, and each caller must unref the
// stream.
GInputStream* stream_of(const RawBytes& bytes) {
  GBytes* data = g_bytes_new(bytes.data(), bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  g_bytes_unref(data);
  return stream;
}

// Each byte is i * 7 truncated to 8 bits, so neighbouring bytes differ and a read that skipped or
// repeated bytes would fail the comparison.
RawBytes counting_bytes(std::size_t size) {
  RawBytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

TEST(GtkStreamReadTest, GivesTheStreamOrItsFirstBytesAndLeavesTheRestUnread) {
  struct Case {
    std::size_t size;
    std::size_t most;
  };
  // Sizes around the reader's 64 KiB steps.
  const std::vector<Case> cases = {{0, 10},        {5, 10},        {10, 10},        {11, 10},
                                   {65536, 65536}, {65537, 65536}, {200000, 65537}, {200000, 1000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, at most " + std::to_string(c.most));
    const RawBytes bytes = counting_bytes(c.size);
    GInputStream* stream = stream_of(bytes);
    const std::optional<RawBytes> read = gtk_read_stream(stream, c.most);
    ASSERT_TRUE(read.has_value());
    // For example, 200000 bytes with at most 65537 asked gives 65537 bytes, and 5 bytes with 10
    // asked gives all 5.
    const std::size_t expected = std::min(c.size, c.most);
    EXPECT_EQ(*read, RawBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected)));
    // What was not asked for is still in the stream.
    EXPECT_EQ(g_seekable_tell(G_SEEKABLE(stream)), static_cast<goffset>(expected));
    g_object_unref(stream);
  }
}

TEST(GtkStreamReadTest, AFailedReadGivesNothing) {
  GInputStream* stream = stream_of(counting_bytes(100));
  // A closed GInputStream fails every read with G_IO_ERROR_CLOSED, so the reader's error path is
  // what gets tested.
  g_input_stream_close(stream, nullptr, nullptr);
  EXPECT_EQ(gtk_read_stream(stream, 1000), std::nullopt);
  g_object_unref(stream);
}

}  // namespace
}  // namespace ozc
