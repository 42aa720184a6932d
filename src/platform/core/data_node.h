#pragma once
// One value of a parsed data document (data_document.h), and the one error every reader of
// data throws: "<file>: <JSON pointer>: <what was expected>".

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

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

    [[noreturn]] void fail(std::string_view what) const;
    [[noreturn]] void failMember(std::string_view key, std::string_view what) const;

  private:
    friend class DataDocument;
    DataNode(const DataTree* tree, uint32_t index) : tree_(tree), index_(index) {}
    const DataTree* tree_ = nullptr;
    uint32_t index_ = 0;
};

}  // namespace platform::core
