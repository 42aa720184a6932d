#pragma once
// Reads the members of one JSON object of a data file (sound recipes, sprites), checking each
// value's type and range and naming the file and JSON path of anything wrong. Unknown members
// are errors too, so that a misspelt key does not pass silently. Every failure throws
// JsonFieldError; each reader turns it into its own error type at its entry point.

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::detail {

// "<file>: <path>: <expected>".
class JsonFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonFields {
public:
    // The document in `text`; a syntax error fails at path "/" with the parser's message.
    static nlohmann::json parseDocument(std::string_view text, const std::string& file);

    // Fails when `value` is not an object. `path` is its JSON path ("" for the root).
    JsonFields(const nlohmann::json& value, std::string path, const std::string& file);

    bool has(std::string_view key) const;
    // A number within [min, max]; `fallback` when absent (std::nullopt: the key is required).
    double number(std::string_view key, std::optional<double> fallback, double min, double max);
    std::optional<double> optionalNumber(std::string_view key, double min, double max);
    long long integer(std::string_view key, long long fallback, long long min, long long max);
    // One of `choices`; the first choice when absent.
    std::string choice(std::string_view key, std::initializer_list<std::string_view> choices);
    // A member that the caller reads on its own (an object or array); its JSON path is
    // memberPath(key).
    const nlohmann::json& member(std::string_view key);
    // The same for a member that may be absent: nullptr then.
    const nlohmann::json* optionalMember(std::string_view key);
    std::string memberPath(std::string_view key) const;

    // Throws for the first member that none of the calls above asked for.
    void rejectUnknown() const;
    [[noreturn]] void fail(std::string_view key, std::string_view expected) const;
    [[noreturn]] static void failAt(const std::string& file, const std::string& path,
                                    std::string_view expected);

private:
    const nlohmann::json& value_;
    std::string path_;
    const std::string& file_;
    std::vector<std::string> asked_;
};

}  // namespace platform::detail
