// UTF-8 decoding of UI text: every letter of the city names, and bad bytes made visible.

#include "platform/ui/utf8.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Runs a table of byte strings through decodeUtf8 and compares the result with the expected code
// points. Valid input covers one to four bytes per letter, and malformed input must yield U+FFFD
// while the readable letters around it survive.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

// GoogleTest finds this by argument type, so failures show the case name instead of raw bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesTheCodePoints) { EXPECT_EQ(platform::ui::decodeUtf8(GetParam().bytes), GetParam().expected); }

// C3 AE decodes as 3 * 64 + 46 = 238, which is U+00EE. The number of replacements matters too: C0
// AF gives two, but E0 80 AF gives one. Names become test suffixes, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    ::testing::Values(Utf8Case{"Ascii", "Sere", U"Sere"},
                      Utf8Case{"TwoByteLetter", "Kan\xC3\xAE: 1", U"Kan\u00EE: 1"},
                      Utf8Case{"CedillaS", "\xC5\x9Eingal: 3", U"\u015Eingal: 3"},
                      Utf8Case{"ThreeByte", "\xE2\x82\xAC", U"\u20AC"},
                      Utf8Case{"FourByte", "\xF0\x9F\x99\x82", U"\U0001F642"},
                      Utf8Case{"LoneContinuation", "a\x80z", U"a\uFFFDz"},
                      Utf8Case{"TruncatedAtEnd", "ok\xC3", U"ok\uFFFD"},
                      Utf8Case{"TruncatedBeforeAscii", "\xE2\x82z", U"\uFFFDz"},
                      Utf8Case{"Overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
                      Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", U"\uFFFD"},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", U"\uFFFD"},
                      Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", U"\uFFFD"},
                      Utf8Case{"Empty", "", U""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
