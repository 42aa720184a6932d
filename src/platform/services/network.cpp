/*
 * Provides the network in force and strict parsing of IPv4 text. network() gives the replacement
 * set by setNetwork or else one shared SystemNetwork, which reads the interfaces for reachability
 * and creates an IcmpEcho for each ping.
 */
#include "platform/services/network.h"

#include <charconv>

#include "platform/services/icmp_echo.h"
#include "platform/services/reachability.h"

namespace platform::services {
namespace {

class SystemNetwork final : public Network {
public:
    Reachability reachability(std::string_view probeAddress) override {
        return classifyInterfaces(systemInterfaces(), isLoopbackIpv4(probeAddress));
    }
    std::unique_ptr<EchoRequest> ping(std::string_view ipv4) override {
        return std::make_unique<IcmpEcho>(ipv4);
    }
};

Network*& installed() {
    static Network* n = nullptr;
    return n;
}

}  // namespace

Network& network() {
    static SystemNetwork system;
    return installed() ? *installed() : system;
}

void setNetwork(Network* replacement) { installed() = replacement; }

std::optional<uint32_t> parseIpv4(std::string_view text) {
    uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.') return std::nullopt;
            text.remove_prefix(1);
        }
        size_t digits = 0;
        // Counting up to a fourth digit is enough to tell that a part is too long. "0" passes,
        // while "01" and "1234" are refused.
        while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        if (digits == 0 || digits > 3 || (digits > 1 && text[0] == '0')) return std::nullopt;
        unsigned value = 0;
        std::from_chars(text.data(), text.data() + digits, value);
        if (value > 255) return std::nullopt;
        address = address << 8 | value;
        text.remove_prefix(digits);
    }
    if (!text.empty()) return std::nullopt;
    return address;
}

bool isLoopbackIpv4(std::string_view text) {
    const auto address = parseIpv4(text);
    return address && (*address >> 24) == 127;
}

}  // namespace platform::services
