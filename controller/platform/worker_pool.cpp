#include "platform/worker_pool.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace tib {
namespace {

std::vector<std::jthread> start_threads(std::size_t wanted, const std::function<void()>& work) {
  std::vector<std::jthread> threads;
  threads.reserve(wanted);
  try {
    while (threads.size() < wanted) {
      // The worker inherits this, which leaves interrupts to the main thread.
      const InterruptDelay delay;
      threads.emplace_back(work);
    }
  } catch (const std::system_error& refusal) {
    if (threads.empty()) {
      throw std::system_error(refusal.code(), "cannot start a thread");
    }
  }
  return threads;
}

}  // namespace

void run_on_pool(std::size_t max_threads, std::size_t count,
                 const std::function<void(std::size_t)>& job) {
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> failed = false;
  std::exception_ptr first_failure;
  const auto work = [&] {
    try {
      for (std::size_t i = next++; i < count && !failed; i = next++) {
        job(i);
      }
    } catch (...) {
      if (!failed.exchange(true)) {
        first_failure = std::current_exception();
      }
    }
  };
  for (std::jthread& thread : start_threads(max_threads, work)) {
    thread.join();
  }
  if (first_failure) {
    std::rethrow_exception(first_failure);
  }
}

}  // namespace tib
