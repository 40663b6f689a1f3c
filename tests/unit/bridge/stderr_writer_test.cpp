// Lines to a descriptor whose reader never reads: dropped, never waited on.

#include "bridge/stderr_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace ozc {
namespace {

// Fills the descriptor through a description of its own, leaving the shared one blocking.
void fill(int fd) {
  // Reopening the descriptor through /proc/self/fd gives a new open file description, so the
  // O_NONBLOCK set here leaves the writer's untouched. Writes go on until the pipe is full and
  // write fails.
  const int own = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(own, 0);
  const std::string block(4096, 'f');
  while (::write(own, block.data(), block.size()) > 0) {
  }
  ::close(own);
}

std::string drain(int fd) {
  std::string text;
  std::array<char, 65536> buffer{};
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  ssize_t got = 0;
  while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
    text.append(buffer.data(), static_cast<std::size_t>(got));
  return text;
}

// Fails the test instead of hanging it when a write waits.
class Watchdog {
 public:
  explicit Watchdog(int read_fd)
      : thread_([this, read_fd] {
          // Checks every 100 ms for up to 50 rounds, about five seconds. If the test has not
          // finished by then, it marks itself fired and drains the pipe so a waiting write can
          // return.
          for (int i = 0; i < 50 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          if (!done_) {
            fired_ = true;
            drain(read_fd);
          }
        }) {}
  // done_ is set before join, so the thread stops within one 100 ms sleep.
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }
  bool fired() const { return fired_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

TEST(NonBlockingLineWriterTest, AFullPipeDropsTheLineAndTheNextFitsOnceDrained) {
  std::array<int, 2> ends{};
  ASSERT_EQ(::pipe(ends.data()), 0);
  NonBlockingLineWriter writer(ends[1]);
  fill(ends[1]);
  {
    Watchdog watchdog(ends[0]);
    EXPECT_FALSE(writer.write_line("dropped"));
    EXPECT_FALSE(watchdog.fired());
  }
  // None of the dropped line reaches the pipe.
  EXPECT_EQ(drain(ends[0]).find("dropped"), std::string::npos);
  EXPECT_TRUE(writer.write_line("kept"));
  // write_line adds the newline.
  EXPECT_EQ(drain(ends[0]), "kept\n");
  // The shared description stays as it was: blocking.
  EXPECT_EQ(::fcntl(ends[1], F_GETFL) & O_NONBLOCK, 0);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(NonBlockingLineWriterTest, AFullSocketDropsTheLine) {
  std::array<int, 2> ends{};
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()), 0);
  NonBlockingLineWriter writer(ends[1]);
  const std::string block(4096, 'f');
  // MSG_DONTWAIT fills the socket without making it non-blocking.
  while (::send(ends[1], block.data(), block.size(), MSG_DONTWAIT) > 0) {
  }
  EXPECT_FALSE(writer.write_line("dropped"));
  drain(ends[0]);
  EXPECT_TRUE(writer.write_line("kept"));
  EXPECT_EQ(drain(ends[0]), "kept\n");
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(NonBlockingLineWriterTest, ARegularFileGetsEveryLineAndLongLinesAreCut) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  NonBlockingLineWriter writer(::fileno(file));
  EXPECT_TRUE(writer.write_line("one"));
  EXPECT_TRUE(writer.write_line(std::string(100000, 'x')));
  std::fseek(file, 0, SEEK_SET);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text.push_back(static_cast<char>(c));
  // The 100000-character line is cut to 4095 characters plus its newline, 4096 bytes in all.
  EXPECT_EQ(text, "one\n" + std::string(4095, 'x') + "\n");
  std::fclose(file);
}

}  // namespace
}  // namespace ozc
