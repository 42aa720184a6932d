/*
 * Reads typed members out of one JSON object and throws on the first thing wrong. The reading
 * methods note the key in asked_ whether or not it is present, then check presence, type and range
 * in turn. rejectUnknown() compares the object's keys with that list, so it must come after all
 * the reads. Errors go through failAt(), which builds the message from the file and the path.
 */
#include "platform/detail/json_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::detail {
namespace {

std::string formatNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string rangeText(double min, double max) {
    // HUGE_VAL as the maximum means no upper limit: rangeText(0, HUGE_VAL) gives "a number >= 0".
    if (max == HUGE_VAL) return "a number >= " + formatNumber(min);
    return "a number from " + formatNumber(min) + " to " + formatNumber(max);
}

}  // namespace

nlohmann::json JsonFields::parseDocument(std::string_view text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        auto close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
        // failAt() never returns, so no value is needed after the catch.
        failAt(file, "/", "invalid JSON: " + what);
    }
}

// The value and the file name are held by reference, so both must outlive this object; a temporary
// passed for either would dangle.
JsonFields::JsonFields(const nlohmann::json& value, std::string path, const std::string& file)
    : value_(value), path_(std::move(path)), file_(file) {
    if (!value_.is_object()) failAt(file_, path_.empty() ? "/" : path_, "expected an object");
}

bool JsonFields::has(std::string_view key) const { return value_.contains(key); }

// Under "/sounds/0" the key "volume" gives "/sounds/0/volume"; at the root the path is empty,
// giving "/volume".
std::string JsonFields::memberPath(std::string_view key) const {
    return path_ + "/" + std::string(key);
}

const nlohmann::json& JsonFields::member(std::string_view key) {
    asked_.emplace_back(key);
    if (!has(key)) fail(key, "is required");
    return value_.at(std::string(key));
}

const nlohmann::json* JsonFields::optionalMember(std::string_view key) {
    asked_.emplace_back(key);
    return has(key) ? &value_.at(std::string(key)) : nullptr;
}

double JsonFields::number(std::string_view key, std::optional<double> fallback, double min,
                          double max) {
    asked_.emplace_back(key);
    if (!has(key)) {
        if (!fallback) fail(key, "expected " + rangeText(min, max) + " (it is required)");
        // The fallback is returned as it is, without a range check.
        return *fallback;
    }
    const auto& v = value_.at(std::string(key));
    if (!v.is_number()) fail(key, "expected " + rangeText(min, max));
    double d = v.get<double>();
    if (!std::isfinite(d) || d < min || d > max) fail(key, "expected " + rangeText(min, max));
    return d;
}

std::optional<double> JsonFields::optionalNumber(std::string_view key, double min, double max) {
    // Absence is handled here because number() without a fallback treats a missing key as an
    // error; when present, number() notes the key itself.
    if (!has(key)) {
        asked_.emplace_back(key);
        return std::nullopt;
    }
    return number(key, std::nullopt, min, max);
}

long long JsonFields::integer(std::string_view key, long long fallback, long long min,
                              long long max) {
    asked_.emplace_back(key);
    if (!has(key)) return fallback;
    const auto& v = value_.at(std::string(key));
    std::string expected =
        "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    // A number written with a fraction or exponent, such as 1.0, is stored as floating point and
    // is refused.
    if (!v.is_number_integer()) fail(key, expected);
    // Tested before the signed read, where a huge value would wrap: 18446744073709551615 would
    // become -1 and could pass the range check.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(max))
        fail(key, expected);
    long long i = v.get<long long>();
    if (i < min || i > max) fail(key, expected);
    return i;
}

std::string JsonFields::choice(std::string_view key,
                               std::initializer_list<std::string_view> choices) {
    asked_.emplace_back(key);
    // The first choice doubles as the default, so the order of the list matters and it must not be
    // empty.
    if (!has(key)) return std::string(*choices.begin());
    const auto& v = value_.at(std::string(key));
    if (v.is_string()) {
        auto s = v.get<std::string>();
        if (std::find(choices.begin(), choices.end(), s) != choices.end()) return s;
    }
    // A value that is not a string ends here too, with the same message as an unlisted string.
    std::string expected = "expected one of";
    for (auto c : choices) expected += std::string(" \"") + std::string(c) + "\"";
    fail(key, expected);
}

void JsonFields::rejectUnknown() const {
    // has() alone does not count as asking, so a key tested only with it is still reported as
    // unknown.
    for (auto it = value_.begin(); it != value_.end(); ++it)
        if (std::find(asked_.begin(), asked_.end(), it.key()) == asked_.end())
            fail(it.key(), "unknown key");
}

void JsonFields::fail(std::string_view key, std::string_view expected) const {
    failAt(file_, memberPath(key), expected);
}

void JsonFields::failAt(const std::string& file, const std::string& path,
                        std::string_view expected) {
    throw JsonFieldError(file + ": " + path + ": " + std::string(expected));
}

}  // namespace platform::detail
