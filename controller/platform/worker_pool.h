#pragma once

#include <cstddef>
#include <functional>

namespace tib {

// Runs job(0) to job(count - 1), started in that order, on up to `max_threads` threads: as many as
// the system gives, and it is a failure only if it gives none. The first exception of a job drops
// the jobs that still wait, and is rethrown. Either way, all threads have ended by the return.
void run_on_pool(std::size_t max_threads, std::size_t count,
                 const std::function<void(std::size_t)>& job);

}  // namespace tib
