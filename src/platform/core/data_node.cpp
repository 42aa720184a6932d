/*
 * Reads a DataTree through small handles, each a tree pointer and a value index. The typed getters
 * check the kind first and throw a DataError naming the file and JSON pointer on a mismatch.
 * Lookups by index or key give an empty node instead, which has kind null and size 0, so lookups
 * can be chained without checks in between. Children are found through the tree's child list,
 * where a container owns count entries starting at first.
 */
#include "platform/core/data_node.h"

#include "platform/core/detail/data_tree.h"

namespace platform::core {

using Kind = DataNode::Kind;

void failAt(std::string_view file, std::string_view pointer, std::string_view what) {
    std::string message;
    // The 5 covers two ": " separators and the "/" that replaces an empty pointer.
    message.reserve(file.size() + pointer.size() + what.size() + 5);
    message.append(file)
        .append(": ")
        .append(pointer.empty() ? "/" : pointer)
        .append(": ")
        .append(what);
    throw DataError(message);
}

Kind DataNode::kind() const {
    // An absent node also reports null here; isNull() tells the two apart by checking the tree.
    return tree_ ? tree_->at(index_).kind : Kind::null;
}

std::string_view DataNode::kindName() const {
    switch (kind()) {
        case Kind::null:
            return "null";
        case Kind::boolean:
            return "a boolean";
        case Kind::integer:
            return "an integer";
        case Kind::number:
            return "a number";
        case Kind::string:
            return "a string";
        case Kind::array:
            return "an array";
        case Kind::object:
            return "an object";
    }
    return "a value";
}

bool DataNode::boolean() const {
    // This check also stops an absent node before its null tree is used; the message then starts
    // with "(no document): /".
    if (!isBoolean()) fail("expected true or false, found " + std::string(kindName()));
    return tree_->at(index_).boolean;
}

double DataNode::number() const {
    if (!isNumber()) fail("expected a number, found " + std::string(kindName()));
    return tree_->at(index_).number;
}

long long DataNode::integer() const {
    // Goes by how the number was written: 3.0 is Kind::number and fails here, though number()
    // accepts it.
    if (!isInteger()) fail("expected an integer, found " + std::string(kindName()));
    return tree_->at(index_).integer;
}

const std::string& DataNode::text() const {
    if (!isString()) fail("expected a string, found " + std::string(kindName()));
    return tree_->at(index_).text;
}

size_t DataNode::size() const {
    if (!isArray() && !isObject()) return 0;
    return tree_->at(index_).count;
}

DataNode DataNode::operator[](size_t index) const {
    if (index >= size()) return {};
    // With first 2 and count 2, item 1 is the value whose index stands in children[3].
    return {tree_, tree_->children[tree_->at(index_).first + index]};
}

DataNode DataNode::find(std::string_view key) const {
    if (!isObject()) return {};
    const auto& v = tree_->at(index_);
    // A linear scan in file order. Parsing rejects repeated keys, so the first match is the only
    // one.
    for (uint32_t i = v.first, end = v.first + v.count; i < end; ++i)
        if (tree_->at(tree_->children[i]).key == key) return {tree_, tree_->children[i]};
    return {};
}

std::string_view DataNode::key() const {
    return tree_ ? std::string_view(tree_->at(index_).key) : "";
}

DataNode DataNode::Iterator::operator*() const {
    return {tree_, tree_->children[position_]};
}

DataNode::Iterator DataNode::begin() const {
    // Positions index the child list, not the values. Scalars, empty containers and absent nodes
    // give 0 for both begin() and end(), so a loop over them does nothing.
    return {tree_, size() ? tree_->at(index_).first : 0};
}

DataNode::Iterator DataNode::end() const {
    return {tree_, size() ? tree_->at(index_).first + tree_->at(index_).count : 0};
}

std::string DataNode::path() const {
    return tree_ ? tree_->path(index_) : std::string();
}

std::string DataNode::memberPath(std::string_view key) const {
    // The member need not exist, so a missing one can be named in a message. Escaping keeps a "/"
    // inside the key from reading as another level.
    return path() + "/" + detail::escapePointer(key);
}

const std::string& DataNode::file() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none = "(no document)";
    return tree_ ? tree_->file : none;
}

void DataNode::fail(std::string_view what) const {
    failAt(file(), path(), what);
}

void DataNode::failMember(std::string_view key, std::string_view what) const {
    failAt(file(), memberPath(key), what);
}

}  // namespace platform::core
