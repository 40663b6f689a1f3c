#pragma once
// Standard-error lines that pages can cause at will, on the main thread:
// rate-limited per kind, a summary of the dropped ones told a window later,
// and written without ever waiting on a reader.

#include <glib.h>

#include <array>
#include <string>

#include "bridge/line_rate_limiter.h"
#include "bridge/stderr_writer.h"

namespace ozc {

class GtkLogLines {
 public:
  enum class Kind { WrongInvokeKey, NoPageFile, FailedCall, Count };

  GtkLogLines();
  ~GtkLogLines();
  GtkLogLines(const GtkLogLines&) = delete;
  GtkLogLines& operator=(const GtkLogLines&) = delete;

  void write(Kind kind, std::string line);

 private:
  static gboolean summaryDue(gpointer data);

  NonBlockingLineWriter writer_;
  std::array<LineRateLimiter, static_cast<std::size_t>(Kind::Count)> limiters_;
  guint summary_source_ = 0;
};

}  // namespace ozc
