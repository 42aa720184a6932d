#pragma once
// The one reader of JSON data files: scenes, prefabs, the build list, sound recipes, sprites,
// clips and whatever else the game keeps as data. A document is parsed whole and checked at its
// root before any reader sees a value: bad syntax, a number out of range, nesting deeper than
// kMaxDepth and a repeated key all fail there. Every failure is one DataError line,
//
//     "<file>: <JSON pointer>: <what was expected>"
//     e.g. "maps/sere_kani.json: /blocks/3/size: expected [width, depth]"
//
// with "/" for the whole document. Each loader turns DataError into its own error type at its
// entry point.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws "<file>: <pointer>: <what>"; an empty pointer reads "/".
[[noreturn]] void failAt(std::string_view file, std::string_view pointer, std::string_view what);

struct DataTree;

// One value of a document: a small handle, valid while its document lives. A default node
// stands for a value that is not there (find() of an absent key).
class DataNode {
public:
    enum class Kind : uint8_t { null, boolean, integer, number, string, array, object };

    DataNode() = default;
    explicit operator bool() const { return tree_ != nullptr; }

    Kind kind() const;
    bool isNull() const { return tree_ && kind() == Kind::null; }
    bool isBoolean() const { return kind() == Kind::boolean; }
    bool isInteger() const { return kind() == Kind::integer; }
    // An integer or any other number.
    bool isNumber() const { return kind() == Kind::integer || kind() == Kind::number; }
    bool isString() const { return kind() == Kind::string; }
    bool isArray() const { return kind() == Kind::array; }
    bool isObject() const { return kind() == Kind::object; }
    // "null", "a boolean", "an integer", "a number", "a string", "an array", "an object".
    std::string_view kindName() const;

    // The value; each fails at this node ("expected a number, found a string") on another kind.
    bool boolean() const;
    double number() const;
    long long integer() const;
    const std::string& text() const;

    // The items of an array or the members of an object, in file order; nothing for the rest.
    size_t size() const;
    bool empty() const { return size() == 0; }
    DataNode operator[](size_t index) const;
    // The member `key` of an object; no node when absent or when this is not an object.
    DataNode find(std::string_view key) const;
    bool has(std::string_view key) const { return bool(find(key)); }
    // The name of this member in its object ("" for array items and the root).
    std::string_view key() const;

    class Iterator {
    public:
        DataNode operator*() const;
        Iterator& operator++() {
            ++position_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return position_ != other.position_; }

    private:
        friend class DataNode;
        Iterator(const DataTree* tree, size_t position) : tree_(tree), position_(position) {}
        const DataTree* tree_;
        size_t position_;
    };
    Iterator begin() const;
    Iterator end() const;

    // The JSON pointer of this value ("" for the root) and of one of its members.
    std::string path() const;
    std::string memberPath(std::string_view key) const;
    const std::string& file() const;

    // Fails at the first member whose name is not in `allowed`: "unknown key".
    void checkKeys(std::initializer_list<std::string_view> allowed) const;
    [[noreturn]] void fail(std::string_view what) const;
    [[noreturn]] void failMember(std::string_view key, std::string_view what) const;

private:
    friend class DataDocument;
    DataNode(const DataTree* tree, uint32_t index) : tree_(tree), index_(index) {}
    const DataTree* tree_ = nullptr;
    uint32_t index_ = 0;
};

class DataDocument {
public:
    // Arrays and objects nest at most this deep.
    static constexpr int kMaxDepth = 256;

    // Parses `text`; `file` names the document in every message.
    static DataDocument parse(std::string_view text, std::string file);
    // Reads the file at `path` and parses it under the name `file`. `kind` ("scene", "map")
    // words the messages for a path that is a folder or cannot be read.
    static DataDocument read(const std::string& path, std::string file, std::string_view kind);

    DataDocument();
    DataDocument(DataDocument&&) noexcept;
    DataDocument& operator=(DataDocument&&) noexcept;
    ~DataDocument();

    DataNode root() const;
    const std::string& file() const;

private:
    std::unique_ptr<DataTree> tree_;
};

// Reads the members of one object, checking each value's type and range. It remembers which
// members were asked for, so that rejectUnknown() catches a misspelt key.
class DataObject {
public:
    // Fails when `node` is not an object.
    explicit DataObject(DataNode node);

    DataNode node() const { return node_; }
    bool has(std::string_view key) const { return node_.has(key); }
    // A member the caller reads on its own; "is required" when absent.
    DataNode member(std::string_view key);
    // The same for a member that may be absent: no node then.
    DataNode optionalMember(std::string_view key);
    // A number within [min, max]; `fallback` when absent (std::nullopt: the key is required).
    double number(std::string_view key, std::optional<double> fallback, double min, double max);
    std::optional<double> optionalNumber(std::string_view key, double min, double max);
    long long integer(std::string_view key, long long fallback, long long min, long long max);
    bool flag(std::string_view key, bool fallback);
    // One of `choices`; the first choice when absent.
    std::string choice(std::string_view key, std::initializer_list<std::string_view> choices);

    // Fails at the first member that none of the calls above asked for: "unknown key".
    void rejectUnknown() const;
    [[noreturn]] void fail(std::string_view key, std::string_view what) const;
    std::string memberPath(std::string_view key) const { return node_.memberPath(key); }

private:
    DataNode ask(std::string_view key);

    DataNode node_;
    std::vector<bool> asked_;
};

}  // namespace platform::core
