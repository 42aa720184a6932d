#pragma once
// The checked reader of one object of a data document (data_document.h): each value's type
// and range are checked as it is read, and a misspelt key is caught by rejectUnknown().

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_node.h"

namespace platform::core {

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
    // A required array of exactly N numbers, each within [min, max], such as a point. `shape`
    // words the array in the messages ("[x, y, z]").
    template <size_t N>
    std::array<double, N> numbers(std::string_view key, std::string_view shape, double min,
                                  double max) {
        std::array<double, N> out;
        readNumbers(key, shape, min, max, out.data(), N);
        return out;
    }
    long long integer(std::string_view key, long long fallback, long long min, long long max);
    bool flag(std::string_view key, bool fallback);
    // One of `choices`; the first choice when absent.
    std::string choice(std::string_view key, std::initializer_list<std::string_view> choices);

    // Counts `keys` as asked for, for a reader that rejects unknown keys before it reads any
    // value: a misspelt key is then named rather than the required one it stands for.
    void allow(std::initializer_list<std::string_view> keys);
    // Fails at the first member that none of the calls above asked for: "unknown key".
    void rejectUnknown() const;
    [[noreturn]] void fail(std::string_view key, std::string_view what) const;
    std::string memberPath(std::string_view key) const { return node_.memberPath(key); }

  private:
    DataNode ask(std::string_view key);
    void readNumbers(std::string_view key, std::string_view shape, double min, double max,
                     double* out, size_t count);

    DataNode node_;
    std::vector<bool> asked_;
};

}  // namespace platform::core
