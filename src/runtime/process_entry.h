#pragma once
// The run time's start routine around the program's main routine.

#include <functional>

namespace ozc {

// Prepares the process (standard descriptors, SIGPIPE, stack-overflow
// reports, the main thread's name in reports), runs `main_routine` and gives the exit
// status: 0, or 101 after a failure.
int process_entry(const std::function<void()>& main_routine);

// Opens "/dev/null" in place of whichever of descriptors 0, 1 and 2 is
// closed; aborts when it cannot.
void reopen_closed_standard_descriptors();

}  // namespace ozc
