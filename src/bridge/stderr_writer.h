#pragma once
// Standard error may be a pipe that nobody reads (a desktop launcher, a full
// journal): a plain write there waits until someone drains it. This writer
// never waits; a line that does not fit right now is dropped.

#include <unistd.h>

#include <string_view>

namespace ozc {

class NonBlockingLineWriter {
 public:
  explicit NonBlockingLineWriter(int fd = STDERR_FILENO);
  ~NonBlockingLineWriter();
  NonBlockingLineWriter(const NonBlockingLineWriter&) = delete;
  NonBlockingLineWriter& operator=(const NonBlockingLineWriter&) = delete;

  // Writes `line` and a newline in one piece, cut to what a pipe takes whole;
  // false when nothing could be written without waiting.
  bool write_line(std::string_view line);

 private:
  enum class Mode {
    Direct,  // a regular file: writes do not wait on a reader
    Socket,  // sent with MSG_DONTWAIT
    Own,     // a pipe or a terminal, through a non-blocking description of our own
    Poll,    // written only when poll() says there is room
  };
  int fd_;
  int own_fd_ = -1;
  Mode mode_ = Mode::Poll;
};

}  // namespace ozc
