#pragma once
// A JSON document as plain values, for game data files that the scene loader does not read
// (city maps). Game code may not include a JSON library, so this small reader lives here.
//
// Parsing is strict JSON (no comments, no trailing commas). Objects keep their keys in file
// order; a repeated key is an error.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// A text that is not JSON: the message names the line and column ("line 3, column 14:
// expected ',' or ']'").
class JsonSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonValue {
public:
    enum class Kind { null, boolean, number, string, array, object };
    using Member = std::pair<std::string, JsonValue>;

    // Parses a whole document; throws JsonSyntaxError.
    static JsonValue parse(std::string_view text);

    Kind kind() const { return kind_; }
    bool isNumber() const { return kind_ == Kind::number; }
    bool isString() const { return kind_ == Kind::string; }
    bool isArray() const { return kind_ == Kind::array; }
    bool isObject() const { return kind_ == Kind::object; }
    bool isBool() const { return kind_ == Kind::boolean; }

    double number() const { return number_; }
    bool boolean() const { return boolean_; }
    const std::string& string() const { return string_; }
    const std::vector<JsonValue>& items() const { return items_; }
    const std::vector<Member>& members() const { return members_; }
    // The member named `key` of an object, or nullptr (also for non-objects).
    const JsonValue* find(std::string_view key) const;

    // "a number", "an array", ... for messages.
    static const char* kindName(Kind kind);

private:
    friend class JsonReader;
    Kind kind_ = Kind::null;
    bool boolean_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<JsonValue> items_;
    std::vector<Member> members_;
};

}  // namespace game
