#pragma once
// A recursion that only a stack overflow stops, for the overflow reports' tests.

namespace ozc::testing_support {

// Never cleared; keeps the compiler from calling the recursion endless.
inline volatile bool keep_recursing = true;

[[gnu::noinline]] inline int recurse(int depth) {
  if (!keep_recursing) return depth;
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return recurse(depth + 1) + frame[0];
}

}  // namespace ozc::testing_support
