// Error and log lines print names and values from outside: whatever they hold, the line stays
// one printable line of a sane length, and readable text passes unchanged.
#include "platform/core/one_line.h"

#include <gtest/gtest.h>

namespace {

using platform::core::oneLine;

struct Case {
    const char* name;
    std::string text, line;
};

const Case kCases[] = {
    {"PlainTextUnchanged", "maps/a.json: /blocks/3/size: expected [width, depth]",
     "maps/a.json: /blocks/3/size: expected [width, depth]"},
    {"Utf8Unchanged", "scenes/kobani.json: Kobanî, Şingal, Efrîn",
     "scenes/kobani.json: Kobanî, Şingal, Efrîn"},
    {"NewlineInAPath", "/tmp/a\nb: no such settings file", "/tmp/a\\nb: no such settings file"},
    {"TabAndReturn", "a\tb\rc", "a\\tb\\rc"},
    {"NulAndControlBytes", std::string("x\0y\x1b[2J\x7f", 8), "x\\x00y\\x1B[2J\\x7F"},
    {"BytesThatAreNotUtf8", "\xff\xfe ok \xc3", "\\xFF\\xFE ok \\xC3"},
    {"OverlongUtf8", "\xc0\xaf", "\\xC0\\xAF"},
    {"LongWordCut", "got \"" + std::string(1 << 20, 'a') + "\" there",
     "got \"" + std::string(999, 'a') + "… there"},
    {"WordAtTheLimitKept", std::string(1000, 'b'), std::string(1000, 'b')},
};

class OneLine : public ::testing::TestWithParam<Case> {};

TEST_P(OneLine, IsOnePrintableLine) {
    const std::string line = oneLine(GetParam().text);
    EXPECT_EQ(line, GetParam().line);
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
