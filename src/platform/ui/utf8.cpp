/*
 * Decodes UTF-8 one sequence at a time: the lead byte sets the expected length, continuation bytes
 * add six bits each, and the finished value is checked before it is kept.
 */
#include "platform/ui/utf8.h"

namespace platform::ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence that starts with `lead`, or 0 when it cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so they are refused here.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = sequenceLength(lead);
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (length == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead: for E2 82 AC the mask is 0x0F, and 0x2, 0x02, 0x2C
        // join into 0x20AC.
        char32_t cp = lead & (0xFF >> (length + 1));
        int taken = 1;
        for (; taken < length && i + size_t(taken) < text.size(); ++taken) {
            auto c = static_cast<unsigned char>(text[i + size_t(taken)]);
            if (!isContinuation(c)) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        bool invalid = cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(taken < length || overlong || invalid ? kReplacement : cp);
        // Skips only the bytes used, so E2 41 gives U+FFFD and then 'A'.
        i += size_t(taken);
    }
    return out;
}

}  // namespace platform::ui
