/*
 * Turns JSON text into a tree of JsonValue objects in one forward pass. JsonValue::parse makes a
 * JsonReader over the text, and document reads one value and insists that only white space
 * follows. value picks the kind from the next character and hands arrays and objects to methods
 * that call it again for their contents. All of them share the cursor pos_, which each leaves just
 * past what it read. An error throws from fail, so no partial tree reaches the caller.
 */
#include "game/world/json_value.h"

#include <cstdlib>

namespace game {

// Recursive descent over the text, tracking the line and column for messages.
class JsonReader {
public:
    // Keeps only a view, so the text must outlive the reader; the values it returns hold their own
    // copies of strings.
    explicit JsonReader(std::string_view text) : text_(text) {}

    JsonValue document() {
        JsonValue v = value(0);
        skipSpace();
        if (pos_ != text_.size()) fail("expected the end of the document");
        return v;
    }

private:
    // The outermost value is at depth 0, so 65 nested arrays pass and a 66th fails. The limit
    // bounds the recursion, and with it the call stack.
    static constexpr int kMaxDepth = 64;

    [[noreturn]] void fail(const std::string& what) const {
        int line = 1, column = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw JsonSyntaxError("line " + std::to_string(line) + ", column " +
                              std::to_string(column) + ": " + what);
    }

    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no token, so callers can test for a character without checking
    // for the end first.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }
    // Moves the cursor only on a match, so value can try one word after another. It does not look
    // at what follows: in "truex" the word is taken and the caller then rejects the x.
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    JsonValue value(int depth) {
        if (depth > kMaxDepth) fail("nested too deeply");
        skipSpace();
        JsonValue v;
        const char c = peek();
        if (c == '{') {
            object(v, depth);
        } else if (c == '[') {
            array(v, depth);
        } else if (c == '"') {
            v.kind_ = JsonValue::Kind::string;
            v.string_ = string();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            v.kind_ = JsonValue::Kind::number;
            v.number_ = number();
        } else if (literal("true")) {
            v.kind_ = JsonValue::Kind::boolean;
            v.boolean_ = true;
        } else if (literal("false")) {
            // boolean_ is already false in a new value, just as kind_ is already null for the
            // branch below.
            v.kind_ = JsonValue::Kind::boolean;
        } else if (!literal("null")) {
            fail(atEnd() ? "unexpected end of the document" : "expected a value");
        }
        return v;
    }

    void object(JsonValue& v, int depth) {
        v.kind_ = JsonValue::Kind::object;
        expect('{');
        skipSpace();
        if (peek() == '}') {
            ++pos_;
            return;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"') fail("expected a key in double quotes");
            std::string key = string();
            // Checked before the member's value is read, so the error points just after the
            // repeated key.
            if (v.find(key)) fail("repeated key \"" + key + "\"");
            skipSpace();
            expect(':');
            JsonValue member = value(depth + 1);
            v.members_.emplace_back(std::move(key), std::move(member));
            skipSpace();
            if (peek() == ',') {
                // After a comma the loop demands another key, which is how a trailing comma gets
                // rejected.
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                return;
            }
            fail("expected ',' or '}'");
        }
    }

    void array(JsonValue& v, int depth) {
        v.kind_ = JsonValue::Kind::array;
        expect('[');
        skipSpace();
        if (peek() == ']') {
            ++pos_;
            return;
        }
        for (;;) {
            // An array has no check of its own for a trailing comma: value meets the ']' and fails
            // with "expected a value".
            v.items_.push_back(value(depth + 1));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                return;
            }
            fail("expected ',' or ']'");
        }
    }

    double number() {
        const size_t start = pos_;
        if (peek() == '-') ++pos_;
        // Skips a run of digits and tells whether there was at least one, so "-", "1." and "1e+"
        // all fail.
        auto digits = [this] {
            const size_t from = pos_;
            while (peek() >= '0' && peek() <= '9') ++pos_;
            return pos_ > from;
        };
        if (!digits()) fail("expected a digit");
        if (peek() == '.') {
            ++pos_;
            if (!digits()) fail("expected a digit after '.'");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!digits()) fail("expected a digit in the exponent");
        }
        // strtod needs a terminated string, which a view into the document is not, hence the copy
        // of just the number's characters.
        return std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
    }

    // Writes a code point as one to four UTF-8 bytes: the lead byte carries the length and the top
    // bits, each later byte six more bits. For example, 0xE9 becomes C3 A9.
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    unsigned hex4() {
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = peek();
            unsigned d;
            if (h >= '0' && h <= '9') d = unsigned(h - '0');
            else if (h >= 'a' && h <= 'f') d = unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') d = unsigned(h - 'A' + 10);
            else fail("expected four hexadecimal digits after \\u");
            // Each digit shifts the earlier ones up by four bits: "00e9" goes 0, 0, 14, 233.
            code = code * 16 + d;
            ++pos_;
        }
        return code;
    }

    std::string string() {
        expect('"');
        std::string out;
        for (;;) {
            if (atEnd()) fail("unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return out;
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = peek();
            ++pos_;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned code = hex4();
                    // Code points above 0xFFFF are written as two escapes, a high and a low
                    // surrogate, joined here before encoding. D83D and DE00 give 0x10000 + 0xF400
                    // + 0x200 = 0x1F600.
                    if (code >= 0xD800 && code < 0xDC00 && literal("\\u")) {
                        const unsigned low = hex4();
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, code);
                    break;
                }
                // Steps back onto the character after the backslash so that the message gives its
                // column.
                default: --pos_; fail("unknown escape in a string");
            }
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
};

JsonValue JsonValue::parse(std::string_view text) { return JsonReader(text).document(); }

// Searches in file order. The result points into this value's own list, so it must not be used
// after the value is gone; a value that is not an object has an empty list and gives nullptr.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& [name, value] : members_)
        if (name == key) return &value;
    return nullptr;
}

const char* JsonValue::kindName(Kind kind) {
    switch (kind) {
        case Kind::null: return "null";
        case Kind::boolean: return "a boolean";
        case Kind::number: return "a number";
        case Kind::string: return "a string";
        case Kind::array: return "an array";
        case Kind::object: return "an object";
    }
    return "a value";
}

}  // namespace game
