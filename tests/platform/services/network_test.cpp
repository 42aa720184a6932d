// The connectivity probe for real: an ICMP echo to loopback answers through each kind of
// socket, and fails cleanly where no socket may be opened or no reply can come. Cases that need
// a network of their own run in a forked child inside a new network namespace, so no traffic
// leaves the machine and the test's own namespace is untouched.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/icmp_echo.h"
#include "platform/services/network.h"
#include "platform/services/reachability.h"
#include "harness/temp_folder.h"

namespace platform::services {
namespace {

using ::testing::HasSubstr;

// Must differ from the other results of inOwnNetwork: 0 for a pass, 1 for a failure and 2 for a
// child that did not exit normally.
constexpr int kChildSkipped = 77;

// Polls for up to two seconds of wall time; a loopback reply takes well under a millisecond.
bool finishesSoon(EchoRequest& echo) {
    // 200 rounds of 10 ms make the two seconds. The check comes before the sleep, so an echo that
    // has already finished costs no wait.
    for (int i = 0; i < 200; ++i) {
        if (echo.finished()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Acts on the network namespace of the calling process, so call it only inside inOwnNetwork. The
// socket carries no traffic; the ioctl calls just need a descriptor to work through.
bool setLoopbackUp(bool up) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq request{};
    // The struct starts zeroed and one byte is held back, so the name always ends in a zero byte.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        // Starts from the flags just read and changes only IFF_UP, so the interface's other flags
        // are written back as they were.
        request.ifr_flags = short(up ? request.ifr_flags | IFF_UP : request.ifr_flags & ~IFF_UP);
        ok = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(fd);
    return ok;
}

// Takes CAP_NET_RAW away from the calling process for good, so it belongs in a forked child; in
// the test process itself, later raw socket tests would lose the right too.
bool dropRawSocketRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface splits the capability set into two 32-bit words, so the kernel
    // fills two elements.
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    // CAP_NET_RAW is 13, which gives word 13 / 32 = 0 and bit 13 % 32 = 13.
    data[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    // Cleared here as well, because a capability still permitted could be made effective again.
    data[CAP_NET_RAW / 32].permitted &= ~(1u << (CAP_NET_RAW % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

// A fresh network namespace for this process: made directly where the process may (root), else
// inside a user namespace of its own in which the user is root, as a normal user may on most
// desktops.
bool enterOwnNetwork() {
    if (unshare(CLONE_NEWNET) == 0) return true;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    return getuid() == 0;
}

// Runs `body` in a forked child inside a fresh network namespace (loopback down, ping groups
// "1 0", as a new namespace starts). The child's exit code is the result; kChildSkipped when
// the machine gives no namespace.
int inOwnNetwork(const std::function<bool()>& body) {
    pid_t child = fork();
    if (child == 0) {
        if (!enterOwnNetwork()) _exit(kChildSkipped);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

#define EXPECT_CHILD_PASSES(code)                                           \
    do {                                                                    \
        int result = (code);                                                \
        if (result == kChildSkipped) GTEST_SKIP() << "no network namespace"; \
        EXPECT_EQ(result, 0);                                               \
    } while (0)

// Runs `body` in a forked child in this machine's own network; the child's exit code is the
// result.
int inChild(const std::function<bool()>& body) {
    pid_t child = fork();
    if (child == 0) _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

// A request refused every socket it may use ends at once, failed, holding none.
bool refusedAtOnce(IcmpEcho& echo) {
    return echo.socketKind() == IcmpSocketKind::none && !echo.socketOpen() && echo.finished() &&
           echo.roundTripMs() < 0;
}

// Where the process may open a raw socket (as CI's root may), the reply comes through it; a
// normal user is refused one, and the request fails at once. In a child, so that a refusal's
// one log line is not spent for the cases after it.
TEST(IcmpEcho, RawSocketGetsAReplyFromLoopbackWhereOneIsAllowed) {
    EXPECT_EQ(inChild([] {
                  log::setEcho(false);
                  IcmpEcho echo("127.0.0.1", {.datagram = false, .raw = true});
                  if (echo.socketKind() == IcmpSocketKind::none) return refusedAtOnce(echo);
                  return echo.socketKind() == IcmpSocketKind::raw && finishesSoon(echo) &&
                         echo.roundTripMs() >= 0;
              }),
              0);
}

// As a normal user runs it, wherever the tests run: without the right to a raw socket, a
// raw-only request fails at once, and the probe the game makes falls back to the datagram
// socket, which gets its reply where the user's group may ping and fails at once where not.
TEST(IcmpEcho, WithoutTheRawRightTheProbeTakesTheDatagramSocketOrFailsAtOnce) {
    EXPECT_EQ(inChild([] {
                  log::setEcho(false);
                  if (!dropRawSocketRight()) return false;
                  IcmpEcho rawOnly("127.0.0.1", {.datagram = false, .raw = true});
                  if (!refusedAtOnce(rawOnly)) return false;
                  IcmpEcho probe("127.0.0.1");
                  if (probe.socketKind() == IcmpSocketKind::none) return refusedAtOnce(probe);
                  return probe.socketKind() == IcmpSocketKind::datagram && finishesSoon(probe) &&
                         probe.roundTripMs() >= 0;
              }),
              0);
}

TEST(IcmpEcho, DatagramSocketGetsAReplyWhereTheGroupMayPing) {
    EXPECT_CHILD_PASSES(inOwnNetwork([] {
        if (!setLoopbackUp(true)) return false;
        // The process's own group (in a user namespace, the only one it has) may ping.
        std::ofstream("/proc/sys/net/ipv4/ping_group_range") << getgid() << " " << getgid();
        IcmpEcho echo("127.0.0.1", {.datagram = true, .raw = false});
        return echo.socketKind() == IcmpSocketKind::datagram && finishesSoon(echo) &&
               echo.roundTripMs() >= 0;
    }));
}

TEST(IcmpEcho, NoSocketAllowedFinishesAtOnceWithoutReplyAndSaysSoOnce) {
    testing_support::TempFolder folder;
    const std::string logFile = folder.file("velmor.log");
    EXPECT_CHILD_PASSES(inOwnNetwork([&] {
        log::setEcho(false);
        log::openFile(logFile);
        if (!setLoopbackUp(true) || !dropRawSocketRight()) return false;
        IcmpEcho first("127.0.0.1");
        IcmpEcho second("127.0.0.1");
        return first.socketKind() == IcmpSocketKind::none && first.finished() &&
               first.roundTripMs() < 0 && second.finished() && second.roundTripMs() < 0;
    }));
    std::ifstream in(logFile);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_THAT(text, HasSubstr("no ICMP socket may be opened"));
    EXPECT_EQ(text.find("no ICMP socket"), text.rfind("no ICMP socket")) << text;
}

TEST(IcmpEcho, LoopbackDownIsNotReachableAndTheEchoFails) {
    EXPECT_CHILD_PASSES(inOwnNetwork([] {
        // The namespace starts with loopback down and nothing here raises it.
        if (network().reachability("127.0.0.1") != Reachability::notReachable) return false;
        IcmpEcho echo("127.0.0.1");
        return finishesSoon(echo) && echo.roundTripMs() < 0;
    }));
}

TEST(IcmpEcho, LoopbackUpCountsAsALocalNetworkForALoopbackProbeOnly) {
    EXPECT_CHILD_PASSES(inOwnNetwork([] {
        if (!setLoopbackUp(true)) return false;
        return network().reachability("127.0.0.1") == Reachability::localNetwork &&
               network().reachability("192.0.2.1") == Reachability::notReachable;
    }));
}

// Listing the folder opens a descriptor of its own, which is counted too. It adds the same one to
// each count, so differences between counts stay right.
size_t openDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(IcmpEcho, AnAbandonedRequestClosesItsSocket) {
    const size_t before = openDescriptors();
    {
        IcmpEcho echo("127.0.0.1");
        // The echo is not waited for; the closing brace destroys it, possibly still pending,
        // before the last count.
        if (!echo.socketOpen()) GTEST_SKIP() << "no ICMP socket may be opened here";
        EXPECT_EQ(openDescriptors(), before + 1);
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST(Ipv4Text, OnlyStrictDottedDecimalParses) {
    struct Case {
        const char* text;
        bool valid;
    };
    for (const Case& c : {Case{"127.0.0.1", true}, Case{"0.0.0.0", true}, Case{"255.255.255.255", true},
                          Case{"256.0.0.1", false}, Case{"1.2.3", false}, Case{"1.2.3.4.5", false},
                          Case{"01.2.3.4", false}, Case{"1.2.3.4 ", false}, Case{"", false},
                          Case{"a.b.c.d", false}, Case{"1..2.3", false}, Case{"-1.2.3.4", false},
                          Case{"1234.1.1.1", false}, Case{"localhost", false}})
        EXPECT_EQ(parseIpv4(c.text).has_value(), c.valid) << c.text;
    // The first number lands in the highest byte: 127 is 0x7f and the final 1 is the lowest byte.
    EXPECT_EQ(*parseIpv4("127.0.0.1"), 0x7f000001u);
    EXPECT_TRUE(isLoopbackIpv4("127.1.2.3"));
    EXPECT_FALSE(isLoopbackIpv4("128.0.0.1"));
}

TEST(Reachability, InterfacesReadAsTheDeviceWould) {
    // The first flag is what separates eth from ethDown, the second is set only for lo and the
    // third only for modem.
    const InterfaceState lo{"lo", true, true, false}, eth{"eth0", true, false, false},
        ethDown{"eth0", false, false, false}, modem{"rmnet_data0", true, false, true};
    struct Case {
        const char* name;
        std::vector<InterfaceState> interfaces;
        bool loopbackProbe;
        Reachability expected;
    };
    // A wired interface wins over a modem even when the modem is listed first, and loopback counts
    // only when the probe itself aims at loopback.
    const Case cases[] = {
        {"nothing", {}, false, Reachability::notReachable},
        {"loopback only", {lo}, false, Reachability::notReachable},
        {"loopback with a loopback probe", {lo}, true, Reachability::localNetwork},
        {"wired", {lo, eth}, false, Reachability::localNetwork},
        {"wired but down", {lo, ethDown}, false, Reachability::notReachable},
        {"modem only", {lo, modem}, false, Reachability::carrierData},
        {"modem and wired", {modem, eth}, false, Reachability::localNetwork},
    };
    for (const Case& c : cases) EXPECT_EQ(classifyInterfaces(c.interfaces, c.loopbackProbe), c.expected) << c.name;
    EXPECT_TRUE(isCarrierInterfaceName("rmnet0"));
    EXPECT_FALSE(isCarrierInterfaceName("wlan0"));
}

}  // namespace
}  // namespace platform::services
