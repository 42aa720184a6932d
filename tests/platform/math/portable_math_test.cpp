// The processor-independent float functions: within an ulp of the true value over the ranges the
// game and physics use, the C library's answers at the edges (zeros, infinities, NaN, the domain),
// the same bits on every build, and no program that still reaches the C library's float versions.

#include "platform/math/portable_math.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace pm = platform::portable;

// Checks the float functions of platform::portable against the C library in several ways. The
// accuracy tests sweep each function over a range and measure, through ulps, how far it lands from
// the double-precision result rounded to float. The edge test calls both libraries on the same
// special arguments and asks for equal answers. The digest test folds the bits of a long sweep
// into one number that must match a stored one. The last test calls none of the functions: it
// reads the built program's ELF symbol table for imports that portable_math.syms lists.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Distance in representable floats (finite, same sign or zero in between).
int64_t ulps(float a, float b) {
    // Read as integers, the bits of positive floats already rise with the value, but those of
    // negative floats run backwards, so these are mirrored below zero. -0 has the bits of
    // INT32_MIN and maps to 0, as +0 does; the smallest negative subnormal is INT32_MIN + 1 and
    // maps to -1, two steps from the smallest positive one. 64 bits are needed because the
    // distance between large values of opposite sign overflows 32.
    auto ordered = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? int64_t(INT32_MIN) - i : int64_t(i);
    };
    return std::llabs(ordered(a) - ordered(b));
}

// One sweep of one function. The name becomes part of the gtest test name, so it must be unique
// among the rows and hold only letters, digits and underscores.
struct UnaryCase {
    const char* name;
    float (*ours)(float);
    double (*reference)(double);  // the C library in double, rounded once to float
    float from, to;
};

// The double parameter selects the double overload, here and in the wrappers below. A float passed
// straight to std::sin would pick the float version, whose own rounding error would then count
// against the portable function.
double refSin(double x) {
    return std::sin(x);
}
double refCos(double x) {
    return std::cos(x);
}
double refTan(double x) {
    return std::tan(x);
}
double refAsin(double x) {
    return std::asin(x);
}
double refAcos(double x) {
    return std::acos(x);
}
double refAtan(double x) {
    return std::atan(x);
}
double refExp(double x) {
    return std::exp(x);
}
double refExp2(double x) {
    return std::exp2(x);
}
double refLog(double x) {
    return std::log(x);
}
double refLog2(double x) {
    return std::log2(x);
}
double refLog10(double x) {
    return std::log10(x);
}
double refTanh(double x) {
    return std::tanh(x);
}

class UnaryAccuracy : public ::testing::TestWithParam<UnaryCase> {};

TEST_P(UnaryAccuracy, WithinAnUlpOfTheTrueValue) {
    const UnaryCase& c = GetParam();
    constexpr int kSteps = 40000;
    int64_t worst = 0;
    float worstAt = 0;
    for (int i = 0; i <= kSteps; ++i) {
        // The samples are evenly spaced with both ends included: sin from -1000 to 1000 moves in
        // steps of 0.05. A wide range therefore seldom lands near zero, and the narrow rows fill
        // that in. At the last step asin gets -1 + 2 * 40000 / 40000 = 1 exactly, so it stays
        // inside its domain.
        float x = c.from + (c.to - c.from) * float(i) / kSteps;
        // The float x widens to double without loss, so both sides see the same argument and the
        // distance holds nothing but the result's error.
        int64_t d = ulps(c.ours(x), float(c.reference(x)));
        if (d > worst) worst = d, worstAt = x;
    }
    // One step is allowed because a true value near the midpoint of two floats rounds the other
    // way after the slightest error; zero would demand correct rounding at every sample.
    EXPECT_LE(worst, 1) << c.name << " is " << worst << " ulp off at " << worstAt;
}

// The ranges cover angles of many turns (the reduction), tiny arguments (the series near zero),
// the domain's ends, and exponents from subnormal to near overflow.
INSTANTIATE_TEST_SUITE_P(
    Functions, UnaryAccuracy,
    ::testing::Values(UnaryCase{"sin", pm::sin, refSin, -1000, 1000},
                      UnaryCase{"sinNearZero", pm::sin, refSin, -1e-3f, 1e-3f},
                      UnaryCase{"cos", pm::cos, refCos, -1000, 1000},
                      UnaryCase{"cosTurn", pm::cos, refCos, -7, 7},
                      UnaryCase{"tan", pm::tan, refTan, -100, 100},
                      UnaryCase{"tanFieldOfView", pm::tan, refTan, 0.01f, 1.5f},
                      UnaryCase{"asin", pm::asin, refAsin, -1, 1},
                      UnaryCase{"acos", pm::acos, refAcos, -1, 1},
                      UnaryCase{"atan", pm::atan, refAtan, -50, 50},
                      UnaryCase{"atanWide", pm::atan, refAtan, -1e7f, 1e7f},
                      UnaryCase{"exp", pm::exp, refExp, -103, 88},
                      UnaryCase{"expSmall", pm::exp, refExp, -1e-4f, 1e-4f},
                      UnaryCase{"exp2", pm::exp2, refExp2, -148, 127},
                      UnaryCase{"log", pm::log, refLog, 1e-30f, 1e30f},
                      UnaryCase{"logNearOne", pm::log, refLog, 0.5f, 2},
                      UnaryCase{"log2", pm::log2, refLog2, 1e-6f, 4096},
                      UnaryCase{"log10", pm::log10, refLog10, 1e-6f, 1e6f},
                      UnaryCase{"tanh", pm::tanh, refTanh, -12, 12},
                      UnaryCase{"tanhNearZero", pm::tanh, refTanh, -0.05f, 0.05f}),
    [](const auto& info) { return std::string(info.param.name); });

// Two-argument functions over a grid of both arguments, every quadrant and sign.
TEST(BinaryAccuracy, Atan2PowAndHypotWithinAnUlp) {
    struct Case {
        const char* name;
        float (*ours)(float, float);
        // A plain function pointer, so the lambdas in the table must not capture anything.
        double (*reference)(double, double);
        float from1, to1, from2, to2;
    };
    // The pow rows reach both ends of the float range: 0.001 to the -8 is 1e24, while 0.01 to the
    // 60 is 1e-120, too small for a float, so the reference rounds to zero and the portable result
    // must be within one step of it. The hypot row pairs a side of up to 1e4 with one of at most
    // 3, where the small side barely moves the result.
    const Case cases[] = {
        {"atan2", pm::atan2, [](double y, double x) { return std::atan2(y, x); }, -30, 30, -30, 30},
        {"pow", pm::pow, [](double x, double y) { return std::pow(x, y); }, 0.001f, 20, -8, 8},
        {"powOfOneStep", pm::pow, [](double x, double y) { return std::pow(x, y); }, 0.01f, 1, 0,
         60},
        {"hypot", pm::hypot, [](double x, double y) { return std::hypot(x, y); }, -1e4f, 1e4f, -3,
         3},
    };
    // 301 values on each side give 90601 pairs per case. For atan2 the middle one, i = j = 150, is
    // the origin itself.
    constexpr int kSteps = 300;
    for (const Case& c : cases) {
        int64_t worst = 0;
        float worstA = 0, worstB = 0;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                float a = c.from1 + (c.to1 - c.from1) * float(i) / kSteps;
                float b = c.from2 + (c.to2 - c.from2) * float(j) / kSteps;
                int64_t d = ulps(c.ours(a, b), float(c.reference(a, b)));
                if (d > worst) worst = d, worstA = a, worstB = b;
            }
        EXPECT_LE(worst, 1) << c.name << " is " << worst << " ulp off at (" << worstA << ", "
                            << worstB << ")";
    }
}

// The edges answer as the C library does (C's Annex F), so code moved over keeps its branches.
TEST(EdgeValues, ZerosInfinitiesNaNAndTheDomain) {
    struct Case {
        const char* what;
        std::function<float()> ours;
        std::function<float()> library;
    };
    // These rows ask for equality, not for an ulp, so log2(8) must be exactly 3. Some answers are
    // easy to lose in a rewrite: pow(nan, 0) and pow(1, nan) are 1, hypot(nan, inf) is infinity,
    // and pow(-0, -3) is minus infinity because the exponent is an odd integer. hypot(1e38, 1e38)
    // is about 1.41e38 and fits a float, though the squares, 1e76, do not.
    const Case cases[] = {
        {"sin(-0)", [] { return pm::sin(-0.0f); }, [] { return std::sin(-0.0f); }},
        {"sin(inf)", [] { return pm::sin(kInf); }, [] { return std::sin(kInf); }},
        {"cos(nan)", [] { return pm::cos(kNaN); }, [] { return std::cos(kNaN); }},
        {"tan(-0)", [] { return pm::tan(-0.0f); }, [] { return std::tan(-0.0f); }},
        {"asin(1)", [] { return pm::asin(1); }, [] { return std::asin(1.0f); }},
        {"asin(-0)", [] { return pm::asin(-0.0f); }, [] { return std::asin(-0.0f); }},
        {"asin(1.5)", [] { return pm::asin(1.5f); }, [] { return std::asin(1.5f); }},
        {"acos(-1)", [] { return pm::acos(-1); }, [] { return std::acos(-1.0f); }},
        {"acos(1)", [] { return pm::acos(1); }, [] { return std::acos(1.0f); }},
        {"acos(-2)", [] { return pm::acos(-2); }, [] { return std::acos(-2.0f); }},
        {"atan(-inf)", [] { return pm::atan(-kInf); }, [] { return std::atan(-kInf); }},
        {"atan(-0)", [] { return pm::atan(-0.0f); }, [] { return std::atan(-0.0f); }},
        {"atan2(0, -0)", [] { return pm::atan2(0.0f, -0.0f); },
         [] { return std::atan2(0.0f, -0.0f); }},
        {"atan2(-0, -1)", [] { return pm::atan2(-0.0f, -1); },
         [] { return std::atan2(-0.0f, -1.0f); }},
        {"atan2(-0, 0)", [] { return pm::atan2(-0.0f, 0.0f); },
         [] { return std::atan2(-0.0f, 0.0f); }},
        {"atan2(1, 0)", [] { return pm::atan2(1, 0.0f); }, [] { return std::atan2(1.0f, 0.0f); }},
        {"atan2(-1, -0)", [] { return pm::atan2(-1, -0.0f); },
         [] { return std::atan2(-1.0f, -0.0f); }},
        {"atan2(inf, -inf)", [] { return pm::atan2(kInf, -kInf); },
         [] { return std::atan2(kInf, -kInf); }},
        {"atan2(-1, -inf)", [] { return pm::atan2(-1, -kInf); },
         [] { return std::atan2(-1.0f, -kInf); }},
        {"atan2(1, inf)", [] { return pm::atan2(1, kInf); }, [] { return std::atan2(1.0f, kInf); }},
        {"atan2(-inf, 3)", [] { return pm::atan2(-kInf, 3); },
         [] { return std::atan2(-kInf, 3.0f); }},
        {"atan2(nan, 1)", [] { return pm::atan2(kNaN, 1); }, [] { return std::atan2(kNaN, 1.0f); }},
        {"exp(-inf)", [] { return pm::exp(-kInf); }, [] { return std::exp(-kInf); }},
        {"exp(200)", [] { return pm::exp(200); }, [] { return std::exp(200.0f); }},
        {"exp(-200)", [] { return pm::exp(-200); }, [] { return std::exp(-200.0f); }},
        {"exp2(-inf)", [] { return pm::exp2(-kInf); }, [] { return std::exp2(-kInf); }},
        {"exp2(10)", [] { return pm::exp2(10); }, [] { return std::exp2(10.0f); }},
        {"log(0)", [] { return pm::log(0); }, [] { return std::log(0.0f); }},
        {"log(-1)", [] { return pm::log(-1); }, [] { return std::log(-1.0f); }},
        {"log(inf)", [] { return pm::log(kInf); }, [] { return std::log(kInf); }},
        {"log(1)", [] { return pm::log(1); }, [] { return std::log(1.0f); }},
        {"log2(8)", [] { return pm::log2(8); }, [] { return std::log2(8.0f); }},
        {"log2(subnormal)", [] { return pm::log2(1e-40f); }, [] { return std::log2(1e-40f); }},
        {"log10(1000)", [] { return pm::log10(1000); }, [] { return std::log10(1000.0f); }},
        {"pow(nan, 0)", [] { return pm::pow(kNaN, 0); }, [] { return std::pow(kNaN, 0.0f); }},
        {"pow(1, nan)", [] { return pm::pow(1, kNaN); }, [] { return std::pow(1.0f, kNaN); }},
        {"pow(-0, -3)", [] { return pm::pow(-0.0f, -3); }, [] { return std::pow(-0.0f, -3.0f); }},
        {"pow(-0, 3)", [] { return pm::pow(-0.0f, 3); }, [] { return std::pow(-0.0f, 3.0f); }},
        {"pow(0, -2)", [] { return pm::pow(0.0f, -2); }, [] { return std::pow(0.0f, -2.0f); }},
        {"pow(-2, 3)", [] { return pm::pow(-2, 3); }, [] { return std::pow(-2.0f, 3.0f); }},
        {"pow(-2, 0.5)", [] { return pm::pow(-2, 0.5f); }, [] { return std::pow(-2.0f, 0.5f); }},
        {"pow(-1, inf)", [] { return pm::pow(-1, kInf); }, [] { return std::pow(-1.0f, kInf); }},
        {"pow(0.5, inf)", [] { return pm::pow(0.5f, kInf); }, [] { return std::pow(0.5f, kInf); }},
        {"pow(2, -inf)", [] { return pm::pow(2, -kInf); }, [] { return std::pow(2.0f, -kInf); }},
        {"pow(-inf, 3)", [] { return pm::pow(-kInf, 3); }, [] { return std::pow(-kInf, 3.0f); }},
        {"pow(-inf, -2)", [] { return pm::pow(-kInf, -2); }, [] { return std::pow(-kInf, -2.0f); }},
        {"pow(2, 10)", [] { return pm::pow(2, 10); }, [] { return std::pow(2.0f, 10.0f); }},
        {"tanh(-inf)", [] { return pm::tanh(-kInf); }, [] { return std::tanh(-kInf); }},
        {"tanh(-0)", [] { return pm::tanh(-0.0f); }, [] { return std::tanh(-0.0f); }},
        {"tanh(1e-30)", [] { return pm::tanh(1e-30f); }, [] { return std::tanh(1e-30f); }},
        {"hypot(nan, inf)", [] { return pm::hypot(kNaN, kInf); },
         [] { return std::hypot(kNaN, kInf); }},
        {"hypot(3, 4)", [] { return pm::hypot(3, 4); }, [] { return std::hypot(3.0f, 4.0f); }},
        {"hypot(1e38, 1e38)", [] { return pm::hypot(1e38f, 1e38f); },
         [] { return std::hypot(1e38f, 1e38f); }},
    };
    for (const Case& c : cases) {
        float ours = c.ours(), library = c.library();
        // NaN compares unequal even to itself, so EXPECT_EQ would fail on two matching NaNs. Their
        // sign and payload are not compared.
        if (std::isnan(library)) {
            EXPECT_TRUE(std::isnan(ours)) << c.what << " gives " << ours;
        } else {
            EXPECT_EQ(ours, library) << c.what;
            // -0 and +0 compare equal, so the line above cannot tell them apart; atan2(-0, 0) must
            // give -0.
            EXPECT_EQ(std::signbit(ours), std::signbit(library)) << c.what << ": the sign of zero";
        }
    }
}

// Every build computes these bits; a compiler that fused an a*b+c (or a faster library call
// slipped in) would move them on one processor and not the other.
TEST(SameBits, ASweepOfEveryFunctionDigestsAlike) {
    // Each result is xored in and the digest multiplied by an odd constant, modulo 2^64. Both
    // steps can be undone, so a single changed result is certain to change the final digest. The
    // order counts too: adding, removing or reordering a mix call, or changing an argument below,
    // calls for a new expected value.
    uint64_t digest = 1469598103934665603ull;
    auto mix = [&digest](float f) {
        // The bits are mixed rather than the value, so that even a zero of the other sign shows.
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        digest = (digest ^ bits) * 1099511628211ull;
    };
    for (int i = 0; i < 20000; ++i) {
        // Runs from -50 to about 50.05, many turns for the trigonometric functions.
        float x = -50.0f + float(i) * 0.005003f;
        // Cycles through 2001 values from -1 to 1 in steps of 0.001, so asin and acos stay in
        // their domain, ends included.
        float u = float(i % 2001) / 1000.0f - 1.0f;
        mix(pm::sin(x));
        mix(pm::cos(x));
        mix(pm::tan(x));
        mix(pm::asin(u));
        mix(pm::acos(u));
        mix(pm::atan(x));
        mix(pm::atan2(u, x));
        mix(pm::exp(x));
        mix(pm::exp2(x));
        // The absolute value keeps the logarithms off negative arguments, where the answer would
        // be NaN.
        mix(pm::log(std::fabs(x)));
        mix(pm::log2(std::fabs(x)));
        mix(pm::log10(std::fabs(x)));
        // The base lies between 0.5 and 1.5 and the exponent between about -25 and 25, so the base
        // is positive and the result finite.
        mix(pm::pow(std::fabs(u) + 0.5f, x * 0.5f));
        mix(pm::tanh(x * 0.1f));
        mix(pm::hypot(x, u));
    }
    // A mismatch prints the digest in hexadecimal, in the form of the literal it is compared with.
    EXPECT_EQ(digest, 0x74568615405f0ae9ull) << std::hex << "0x" << digest;
}

// The C library's float functions that portable_math.syms names, still imported by `file`.
std::set<std::string> importedLibraryMath(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration; the empty
    // braces make the end-of-stream iterator.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be opened reads as zero bytes and throws here. Without this a missing
    // program would look like one with no imports.
    if (bytes.size() < sizeof(Elf64_Ehdr)) throw std::runtime_error(file + ": no ELF file");
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    // The structures are read in place, so the file must be 64-bit ELF in this machine's byte
    // order.
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    std::set<std::string> wanted;
    std::ifstream names(VELMOR_SOURCE_DIR "/src/platform/math/portable_math.syms");
    // The list holds pairs of words, the library's name and its replacement; the second is read
    // only to step over it.
    for (std::string name, renamed; names >> name >> renamed;) wanted.insert(name);
    std::set<std::string> found;
    for (int s = 0; s < header->e_shnum; ++s) {
        // The dynamic symbol table is the one the loader uses, so it is there even in a stripped
        // program.
        if (sections[s].sh_type != SHT_DYNSYM) continue;
        // For a symbol table, sh_link is the index of the section with its strings, and st_name is
        // an offset into that section.
        const char* strings = bytes.data() + sections[sections[s].sh_link].sh_offset;
        const auto* symbols =
            reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[s].sh_offset);
        for (size_t i = 0; i < sections[s].sh_size / sizeof(Elf64_Sym); ++i) {
            std::string name = strings + symbols[i].st_name;
            // An undefined section index marks a symbol that the program takes from a shared
            // library. One it defines itself under a listed name does not count.
            if (symbols[i].st_shndx == SHN_UNDEF && wanted.count(name)) found.insert(name);
        }
    }
    return found;
}

// The game, Bullet and Detour inside velmor all reach the portable ones; a new std::atan2 on
// floats in the game, or a library linked without the renamed calls, shows up here.
TEST(SameBits, TheProgramCallsNoFloatFunctionOfTheCLibrary) {
    // The names are joined and compared with an empty string so that a failure lists all of them
    // at once, in the set's sorted order.
    std::ostringstream names;
    for (const std::string& name : importedLibraryMath(VELMOR_PROGRAM_FILE)) names << " " << name;
    EXPECT_EQ(names.str(), "") << VELMOR_PROGRAM_FILE << " imports these from the C library";
}

}  // namespace
