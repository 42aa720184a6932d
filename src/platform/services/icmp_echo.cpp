/*
 * Sends one ICMP echo request from the constructor and picks up the answer through finished(),
 * which the caller polls. The address is parsed, a socket opened and the packet sent in that
 * order, and a failure at any step ends the request at once with -1. Opening and sending leave
 * behind the socket kind, identifier, sequence and send time, which polling later uses to
 * recognise the reply and time it.
 */
#include "platform/services/icmp_echo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace platform::services {
namespace {

constexpr size_t kPayload = 16;
constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;

struct EchoPacket {
    uint8_t type = kEchoRequest;
    uint8_t code = 0;
    uint16_t checksum = 0;
    uint16_t identifier = 0;
    uint16_t sequence = 0;
    unsigned char payload[kPayload] = {};
};
// The struct goes out as raw bytes, so padding would break the wire layout.
static_assert(sizeof(EchoPacket) == 8 + kPayload);

// Adds big-endian 16-bit words, with an odd last byte as a high half, folds the carries back in
// and inverts. Bytes 08 00 ff ff sum to 0x107ff, fold to 0x0800 and give 0xf7ff, returned in
// network order.
uint16_t internetChecksum(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += uint32_t(bytes[i] << 8 | bytes[i + 1]);
    if (size % 2) sum += uint32_t(bytes[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return htons(uint16_t(~sum));
}

// Logged once per run: a device that may open no ICMP socket says so at every check otherwise.
void reportNoSocketOnce(const std::string& why) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        log::warning("connectivity: no ICMP socket may be opened (" + why + ")");
}

// Shared by all requests in the process; starts at 1 and wraps from 65535 to 0.
uint16_t nextSequence() {
    static std::atomic<uint16_t> sequence{0};
    return ++sequence;
}

}  // namespace

IcmpEcho::IcmpEcho(std::string_view ipv4, IcmpSockets allowed) {
    const auto address = parseIpv4(ipv4);
    if (!address || !openSocket(allowed) || !send(*address)) finish(-1);
}

IcmpEcho::~IcmpEcho() {
    if (fd_ >= 0) ::close(fd_);
}

bool IcmpEcho::openSocket(IcmpSockets allowed) {
    std::string why;
    const int type = SOCK_NONBLOCK | SOCK_CLOEXEC;
    if (allowed.datagram) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | type, IPPROTO_ICMP);
        if (fd_ >= 0) {
            kind_ = IcmpSocketKind::datagram;
            return true;
        }
        why = std::string("datagram: ") + std::strerror(errno);
    }
    if (allowed.raw && kRawIcmpPossible) {
        fd_ = ::socket(AF_INET, SOCK_RAW | type, IPPROTO_ICMP);
        if (fd_ >= 0) {
            kind_ = IcmpSocketKind::raw;
            return true;
        }
        why += std::string(why.empty() ? "" : ", ") + "raw: " + std::strerror(errno);
    }
    reportNoSocketOnce(why.empty() ? "none allowed" : why);
    return false;
}

bool IcmpEcho::send(uint32_t address) {
    EchoPacket packet;
    // Must come before the identifier, which mixes it in: process 0x1234 with sequence 3 gives
    // 0x1134.
    sequence_ = nextSequence();
    // A datagram socket's identifier is its local port, which the kernel sets on send.
    identifier_ = uint16_t(::getpid() ^ (sequence_ << 8));
    packet.identifier = htons(identifier_);
    packet.sequence = htons(sequence_);
    std::memcpy(packet.payload, "velmor-probe....", kPayload);
    // Comes last, since it covers every other field and needs its own still zero.
    packet.checksum = internetChecksum(&packet, sizeof packet);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    // Taken before sending, so the time spent in sendto counts too.
    sentAt_ = std::chrono::steady_clock::now();
    if (::sendto(fd_, &packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
        return false;
    if (kind_ == IcmpSocketKind::datagram) {
        sockaddr_in local{};
        socklen_t size = sizeof local;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size) == 0)
            identifier_ = ntohs(local.sin_port);
    }
    return true;
}

bool IcmpEcho::replyIsOurs(const unsigned char* bytes, long size) const {
    // A raw socket hands over the IP header too (and, on loopback, our own request).
    if (kind_ == IcmpSocketKind::raw) {
        if (size < long(sizeof(iphdr))) return false;
        // The low four bits give the header length in 32-bit words: 0x45 means 5 * 4 = 20 bytes.
        const long header = (bytes[0] & 0x0f) * 4;
        bytes += header;
        size -= header;
    }
    // Also catches a size driven negative by a header length larger than the packet.
    if (size < 8) return false;
    const uint8_t type = bytes[0];
    const uint16_t identifier = uint16_t(bytes[4] << 8 | bytes[5]);
    const uint16_t sequence = uint16_t(bytes[6] << 8 | bytes[7]);
    // The type check turns away our own looped-back request, whose identifier and sequence match.
    return type == kEchoReply && sequence == sequence_ && identifier == identifier_;
}

void IcmpEcho::finish(int roundTripMs) {
    finished_ = true;
    roundTripMs_ = roundTripMs;
    if (fd_ >= 0) ::close(fd_);
    // Keeps the destructor from closing the descriptor again.
    fd_ = -1;
}

bool IcmpEcho::finished() {
    if (finished_) return true;
    unsigned char buffer[1500];
    // Drains unrelated packets until our reply turns up or nothing is waiting; with no time limit,
    // an unanswered request stays unfinished.
    for (;;) {
        const long got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got < 0) {
            // A datagram socket reports an unreachable destination as an error on receive.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) finish(-1);
            return finished_;
        }
        if (replyIsOurs(buffer, got)) {
            const auto elapsed = std::chrono::steady_clock::now() - sentAt_;
            // Rounds down, so a reply within a millisecond gives 0; only failure is negative.
            finish(int(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
            return true;
        }
    }
}

}  // namespace platform::services
