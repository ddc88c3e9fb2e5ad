// Shares one job's pieces among threads. The calling thread takes part and is the only one that
// yields to the event loop, so a yield that fails (the window was closed) stops the whole crew.
// The other threads come from a pool kept for the process; a job of one piece, or one given one
// thread, runs on the calling thread alone and wakes no other.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/pacer.h"

namespace tabulon {

// Runs work(piece, pacer) once for every piece below `pieces`, on up to `threads` threads (the
// calling thread included; 1 runs everything here). The calling thread passes its own pacer,
// and waits for the others yielding through it; the others get a pacer that ends their piece
// early once the job is stopped. Returns when every thread is done; rethrows the first failure
// after the other threads have stopped.
void RunPieces(std::size_t pieces, unsigned threads, Pacer& pacer,
               const std::function<void(std::size_t, Pacer&)>& work);

// How many helper threads the process has started so far. They are kept and reused: a job
// starts one only when the ones started before are all busy.
std::size_t HelperThreadsStarted();

// How many threads a job is worth: one per core, no more than `pieces`, at least one.
unsigned ThreadsFor(std::size_t pieces);

}  // namespace tabulon
