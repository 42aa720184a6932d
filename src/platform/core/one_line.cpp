/*
 * Walks the text one character at a time: printable ASCII and valid UTF-8 sequences are copied,
 * other bytes become escapes, and a word is cut once it is too long. utf8Length() decides whether
 * bytes from 0x80 up form a character; if not, one byte alone is escaped and the walk resumes at
 * the next.
 */
#include "platform/core/one_line.h"

#include <cstdio>

namespace platform::core {

namespace {

// The length of the UTF-8 sequence that starts `text` at `i`, or 0 when it is not one.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    // Keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 80 A6
    // gives 2, then 0x80, then 0x2026.
    unsigned code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects a character spelt with more bytes than it needs (E0 80 80 would be 0) and the
    // surrogates, which UTF-8 does not allow.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

std::string escaped(unsigned char byte) {
    if (byte == '\n') return "\\n";
    if (byte == '\t') return "\\t";
    if (byte == '\r') return "\\r";
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    return hex;
}

}  // namespace

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t word = 0;  // characters of the current word so far
    bool cut = false;      // the current word is past its cut
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::string piece;
        std::size_t used = 1;
        if (byte >= 0x20 && byte < 0x7F) {
            piece.assign(1, char(byte));
        } else if (const std::size_t n = byte >= 0x80 ? utf8Length(text, i) : 0; n > 0) {
            piece.assign(text.substr(i, n));
            used = n;
        } else {
            piece = escaped(byte);
        }
        i += used;
        if (byte == ' ') {
            word = 0;
            cut = false;
            out += piece;
            continue;
        }
        if (cut) continue;
        // An escape or a multi-byte character counts as one, so a piece is never split; the 1001st
        // becomes the "…" and the rest is skipped up to the next space.
        if (++word > kLongestWord) {
            out += "…";
            cut = true;
            continue;
        }
        out += piece;
    }
    return out;
}

}  // namespace platform::core
