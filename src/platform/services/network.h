#pragma once
// The network as the game sees it: how the device could reach the internet, and an echo
// request ("ping") to an IPv4 address that is polled once a frame. The system's own
// implementation is in force unless a test installs another.

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::services {

enum class Reachability { notReachable, carrierData, localNetwork };

// An echo request in flight. Dropping it abandons the request and closes its socket.
class EchoRequest {
public:
    virtual ~EchoRequest() = default;
    // Polls without blocking; true once a reply came or the request failed.
    virtual bool finished() = 0;
    // Milliseconds from send to reply once finished; negative when no reply came.
    virtual int roundTripMs() const = 0;
};

class Network {
public:
    virtual ~Network() = default;
    // `probeAddress` matters for one thing: when it is a loopback address, an up loopback
    // interface counts as a local network.
    virtual Reachability reachability(std::string_view probeAddress) = 0;
    // An echo request to a dotted-decimal IPv4 address (checked by the caller).
    virtual std::unique_ptr<EchoRequest> ping(std::string_view ipv4) = 0;
};

// The network in force: the system's, or the one a test installed.
Network& network();
// Installs `replacement` (not owned) until called again with nullptr.
void setNetwork(Network* replacement);

// The four numbers of a strict dotted-decimal IPv4 address ("127.0.0.1"), in network order as
// written, or nothing for anything else (no leading zeros, no missing parts, 0..255 each).
std::optional<uint32_t> parseIpv4(std::string_view text);
bool isLoopbackIpv4(std::string_view text);

}  // namespace platform::services
