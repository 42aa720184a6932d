#include "platform/store/detail/write_ahead_log.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform::store::detail {
namespace {

// The layout SQLite documents for its write-ahead log: a 32-byte header, then frames of a
// 24-byte header and one page. Numbers are big-endian; the checksums run over 32-bit words
// in the byte order that the magic number's low bit names.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr uint32_t kMagic = 0x377f0682;
constexpr uint32_t kVersion = 3007000;
constexpr uint32_t kSmallestPage = 512;
constexpr uint32_t kLargestPage = 65536;

using Bytes = std::vector<unsigned char>;

uint32_t bigEndian(const unsigned char* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

uint32_t littleEndian(const unsigned char* at) {
    return uint32_t(at[3]) << 24 | uint32_t(at[2]) << 16 | uint32_t(at[1]) << 8 | uint32_t(at[0]);
}

struct Checksum {
    bool bigEndianWords;
    uint32_t s1 = 0;
    uint32_t s2 = 0;

    // `size` is a multiple of 8, as every checksummed span of the log is.
    void add(const unsigned char* data, std::size_t size) {
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            s1 += word(data + i) + s2;
            s2 += word(data + i + 4) + s1;
        }
    }
    bool matches(const unsigned char* stored) const {
        return bigEndian(stored) == s1 && bigEndian(stored + 4) == s2;
    }
    uint32_t word(const unsigned char* at) const {
        return bigEndianWords ? bigEndian(at) : littleEndian(at);
    }
};

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool headerValid(const Bytes& log, uint32_t pageSize, Checksum& running) {
    const unsigned char* header = log.data();
    if ((bigEndian(header) & ~1u) != kMagic || bigEndian(header + 4) != kVersion) return false;
    if (pageSize < kSmallestPage || pageSize > kLargestPage || (pageSize & (pageSize - 1)) != 0)
        return false;
    running.add(header, 24);
    return running.matches(header + 24);
}

class FrameWalk {
public:
    FrameWalk(const Bytes& log, uint32_t pageSize)
        : log_(log), frameSize_(kFrameHeaderSize + pageSize) {}

    std::size_t count() const { return (log_.size() - kHeaderSize) / frameSize_; }
    const unsigned char* frame(std::size_t index) const {
        return log_.data() + kHeaderSize + index * frameSize_;
    }
    // Frames of the log's current generation carry the header's salts; frames left over from
    // before the log was last restarted carry older ones and are rightly ignored.
    bool current(std::size_t index) const {
        return std::memcmp(frame(index) + 8, log_.data() + 16, 8) == 0;
    }
    bool commits(std::size_t index) const { return bigEndian(frame(index) + 4) != 0; }
    bool valid(std::size_t index, Checksum& running) const {
        const unsigned char* f = frame(index);
        if (!current(index) || bigEndian(f) == 0) return false;
        running.add(f, 8);
        running.add(f + kFrameHeaderSize, frameSize_ - kFrameHeaderSize);
        return running.matches(f + 16);
    }

private:
    const Bytes& log_;
    std::size_t frameSize_;
};

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// A commit frame torn by a kill between its header and its page looks like a damaged last
// frame; it is reported too, since keeping a copy costs only disk space.
std::optional<std::string> writeAheadLogDamage(const std::string& walPath) {
    const Bytes log = readAll(walPath);
    if (log.size() < kHeaderSize) return std::nullopt;
    const uint32_t pageSize = bigEndian(log.data() + 8);
    Checksum running{(bigEndian(log.data()) & 1u) != 0};
    if (!headerValid(log, pageSize, running)) {
        if (log.size() < kHeaderSize + kFrameHeaderSize + kSmallestPage) return std::nullopt;
        return "its header fails its checks, so all of its " +
               plural(log.size() - kHeaderSize, "byte", "bytes") + " after it would be ignored";
    }
    const FrameWalk frames(log, pageSize);
    std::size_t first = 0;
    while (first < frames.count() && frames.valid(first, running)) ++first;
    std::size_t lostCommits = 0;
    for (std::size_t i = first; i < frames.count(); ++i)
        if (frames.current(i) && frames.commits(i)) ++lostCommits;
    if (lostCommits == 0) return std::nullopt;
    return "frame " + std::to_string(first + 1) + " of " + std::to_string(frames.count()) +
           " fails its checks, so " + plural(lostCommits, "commit", "commits") +
           " from there on would be dropped";
}

}  // namespace platform::store::detail
