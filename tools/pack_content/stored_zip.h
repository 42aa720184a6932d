#pragma once
// A zip archive of stored entries, made from names and bytes alone: entries in the order given,
// dated 1980-01-01, with no owners, modes or extra fields, so the same files give the same bytes.
// Stored, not deflated: the game reads its content without inflating it. The content packer
// writes the game's archive with it; tests write small archives with it.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace stored_zip {

using Bytes = std::vector<unsigned char>;
using File = std::pair<std::string, Bytes>;  // a name inside the archive and its bytes

namespace detail {

inline std::uint32_t crc32(const Bytes& data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline void put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

inline void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

constexpr std::uint32_t kStoredVersion = 10;      // 1.0: stored entries
constexpr std::uint32_t kUtf8Names = 0x0800;      // general purpose flag bit 11
constexpr std::uint32_t kDosDate = (1 << 5) | 1;  // 1980-01-01
constexpr std::uint32_t kDosTime = 0;

struct Entry {
    const std::string* name;
    std::uint32_t crc, size, offset;
};

// The fields a local header and a central record share, from "version needed" on.
inline void putCommon(Bytes& out, const Entry& e) {
    put16(out, kStoredVersion);
    put16(out, kUtf8Names);
    put16(out, 0);  // stored
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, e.crc);
    put32(out, e.size);
    put32(out, e.size);
    put16(out, static_cast<std::uint32_t>(e.name->size()));
    put16(out, 0);  // no extra field
}

}  // namespace detail

// The archive of `files`. Throws std::length_error past what a zip without extensions holds
// (4 GB, 65535 entries).
inline Bytes archive(const std::vector<File>& files) {
    using namespace detail;
    if (files.size() >= 0xFFFF) throw std::length_error("over 65535 files");
    Bytes zip;
    std::vector<Entry> entries;
    for (const auto& [name, data] : files) {
        if (data.size() >= 0xFFFFFFFFu ||
            zip.size() >= 0xFFFFFFFFu - data.size() - name.size() - 30)
            throw std::length_error("over the 4 GB a zip archive holds");
        const Entry e{&name, crc32(data), static_cast<std::uint32_t>(data.size()),
                      static_cast<std::uint32_t>(zip.size())};
        put32(zip, 0x04034B50);
        putCommon(zip, e);
        zip.insert(zip.end(), name.begin(), name.end());
        zip.insert(zip.end(), data.begin(), data.end());
        entries.push_back(e);
    }
    const auto directoryStart = static_cast<std::uint32_t>(zip.size());
    for (const Entry& e : entries) {
        put32(zip, 0x02014B50);
        put16(zip, 20);  // made by: MS-DOS, so no Unix modes are read from it
        putCommon(zip, e);
        put16(zip, 0);  // comment
        put16(zip, 0);  // disk
        put16(zip, 0);  // internal attributes
        put32(zip, 0);  // external attributes
        put32(zip, e.offset);
        zip.insert(zip.end(), e.name->begin(), e.name->end());
    }
    const auto directorySize = static_cast<std::uint32_t>(zip.size()) - directoryStart;
    put32(zip, 0x06054B50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put32(zip, directorySize);
    put32(zip, directoryStart);
    put16(zip, 0);
    return zip;
}

}  // namespace stored_zip
