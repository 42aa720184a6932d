#pragma once
// The parsed values of a data document in one flat list, so that a node is an index, the tree
// is freed without recursion, and a value knows its parent for the path in a message. Shared
// by the parser that fills it and the nodes that read it.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_node.h"

namespace platform::core {

namespace detail {

inline constexpr uint32_t kNoParent = std::numeric_limits<uint32_t>::max();

// A key as one step of a JSON pointer.
inline std::string escapePointer(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace detail

struct DataTree {
    struct Value {
        std::string text;  // a string's value
        std::string key;   // the member's name, for a member of an object
        double number = 0;
        long long integer = 0;
        uint32_t parent = detail::kNoParent;
        uint32_t slot = 0;   // position in the parent
        uint32_t first = 0;  // an array's items or an object's members: children[first, +count)
        uint32_t count = 0;
        DataNode::Kind kind = DataNode::Kind::null;
        bool boolean = false;
    };

    std::string file;
    std::vector<Value> values;
    std::vector<uint32_t> children;

    const Value& at(uint32_t i) const { return values[i]; }

    std::string path(uint32_t i) const {
        std::vector<uint32_t> chain;
        for (uint32_t v = i; values[v].parent != detail::kNoParent; v = values[v].parent)
            chain.push_back(v);
        std::string out;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Value& v = values[*it];
            out += '/';
            if (values[v.parent].kind == DataNode::Kind::object)
                out += detail::escapePointer(v.key);
            else
                out += std::to_string(v.slot);
        }
        return out;
    }
};

}  // namespace platform::core
