/*
 * Checks what run_on_pool does when jobs throw: no further jobs start, running ones finish, and
 * the caller gets the first exception. Latches force the order of events in the second test, so it
 * does not hang on timing.
 */
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <vector>

namespace tib {
namespace {

TEST(WorkerPool, JobsStartInOrderAndAFailureDropsTheRest) {
  std::vector<std::size_t> started;
  const auto job = [&](std::size_t i) {
    started.push_back(i);
    if (i == 2) {
      throw std::range_error("failed");
    }
  };
  EXPECT_THROW(run_on_pool(1, 10, job), std::range_error);
  EXPECT_EQ(started, (std::vector<std::size_t>{0, 1, 2}));
}

// Lets a job wait until another job's thread has ended, and so until the pool has its failure.
struct ThreadEnd {
  std::latch& latch;
  ~ThreadEnd() { latch.count_down(); }
};

TEST(WorkerPool, RunningJobsFinishAndTheFirstFailureIsTheOneReported) {
  std::latch all_running(3);
  std::latch first_has_failed(1);
  std::atomic<int> finished = 0;
  const auto job = [&](std::size_t i) {
    // Only jobs 0 to 2 may arrive, since the latch counts three; a later job that wrongly started
    // would skip it.
    if (i < 3) {
      all_running.arrive_and_wait();
    }
    if (i == 1) {
      thread_local const ThreadEnd end{first_has_failed};
      throw std::range_error("first");
    }
    first_has_failed.wait();
    ++finished;
    if (i == 0) {
      throw std::logic_error("second");
    }
  };
  EXPECT_THROW(run_on_pool(3, 10, job), std::range_error);
  // Jobs 0 and 2 count, as job 1 throws before the increment. Any of jobs 3 to 9 would raise the
  // number.
  EXPECT_EQ(finished, 2);
}

}  // namespace
}  // namespace tib
