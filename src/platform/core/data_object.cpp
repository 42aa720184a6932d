/*
 * Reads the members of one JSON object by name, checks their kind and range, and remembers which
 * names were asked for. Reads go through ask(), which flags the member it finds; rejectUnknown()
 * fails at the first member left unflagged, so it belongs after all the reads. A fallback applies
 * only to an absent member: one that is present with a wrong value, null included, fails.
 */
#include "platform/core/data_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::core {

namespace {

std::string formatNumber(double v) {
    char buf[32];
    // %g keeps six significant digits, so 0.5 prints as "0.5" and 1000000 as "1e+06".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string rangeText(double min, double max) {
    // An infinite max means no upper limit: a min of 0 gives "a number >= 0".
    if (max == HUGE_VAL) return "a number >= " + formatNumber(min);
    return "a number from " + formatNumber(min) + " to " + formatNumber(max);
}

bool inRange(DataNode v, double min, double max) {
    if (!v.isNumber()) return false;
    double d = v.number();
    // Both bounds are inclusive. The finite check matters when max is infinite, since the
    // comparison alone would let infinity through.
    return std::isfinite(d) && d >= min && d <= max;
}

}  // namespace

DataObject::DataObject(DataNode node) : node_(node) {
    if (!node_.isObject()) node_.fail("expected an object, found " + std::string(node_.kindName()));
    // One flag per member, in file order; ask() and rejectUnknown() count positions the same way.
    asked_.assign(node_.size(), false);
}

DataNode DataObject::ask(std::string_view key) {
    // Members are few; a scan by position keeps the asked flags beside them.
    size_t i = 0;
    for (DataNode member : node_) {
        if (member.key() == key) {
            asked_[i] = true;
            return member;
        }
        ++i;
    }
    return {};
}

DataNode DataObject::member(std::string_view key) {
    DataNode v = ask(key);
    if (!v) fail(key, "is required");
    return v;
}

DataNode DataObject::optionalMember(std::string_view key) {
    return ask(key);
}

double DataObject::number(std::string_view key, std::optional<double> fallback, double min,
                          double max) {
    DataNode v = ask(key);
    if (!v) {
        // No fallback means the member is required. A given fallback is returned as it is, without
        // a range check.
        if (!fallback) fail(key, "expected " + rangeText(min, max) + " (it is required)");
        return *fallback;
    }
    if (!inRange(v, min, max)) fail(key, "expected " + rangeText(min, max));
    return v.number();
}

std::optional<double> DataObject::optionalNumber(std::string_view key, double min, double max) {
    if (!has(key)) return std::nullopt;
    return number(key, std::nullopt, min, max);
}

// Reads an array of exactly count numbers into out, which must have room for them. A bad item
// fails at its own path, such as "/size/1", after the items before it have been written.
void DataObject::readNumbers(std::string_view key, std::string_view shape, double min, double max,
                             double* out, size_t count) {
    DataNode v = ask(key);
    if (!v) fail(key, "required: " + std::string(shape));
    if (!v.isArray() || v.size() != count) v.fail("expected " + std::string(shape));
    for (size_t i = 0; i < count; ++i) {
        DataNode item = v[i];
        if (!inRange(item, min, max)) item.fail("expected " + rangeText(min, max));
        out[i] = item.number();
    }
}

long long DataObject::integer(std::string_view key, long long fallback, long long min,
                              long long max) {
    DataNode v = ask(key);
    if (!v) return fallback;
    // The kind is tested first because integer() would throw its own message on another kind. A
    // value written as 3.0 is refused too.
    if (!v.isInteger() || v.integer() < min || v.integer() > max)
        fail(key,
             "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return v.integer();
}

bool DataObject::flag(std::string_view key, bool fallback) {
    DataNode v = ask(key);
    if (!v) return fallback;
    if (!v.isBoolean()) fail(key, "expected true or false");
    return v.boolean();
}

std::string DataObject::choice(std::string_view key,
                               std::initializer_list<std::string_view> choices) {
    DataNode v = ask(key);
    // The first choice is the default, so the list must not be empty.
    if (!v) return std::string(*choices.begin());
    if (v.isString() && std::find(choices.begin(), choices.end(), v.text()) != choices.end())
        return v.text();
    std::string expected = "expected one of";
    // Builds a message such as: expected one of "loop" "once".
    for (auto c : choices) expected += std::string(" \"") + std::string(c) + "\"";
    fail(key, expected);
}

// Flags the keys without reading them, so that rejectUnknown() accepts them; absent ones change
// nothing.
void DataObject::allow(std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) ask(key);
}

void DataObject::rejectUnknown() const {
    size_t i = 0;
    for (DataNode member : node_) {
        if (!asked_[i]) member.fail("unknown key");
        ++i;
    }
}

void DataObject::fail(std::string_view key, std::string_view what) const {
    // Works for an absent member too, since the path is built from the key alone.
    node_.failMember(key, what);
}

}  // namespace platform::core
