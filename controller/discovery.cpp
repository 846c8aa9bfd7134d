#include "discovery.h"

#include <chrono>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>

#include "device.h"
#include "platform/descriptor.h"
#include "platform/network.h"
#include "platform/output.h"
#include "platform/worker_pool.h"

namespace tib {
namespace {

constexpr std::size_t probe_count = 255;
constexpr std::chrono::milliseconds probe_timeout{500};
constexpr std::size_t max_reply_size = 1024;

// Each probe of an absent host broadcasts an ARP request. A Wi-Fi access point buffers 128 of them
// for sleeping clients and drops the oldest beyond that; the retry would come too late.
constexpr std::size_t max_probes_at_once = 128;

// malloc reads kernel settings from files, which must not take the place of a probe's socket.
constexpr std::size_t spare_descriptors = 4;

using ProbeResult = std::optional<std::string>;
using ProbeTask = std::function<ProbeResult()>;

ProbeResult scan(const std::string& ip) {
  try {
    TcpSocket s(ip, device_port);
    s.set_timeout(probe_timeout);
    s.connect();
    s.send("PING");
    if (s.receive(max_reply_size) == "PONG") {
      print_line("found: " + ip);
      return ip;
    }
  } catch (const std::system_error&) {
    // Refusals and time-outs are what most addresses give: there is no device.
  }
  return std::nullopt;
}

// The probe of `ip` as a task for the pool. Making it starts nothing.
ProbeTask scan_async(std::string ip) {
  return [ip = std::move(ip)] { return scan(ip); };
}

// A probe that gets no socket would pass for an address without a device.
std::size_t pool_width() {
  const std::size_t available = count_free_descriptors(max_probes_at_once + spare_descriptors);
  return available > spare_descriptors ? available - spare_descriptors : 1;
}

}  // namespace

std::vector<std::string> scan_for_pi() {
  const std::string local_address = resolve_own_name();
  const std::string baseIP = local_address.substr(0, local_address.rfind('.'));

  std::vector<ProbeTask> tasks;
  tasks.reserve(probe_count);
  for (std::size_t i = 0; i < probe_count; ++i) {
    tasks.push_back(scan_async(baseIP + '.' + std::to_string(i)));
  }

  std::vector<ProbeResult> pi_list(tasks.size());
  run_on_pool(pool_width(), tasks.size(), [&](std::size_t i) { pi_list[i] = tasks[i](); });

  std::vector<std::string> ip_list;
  for (const ProbeResult& result : pi_list) {
    if (result) {
      ip_list.push_back(*result);
    }
  }
  return ip_list;
}

}  // namespace tib
