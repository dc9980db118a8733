/*
 * Answers from text files under root_ how much memory the machine has and whether it can reach the
 * internet. The memory figure goes through parse_meminfo() and is then cached. Reachability
 * rereads the routing tables at each call, picks an interface with default_route_interface() and
 * checks that interface's state and kind. The parsers take text rather than paths, and a file that
 * cannot be opened reads as empty text.
 */
#include "platform/device/DeviceInfo.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"

namespace sr {

namespace fs = std::filesystem;

const char* to_string(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

namespace {

constexpr unsigned kRouteUp = 0x1;
constexpr unsigned kRouteReject = 0x200;

// A run of spaces and tabs is one separator, so a blank line gives no fields. The views point into
// the text behind `line` and must not outlive it.
std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <class F>
void for_each_line(std::string_view text, F&& fn) {
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        // Without a newline left, nl is npos and substr takes the whole rest, so an unterminated
        // last line is still passed on.
        fn(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

std::optional<unsigned> hex_field(std::string_view s) {
    unsigned v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // The whole field must be hex: "0003" gives 3, while "3x" and an empty field give none.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Compares digits instead of parsing, so it also works on an IPv6 address, which is too wide for
// an unsigned.
bool all_zero(std::string_view s) {
    return !s.empty() && s.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

DeviceInfo::DeviceInfo(DeviceSettings settings, std::string system_root)
    : settings_(std::move(settings)), root_(std::move(system_root)) {}

std::string DeviceInfo::read_file(const std::string& relative) const {
    // `relative` must not start with a slash, or the path join would drop root_.
    std::ifstream in(fs::path(root_) / relative);
    if (!in) return {};
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

std::optional<int> DeviceInfo::parse_meminfo(std::string_view text) {
    std::optional<int> found;
    for_each_line(text, [&](std::string_view line) {
        // The first line that parses wins; a malformed one leaves `found` empty.
        if (found || line.substr(0, 9) != "MemTotal:") return;
        auto fields = split_fields(line.substr(9));
        if (fields.empty()) return;
        std::int64_t kb = 0;
        auto [end, ec] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), kb);
        if (ec != std::errc() || end != fields[0].data() + fields[0].size() || kb < 0) return;
        if (fields.size() > 1 && fields[1] != "kB") return;
        // 16384000 kB gives 16000 MB, and 2047 kB gives 1.
        found = static_cast<int>(kb / 1024);
    });
    return found;
}

int DeviceInfo::system_memory_mb() {
    // The override is not cached, so clearing it brings back the system's own figure.
    if (settings_.memory_mb) return *settings_.memory_mb;
    if (!memory_mb_) {
        memory_mb_ = parse_meminfo(read_file("proc/meminfo"));
        if (!memory_mb_) {
            log_warning("the system does not report its memory; taking 0 MB");
            // Storing the 0 stops later calls from reading the file and warning again.
            memory_mb_ = 0;
        }
    }
    return *memory_mb_;
}

std::string DeviceInfo::default_route_interface(std::string_view ipv4_routes,
                                                std::string_view ipv6_routes) {
    std::string iface;
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a header.
    bool header = true;
    for_each_line(ipv4_routes, [&](std::string_view line) {
        if (header) {
            header = false;
            return;
        }
        auto f = split_fields(line);
        if (!iface.empty() || f.size() < 8 || f[0] == "lo") return;
        auto flags = hex_field(f[3]);
        // Flags "0003" pass; "0201" has the up bit but also the reject bit, so that route is
        // skipped.
        if (!flags || !(*flags & kRouteUp) || (*flags & kRouteReject)) return;
        // A zero destination with a zero mask matches every address, which makes the route a
        // default one. The first such line is kept.
        if (all_zero(f[1]) && all_zero(f[7])) iface = std::string(f[0]);
    });
    // The IPv6 table counts only when IPv4 has no usable default route.
    if (!iface.empty()) return iface;
    // dest dest_len src src_len next_hop metric refcnt use flags iface; no header.
    for_each_line(ipv6_routes, [&](std::string_view line) {
        auto f = split_fields(line);
        if (!iface.empty() || f.size() < 10 || f[9] == "lo") return;
        auto flags = hex_field(f[8]);
        if (!flags || !(*flags & kRouteUp) || (*flags & kRouteReject)) return;
        // Here the prefix length takes the place of the mask: it must be zero along with the
        // destination.
        if (all_zero(f[0]) && all_zero(f[1])) iface = std::string(f[9]);
    });
    return iface;
}

bool DeviceInfo::interface_up(const std::string& iface) const {
    // The name becomes part of a path, so the caller has to rule out separators first. A missing
    // state file reads as empty and counts as up.
    std::string state = read_file("sys/class/net/" + iface + "/operstate");
    while (!state.empty() && (state.back() == '\n' || state.back() == ' ')) state.pop_back();
    // Tunnels and some virtual links report "unknown" while they carry traffic.
    return state.empty() || state == "up" || state == "unknown";
}

bool DeviceInfo::interface_is_wwan(const std::string& iface) const {
    // A telling name settles it without reading a file; other names depend on the device type in
    // uevent.
    if (iface.rfind("wwan", 0) == 0 || iface.rfind("rmnet", 0) == 0) return true;
    std::string uevent = read_file("sys/class/net/" + iface + "/uevent");
    return uevent.find("DEVTYPE=wwan") != std::string::npos;
}

NetworkReachability DeviceInfo::internet_reachability() const {
    if (settings_.offline) return NetworkReachability::NotReachable;
    std::string iface =
        default_route_interface(read_file("proc/net/route"), read_file("proc/net/ipv6_route"));
    // An interface name reaches a path below; one with a separator is not a real interface.
    if (iface.empty() || iface.find('/') != std::string::npos || iface == "." || iface == "..")
        return NetworkReachability::NotReachable;
    if (!interface_up(iface)) return NetworkReachability::NotReachable;
    return interface_is_wwan(iface) ? NetworkReachability::ReachableViaCarrierDataNetwork
                                    : NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace sr
