/*
 * Checks what the device layer reports about memory, network and screen, and how command line
 * values are parsed. DeviceInfo takes a root directory as its second argument, so the tests build
 * small /proc and /sys trees in a temporary folder and let it read those. Other tests put a
 * service into a World and read the answer through static calls on SystemInfo, Application and
 * Screen; these take no World, so one has to be alive around them. Values set by hand, such as a
 * memory override or the offline switch, must win over what the system says.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/device/Application.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Display.h"
#include "platform/device/Screen.h"
#include "platform/device/SystemInfo.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// The column titles of the IPv4 table. Used alone it gives a table that exists but holds no route,
// which differs from having no file.
constexpr const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// The IPv6 table always has the loopback's reject route for ::/0.
constexpr const char* kLoopbackReject6 =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

// Creates the missing parent folders first, since opening a stream does not. The stream is a
// temporary that closes at the end of its statement, so the text is on disk before a reader opens
// the file.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// The value is kB divided by 1024 and rounded down: 16318000 / 1024 is 15935.5, so 15935. The line
// may stand anywhere in the text and needs no final newline. A missing line, a value that is no
// number or a unit other than kB gives no value rather than 0.
TEST(DeviceInfoTest, MemoryIsMemTotalInWholeMegabytes) {
    struct Case {
        const char* text;
        std::optional<int> mb;
    };
    const Case cases[] = {
        {"MemTotal:        2097152 kB\nMemFree:  1 kB\n", 2048},
        {"MemFree:  1 kB\nMemTotal:        1573887 kB\n", 1536},  // 1536.99 MB truncates
        {"MemTotal:        1574912 kB\n", 1538},
        {"MemTotal: 16318000 kB", 15935},
        {"MemFree: 100 kB\n", std::nullopt},
        {"MemTotal: lots kB\n", std::nullopt},
        {"MemTotal: 100 MB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceInfo::parse_meminfo(c.text), c.mb) << c.text;
}

TEST(DeviceInfoTest, MemoryComesFromTheSystemUnlessOverridden) {
    test::TempDir root;
    write(root.path() / "proc/meminfo", "MemTotal: 3145728 kB\n");
    DeviceInfo info({}, root.path().string());
    EXPECT_EQ(info.system_memory_mb(), 3072);
    // Set after a first read, so the earlier answer of 3072 must not stick.
    info.set_memory_override(1536);
    EXPECT_EQ(info.system_memory_mb(), 1536);

    World world;
    DeviceSettings settings;
    // Differs from both values above, so the static call can only pass by reaching this World's
    // service.
    settings.memory_mb = 1537;
    world.add_service<DeviceInfo>(settings);
    EXPECT_EQ(SystemInfo::system_memory_mb(), 1537);
    // With no root given it reads the real machine, so this line needs a host that reports its
    // memory.
    EXPECT_GT(DeviceInfo().system_memory_mb(), 0) << "this machine reports its memory";
}

// A default route has destination and mask zero and must be up. The link state of its interface
// can then veto it, and the interface's name or device type decides between local network and
// carrier data.
TEST(DeviceInfoTest, ReachabilityFollowsTheDefaultRouteAndItsInterface) {
    struct Case {
        const char* what;
        std::string route4;
        std::string route6;
        std::string iface;      // interface whose /sys entries are written
        std::string operstate;  // "" writes none
        std::string uevent;
        NetworkReachability expected;
    };
    // Flags 0003 hold the up bit 0001 and the gateway bit 0002.
    const std::string eth_default =
        std::string(kRouteHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    // The route is up, but its destination is a subnet and not zero, so it leads nowhere beyond
    // the local network.
    const std::string eth_subnet_only =
        std::string(kRouteHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // Same route with flags 0002: the gateway bit is there, the up bit is missing.
    const std::string eth_default_down =
        std::string(kRouteHeader) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    // The gateway is zero as well, so a default route has to count without one.
    const std::string wwan_default =
        std::string(kRouteHeader) + "wwan0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    // The name usb0 does not show a modem; the DEVTYPE line in its uevent file has to.
    const std::string usb_default =
        std::string(kRouteHeader) + "usb0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    // The usable route comes after the loopback's row, so the search must go on past a rejected
    // default.
    const std::string eth6_default =
        std::string(kLoopbackReject6) +
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
    const Case cases[] = {
        {"ethernet with a gateway", eth_default, kLoopbackReject6, "eth0", "up\n", "",
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"operstate unknown still carries traffic", eth_default, "", "eth0", "unknown\n", "",
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"no operstate file", eth_default, "", "", "", "",
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"link down", eth_default, "", "eth0", "down\n", "", NetworkReachability::NotReachable},
        {"only a local subnet", eth_subnet_only, kLoopbackReject6, "eth0", "up\n", "",
         NetworkReachability::NotReachable},
        {"default route not up", eth_default_down, "", "eth0", "up\n", "",
         NetworkReachability::NotReachable},
        {"modem by name", wwan_default, "", "wwan0", "up\n", "",
         NetworkReachability::ReachableViaCarrierDataNetwork},
        {"modem by device type", usb_default, "", "usb0", "up\n", "DEVTYPE=wwan\nINTERFACE=usb0\n",
         NetworkReachability::ReachableViaCarrierDataNetwork},
        {"IPv6 only", kRouteHeader, eth6_default, "eth0", "up\n", "",
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"loopback reject route only", kRouteHeader, kLoopbackReject6, "", "", "",
         NetworkReachability::NotReachable},
        {"no routing tables at all", "", "", "", "", "", NetworkReachability::NotReachable},
    };
    for (const Case& c : cases) {
        // A new root for each case keeps files of one case from deciding the next.
        test::TempDir root;
        // Empty text leaves the file out altogether, which is how the cases without a table or a
        // link state are made.
        if (!c.route4.empty()) write(root.path() / "proc/net/route", c.route4);
        if (!c.route6.empty()) write(root.path() / "proc/net/ipv6_route", c.route6);
        if (!c.operstate.empty())
            write(root.path() / "sys/class/net" / c.iface / "operstate", c.operstate);
        if (!c.uevent.empty()) write(root.path() / "sys/class/net" / c.iface / "uevent", c.uevent);
        DeviceInfo info({}, root.path().string());
        EXPECT_EQ(info.internet_reachability(), c.expected) << c.what;
        // Switched on the same object after a real answer, so offline has to win even where the
        // route was just found usable.
        info.set_offline(true);
        EXPECT_EQ(info.internet_reachability(), NetworkReachability::NotReachable) << c.what;
    }
}

TEST(DeviceInfoTest, OfflineOverridesTheSystem) {
    World world;
    DeviceSettings settings;
    settings.offline = true;
    // No root is passed, so the host's own network is behind this service and the result must hold
    // whether or not it is connected.
    world.add_service<DeviceInfo>(settings);
    EXPECT_EQ(Application::internet_reachability(), NetworkReachability::NotReachable);
}

TEST(DeviceSettingsTest, ParsesTheCommandLineValues) {
    EXPECT_EQ(parse_memory_mb("1536"), 1536);
    EXPECT_EQ(parse_memory_mb("1"), 1);
    // Zero and negative sizes, fractions, trailing units and leading spaces are all refused, and
    // the last value does not fit a 32-bit int. Number parsers that skip spaces or stop at the
    // first odd character would let " 12" and "12MB" pass.
    for (const char* bad : {"", "0", "-5", "1.5", "12MB", " 12", "99999999999"})
        EXPECT_THROW(parse_memory_mb(bad), std::invalid_argument) << bad;
    EXPECT_EQ(parse_screenshot_dir("/tmp/shots"), "/tmp/shots");
    EXPECT_THROW(parse_screenshot_dir(""), std::invalid_argument);
}

TEST(ScreenTest, ResolutionDefaultsTo720pAndRefusesEmptySizes) {
    World world;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_FALSE(Screen::full_screen());
    // Taken before the change so that the test depends on the step and not on the starting number.
    auto serial = world.service<Display>()->change_serial();

    Screen::set_resolution(1248, 576, true);
    EXPECT_EQ(Screen::width(), 1248);
    EXPECT_EQ(Screen::height(), 576);
    EXPECT_TRUE(Screen::full_screen());
    // Width, height and mode change in one call and count as one change.
    EXPECT_EQ(world.service<Display>()->change_serial(), serial + 1) << "the window sees it";

    test::LogCapture log;
    // One bad side is enough for a refusal: zero width here, a negative height in the next call.
    Screen::set_resolution(0, 576, true);
    Screen::set_resolution(1248, -1, false);
    EXPECT_EQ(log.count("refused the screen resolution"), 2);
    EXPECT_EQ(Screen::width(), 1248);
    EXPECT_EQ(Screen::height(), 576);
    // A refused size leaves the serial alone, so the window is not told of a change that did not
    // happen.
    EXPECT_EQ(world.service<Display>()->change_serial(), serial + 1);
}

}  // namespace
}  // namespace sr
