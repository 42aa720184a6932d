#pragma once
// How the system's network interfaces are read as reachability: any interface that is up and
// running and not loopback is a local network, unless every such interface is a mobile
// carrier's (then carrier data); none is not reachable. A loopback probe address makes an up
// loopback interface count as a local network, so the check can run on one machine.

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/network.h"

namespace platform::services {

struct InterfaceState {
    std::string name;
    bool up = false;        // up and running
    bool loopback = false;
    bool carrier = false;   // a mobile carrier's data link
};

Reachability classifyInterfaces(const std::vector<InterfaceState>& interfaces,
                                bool probeIsLoopback);
// The system's interfaces now (getifaddrs), one entry each.
std::vector<InterfaceState> systemInterfaces();
// Interface names that mobile modems give their data links.
bool isCarrierInterfaceName(std::string_view name);

}  // namespace platform::services
