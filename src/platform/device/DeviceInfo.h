#pragma once
// What the machine reports about itself: system memory and internet reachability. Memory is
// read once from /proc/meminfo; reachability is read at each ask from the routing tables
// (a default route on an interface that is up) and the interface kind in /sys/class/net
// (a wwan device counts as carrier data). The settings override both for testing.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/World.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/NetworkReachability.h"

namespace sr {

class DeviceInfo : public Service {
  public:
    // `system_root` is where /proc and /sys are found ("/" on a real machine).
    explicit DeviceInfo(DeviceSettings settings = {}, std::string system_root = "/");

    // MemTotal in MB; 0 when the system does not say.
    int system_memory_mb();
    NetworkReachability internet_reachability() const;

    void set_memory_override(std::optional<int> mb) { settings_.memory_mb = mb; }
    void set_offline(bool offline) { settings_.offline = offline; }
    const DeviceSettings& settings() const { return settings_; }

    // MemTotal of a /proc/meminfo text, in MB (kB / 1024, truncated).
    static std::optional<int> parse_meminfo(std::string_view text);
    // The interface of the first usable default route in a /proc/net/route text
    // (IPv4) or a /proc/net/ipv6_route text; empty when there is none.
    static std::string default_route_interface(std::string_view ipv4_routes,
                                               std::string_view ipv6_routes);

  private:
    std::string read_file(const std::string& relative) const;
    bool interface_up(const std::string& iface) const;
    bool interface_is_wwan(const std::string& iface) const;

    DeviceSettings settings_;
    std::string root_;
    std::optional<int> memory_mb_;
};

}  // namespace sr
