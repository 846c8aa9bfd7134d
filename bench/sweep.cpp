// Times whole tib processes on a /24 of stand-ins, and fails if the sweep misses its targets.

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/program.h"
#include "support/sandbox.h"
#include "support/stand_in.h"

namespace tib::test {
namespace {

constexpr std::size_t runs = 11;
constexpr double max_ratio_to_floor = 1.05;
constexpr double max_resident_mb = 10;

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

void require(bool condition, const char* otherwise) {
  if (!condition) {
    throw std::runtime_error(otherwise);
  }
}

// 255 addresses, 128 at a time, cannot take less than two time-outs.
double measure_floor() {
  const Clock::time_point start = Clock::now();
  ::poll(nullptr, 0, 500);
  ::poll(nullptr, 0, 500);
  return milliseconds_since(start);
}

struct Cost {
  double milliseconds;
  double resident_mb;
};

// Each run has to leave `message` with every device, and all of them in the stored list.
Cost measure(const Sandbox& sandbox, const Texts& arguments, std::deque<StandIn>& devices,
             const std::string& message) {
  const Clock::time_point start = Clock::now();
  Program program(sandbox, arguments);
  const Outcome outcome = program.wait();
  const Cost cost{milliseconds_since(start),
                  static_cast<double>(program.peak_resident_kib()) * 1024 / 1e6};

  require(outcome.status == 0, "tib failed");
  for (StandIn& device : devices) {
    require(device.take_received() == Texts{message}, "a device was not reached");
  }
  const std::string list = Program(sandbox, {"list"}).wait().out;
  require(std::count(list.begin(), list.end(), '\n') == std::ssize(devices),
          "a device was not stored");
  return cost;
}

void measure_sparse_network() {
  const Sandbox sandbox;
  const auto silent = hosts<SilentHost>(0, 251);
  auto devices = hosts<StandIn>(252, 254);
  std::vector<double> floors;
  std::vector<double> searches;
  double resident_mb = 0;
  for (std::size_t run = 0; run < runs; ++run) {
    floors.push_back(measure_floor());
    const Cost cost = measure(sandbox, {"search"}, devices, "PING");
    searches.push_back(cost.milliseconds);
    resident_mb = std::max(resident_mb, cost.resident_mb);
  }
  const double ratio = median(searches) / median(floors);
  std::printf("two time-outs (the floor)            %7.1f ms\n", median(floors));
  std::printf("search, 3 devices, 252 silent hosts  %7.1f ms  %.3f x floor, peak %.1f MB\n",
              median(searches), ratio, resident_mb);
  require(ratio <= max_ratio_to_floor, "search is too slow");
  require(resident_mb < max_resident_mb, "search takes too much memory");
}

void measure_full_network() {
  const Sandbox sandbox;
  auto devices = hosts<StandIn>(0, 254);
  std::vector<double> searches;
  std::vector<double> sets;
  for (std::size_t run = 0; run < runs; ++run) {
    searches.push_back(measure(sandbox, {"search"}, devices, "PING").milliseconds);
    sets.push_back(measure(sandbox, {"set", "ff8800"}, devices, "ff8800").milliseconds);
  }
  std::printf("search, 255 devices                  %7.1f ms\n", median(searches));
  std::printf("set, 255 devices                     %7.1f ms\n", median(sets));
}

}  // namespace
}  // namespace tib::test

int main() try {
  std::printf("medians of %zu runs\n", tib::test::runs);
  tib::test::measure_sparse_network();
  tib::test::measure_full_network();
} catch (const std::exception& failure) {
  std::fprintf(stderr, "benchmark: %s\n", failure.what());
  return EXIT_FAILURE;
}
