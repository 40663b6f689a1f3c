#include "bridge/stderr_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <string>

namespace ozc {

NonBlockingLineWriter::NonBlockingLineWriter(int fd) : fd_(fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return;
  if (S_ISREG(info.st_mode)) {
    mode_ = Mode::Direct;
    return;
  }
  if (S_ISSOCK(info.st_mode)) {
    mode_ = Mode::Socket;
    return;
  }
  // Non-blocking mode on the inherited description would change it for the
  // parent and the helper processes too; a description of our own keeps it here.
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  own_fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (own_fd_ >= 0) mode_ = Mode::Own;
}

NonBlockingLineWriter::~NonBlockingLineWriter() {
  if (own_fd_ >= 0) ::close(own_fd_);
}

bool NonBlockingLineWriter::write_line(std::string_view line) {
  // A pipe takes a write of up to PIPE_BUF bytes whole or not at all.
  std::string text(line.substr(0, PIPE_BUF - 1));
  text.push_back('\n');
  ssize_t written = -1;
  switch (mode_) {
    case Mode::Direct:
      written = ::write(fd_, text.data(), text.size());
      break;
    case Mode::Socket:
      written = ::send(fd_, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      break;
    case Mode::Own:
      written = ::write(own_fd_, text.data(), text.size());
      break;
    case Mode::Poll: {
      pollfd target{fd_, POLLOUT, 0};
      if (::poll(&target, 1, 0) != 1 || (target.revents & POLLOUT) == 0) return false;
      written = ::write(fd_, text.data(), text.size());
      break;
    }
  }
  return written == static_cast<ssize_t>(text.size());
}

}  // namespace ozc
