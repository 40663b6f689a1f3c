#pragma once
// A call that may read through a null pointer, made so that exactly that fault
// becomes a result instead of the end of the process. It exists for an engine
// call known to fault that way on some inputs; the frames the fault leaves are
// skipped by a jump, so what they owned leaks.

namespace ozc {

// Runs `call(context)` and gives true when it returned. Gives false when it
// read within the null page (SIGSEGV with SEGV_MAPERR below address 4096), or
// when the guard could not be put in place (then the call is not made). Any
// other fault, and a SIGSEGV sent by a process, end the process as they would
// without the guard. Guarded calls nest; calls on two threads must not overlap.
// The jump back skips the frames between this call and the fault: nothing in
// them may own an object with a destructor, since it would never run.
bool run_catching_null_read(void (*call)(void*), void* context);

template <typename Call>
bool run_catching_null_read(Call& call) {
  return run_catching_null_read([](void* context) noexcept { (*static_cast<Call*>(context))(); }, &call);
}

}  // namespace ozc
