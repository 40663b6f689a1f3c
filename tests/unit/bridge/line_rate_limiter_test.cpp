// Rate-limiting the lines that pages can cause, on a clock the test moves.

#include "bridge/line_rate_limiter.h"

#include <gtest/gtest.h>

namespace ozc {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class LineRateLimiterTest : public ::testing::Test {
 protected:
  LineRateLimiter limiter{"wrong-key lines", {3, 1s}, [this] { return now; }};
  std::chrono::steady_clock::time_point now{100s};
};

TEST_F(LineRateLimiterTest, AFloodGivesAFewLinesPerWindowAndOneSummaryOfTheRest) {
  EXPECT_EQ(limiter.offer("a"), Lines{"a"});
  EXPECT_EQ(limiter.offer("b"), Lines{"b"});
  EXPECT_EQ(limiter.offer("c"), Lines{"c"});
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(limiter.offer("flood"), Lines{});
  EXPECT_TRUE(limiter.summary_pending());

  // Not yet: the window that dropped them is still open.
  now += 999ms;
  EXPECT_EQ(limiter.take_summary(), std::nullopt);
  EXPECT_EQ(limiter.offer("d"), Lines{});

  // The next window starts with the count, then the line that opened it.
  now += 1ms;
  EXPECT_EQ(limiter.offer("e"), (Lines{"ozc: 5001 more wrong-key lines were dropped", "e"}));
  EXPECT_EQ(limiter.offer("f"), Lines{"f"});
  EXPECT_EQ(limiter.offer("g"), Lines{});
  EXPECT_FALSE(limiter.take_summary());
}

TEST_F(LineRateLimiterTest, ASummaryIsDueOnItsOwnOnceTheWindowIsOver) {
  for (const char* line : {"a", "b", "c", "d", "e"}) limiter.offer(line);
  now += 1500ms;
  EXPECT_EQ(limiter.take_summary(), "ozc: 2 more wrong-key lines were dropped");
  EXPECT_FALSE(limiter.summary_pending());
  EXPECT_EQ(limiter.take_summary(), std::nullopt);
  // The summary took a place in its window; two lines remain.
  EXPECT_EQ(limiter.offer("x"), Lines{"x"});
  EXPECT_EQ(limiter.offer("y"), Lines{"y"});
  EXPECT_EQ(limiter.offer("z"), Lines{});
}

TEST_F(LineRateLimiterTest, QuietPeriodsLetEveryLineThrough) {
  for (int i = 0; i < 10; ++i) {
    now += 400ms;
    EXPECT_EQ(limiter.offer("line"), Lines{"line"});
  }
  EXPECT_FALSE(limiter.summary_pending());
}

}  // namespace
}  // namespace ozc
