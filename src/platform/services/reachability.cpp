/*
 * Reads the system's interfaces into a plain list and reduces that list to one Reachability value.
 * The reduction makes no system calls, so it depends only on the list and the loopback flag it is
 * given.
 */
#include "platform/services/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <array>

namespace platform::services {

bool isCarrierInterfaceName(std::string_view name) {
    static constexpr std::array<std::string_view, 5> prefixes = {"rmnet", "ccmni", "wwan", "pdp",
                                                                 "rev_rmnet"};
    // Matches at the start of the name only, which is why "rev_rmnet" needs its own entry beside
    // "rmnet".
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [name](std::string_view p) { return name.substr(0, p.size()) == p; });
}

Reachability classifyInterfaces(const std::vector<InterfaceState>& interfaces,
                                bool probeIsLoopback) {
    bool carrier = false;
    for (const InterfaceState& i : interfaces) {
        if (!i.up) continue;
        if (i.loopback) {
            if (probeIsLoopback) return Reachability::localNetwork;
            continue;
        }
        // One ordinary interface settles the answer wherever it stands in the list; a carrier link
        // is only remembered, since an ordinary one may still follow.
        if (!i.carrier) return Reachability::localNetwork;
        carrier = true;
    }
    return carrier ? Reachability::carrierData : Reachability::notReachable;
}

std::vector<InterfaceState> systemInterfaces() {
    std::vector<InterfaceState> out;
    ifaddrs* list = nullptr;
    // A failed query gives an empty list, which classifyInterfaces reads as not reachable.
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        const std::string name = a->ifa_name;
        // getifaddrs lists an interface once per address family.
        if (std::any_of(out.begin(), out.end(), [&](const auto& i) { return i.name == name; }))
            continue;
        const unsigned flags = a->ifa_flags;
        out.push_back({name, (flags & IFF_UP) && (flags & IFF_RUNNING), (flags & IFF_LOOPBACK) != 0,
                       isCarrierInterfaceName(name)});
    }
    freeifaddrs(list);
    return out;
}

}  // namespace platform::services
