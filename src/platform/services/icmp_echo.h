#pragma once
// A real ICMP echo request, sent without blocking and polled. It opens an unprivileged ICMP
// datagram socket where the system allows it (Android does; Linux for the groups in
// net.ipv4.ping_group_range), else, off Android, a raw ICMP socket where the process may open
// one. When
// neither opens, the request is finished at once with no reply, and that is logged once.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/services/network.h"

namespace platform::services {

enum class IcmpSocketKind { none, datagram, raw };

// Android lets apps open the datagram socket and never a raw one (trying only earns a denial
// in the system log), so a phone build does not try it.
#if defined(__ANDROID__)
inline constexpr bool kRawIcmpPossible = false;
#else
inline constexpr bool kRawIcmpPossible = true;
#endif

struct IcmpSockets {
    bool datagram = true;
    bool raw = kRawIcmpPossible;
};

class IcmpEcho final : public EchoRequest {
  public:
    // `allowed` narrows which sockets may be tried (tests use it to pin one path).
    explicit IcmpEcho(std::string_view ipv4, IcmpSockets allowed = {});
    ~IcmpEcho() override;
    IcmpEcho(const IcmpEcho&) = delete;
    IcmpEcho& operator=(const IcmpEcho&) = delete;

    bool finished() override;
    int roundTripMs() const override { return roundTripMs_; }
    IcmpSocketKind socketKind() const { return kind_; }
    bool socketOpen() const { return fd_ >= 0; }

  private:
    bool openSocket(IcmpSockets allowed);
    bool send(uint32_t address);
    bool replyIsOurs(const unsigned char* bytes, long size) const;
    void finish(int roundTripMs);

    int fd_ = -1;
    IcmpSocketKind kind_ = IcmpSocketKind::none;
    uint16_t identifier_ = 0;
    uint16_t sequence_ = 0;
    std::chrono::steady_clock::time_point sentAt_;
    bool finished_ = false;
    int roundTripMs_ = -1;
};

}  // namespace platform::services
