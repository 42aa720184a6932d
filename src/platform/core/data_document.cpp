/*
 * Turns JSON text into one flat vector of values and hands out small index handles into it. During
 * the parse, TreeBuilder appends a value for each event and keeps the indices of unfinished
 * containers' children on a shared stack; closing a container moves its indices into one
 * contiguous run. Reading goes through DataNode, which looks its index up in the tree, or through
 * DataObject, which also records the keys it was asked for, so rejectUnknown() belongs after the
 * last read. Failures from either stage meet in failAt(), which throws with the file and the JSON
 * pointer.
 */
#include "platform/core/data_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platform::core {

namespace {

// Marks the root's missing parent, and in repeatedMember() the answer "none". Zero could not
// serve, being the root's own index.
constexpr uint32_t kNoParent = std::numeric_limits<uint32_t>::max();

// Escapes a key for use in a JSON pointer: "a/b~c" becomes "a~1b~0c". Working one character at a
// time keeps the '~' of a fresh "~1" from being escaped again.
std::string escapePointer(std::string_view key) {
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

// %g keeps six significant digits, so a bound of 1234567 reads 1.23457e+06 in a message.
std::string formatNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A max of HUGE_VAL means no upper bound: (0, HUGE_VAL) reads "a number >= 0", (0, 1) reads "a
// number from 0 to 1".
std::string rangeText(double min, double max) {
    if (max == HUGE_VAL) return "a number >= " + formatNumber(min);
    return "a number from " + formatNumber(min) + " to " + formatNumber(max);
}

}  // namespace

// The parsed values in one flat list, so that a node is an index, the tree is freed without
// recursion, and a value knows its parent for the path in a message.
struct DataTree {
    struct Value {
        std::string text;  // a string's value
        std::string key;   // the member's name, for a member of an object
        // Set for both numeric kinds, so number() needs no conversion; the integer field below is
        // set for Kind::integer only.
        double number = 0;
        long long integer = 0;
        uint32_t parent = kNoParent;
        uint32_t slot = 0;   // position in the parent
        uint32_t first = 0;  // an array's items or an object's members: children[first, +count)
        uint32_t count = 0;
        DataNode::Kind kind = DataNode::Kind::null;
        bool boolean = false;
    };

    std::string file;
    std::vector<Value> values;
    // One run of value indices per closed container. Inner containers close first, so their runs
    // stand before their parent's.
    std::vector<uint32_t> children;

    const Value& at(uint32_t i) const { return values[i]; }

    // Climbs the parent links, then writes the steps in reverse; the root gives "". It uses only
    // parent, slot and key, which add() sets at once, so it also works for values whose container
    // is still open.
    std::string path(uint32_t i) const {
        std::vector<uint32_t> chain;
        for (uint32_t v = i; values[v].parent != kNoParent; v = values[v].parent) chain.push_back(v);
        std::string out;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Value& v = values[*it];
            out += '/';
            if (values[v.parent].kind == DataNode::Kind::object)
                out += escapePointer(v.key);
            else
                out += std::to_string(v.slot);
        }
        return out;
    }
};

namespace {

using Kind = DataNode::Kind;
using json = nlohmann::json;

// Builds a DataTree from the library's parse events. A problem found on the way (a repeated
// key, nesting too deep, a number out of range, bad syntax) stops the parse with its place.
class TreeBuilder : public nlohmann::json_sax<json> {
public:
    explicit TreeBuilder(DataTree& tree) : tree_(tree) {}

    bool null() override {
        add(Kind::null);
        return true;
    }
    bool boolean(bool v) override {
        tree_.values[add(Kind::boolean)].boolean = v;
        return true;
    }
    bool number_integer(number_integer_t v) override {
        // The reference is taken after add() has grown the vector; a further add() could move the
        // values and leave it dangling.
        auto& value = tree_.values[add(Kind::integer)];
        value.integer = v;
        value.number = double(v);
        return true;
    }
    bool number_unsigned(number_unsigned_t v) override {
        // The library reports non-negative integers here, so a plain 5 takes this way to
        // number_integer(). Above 9223372036854775807 the value is kept as a double of
        // Kind::number, and integer() then refuses it.
        if (v <= uint64_t(std::numeric_limits<long long>::max())) return number_integer(static_cast<long long>(v));
        tree_.values[add(Kind::number)].number = double(v);
        return true;
    }
    bool number_float(number_float_t v, const string_t&) override {
        tree_.values[add(Kind::number)].number = v;
        return true;
    }
    bool string(string_t& v) override {
        tree_.values[add(Kind::string)].text = std::move(v);
        return true;
    }
    bool binary(binary_t&) override { return stop(add(Kind::null), "expected JSON text"); }
    bool start_object(std::size_t) override { return open(Kind::object); }
    bool key(string_t& k) override {
        // Held until the value's own event arrives, when add() moves it into the new member.
        key_ = std::move(k);
        return true;
    }
    bool end_object() override {
        // Must run before close(), which takes the members off pending_ and the object off open_.
        if (uint32_t repeated = repeatedMember(); repeated != kNoParent) return stop(repeated, "repeated key");
        close();
        return true;
    }
    bool start_array(std::size_t) override { return open(Kind::array); }
    bool end_array() override {
        close();
        return true;
    }
    bool parse_error(std::size_t, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        // 406 is the library's id for a number too large for a double, such as 1e999. The null
        // value is added only to give the failure a slot or key, so that its path names the number
        // itself.
        if (e.id == 406) {
            std::string shown = token.size() > 24 ? token.substr(0, 24) + "..." : token;
            return stop(add(Kind::null), "number out of range (" + shown + ")");
        }
        // The library's message names line and column; drop its "[json.exception...] " prefix.
        std::string what = e.what();
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        // A syntax error is laid to the whole document, which failAt() shows as "/"; the place is
        // in the message.
        errorPath_ = "";
        error_ = what;
        return false;
    }

    // The problem that stopped the parse: its JSON pointer and what was expected.
    const std::optional<std::string>& error() const { return error_; }
    const std::string& errorPath() const { return errorPath_; }

private:
    struct Open {
        uint32_t value;
        size_t firstPending;  // its children so far: pending_[firstPending, end)
    };

    // Appends a value and links it to the innermost open container. Its slot is the number of
    // siblings already waiting, so the first child gets 0. With nothing open the value is the root
    // and keeps kNoParent.
    uint32_t add(Kind kind) {
        uint32_t index = uint32_t(tree_.values.size());
        DataTree::Value& v = tree_.values.emplace_back();
        v.kind = kind;
        if (!open_.empty()) {
            const Open& parent = open_.back();
            v.parent = parent.value;
            v.slot = uint32_t(pending_.size() - parent.firstPending);
            if (tree_.values[parent.value].kind == Kind::object) v.key = std::move(key_);
            pending_.push_back(index);
        }
        return index;
    }

    bool open(Kind kind) {
        uint32_t index = add(kind);
        // Tested after add(), so that the message can name the container that went too deep. With
        // 256 already open, the 257th fails.
        if (open_.size() >= size_t(DataDocument::kMaxDepth))
            return stop(index, "arrays and objects nest deeper than " +
                                   std::to_string(DataDocument::kMaxDepth) + " levels");
        // The size is read after add() has pushed this container's own index, which belongs to its
        // parent's run and so stays below firstPending.
        open_.push_back({index, pending_.size()});
        return true;
    }

    // Moves the innermost container's children from pending_ to a run in children. For
    // {"a":[1,2],"b":3} the values are 0 object, 1 array, 2 and 3 its items, 4 the last number.
    // The array closes first with first 0, count 2; the object follows with first 2, count 2;
    // children ends as 2, 3, 1, 4.
    void close() {
        const Open& o = open_.back();
        DataTree::Value& v = tree_.values[o.value];
        v.first = uint32_t(tree_.children.size());
        v.count = uint32_t(pending_.size() - o.firstPending);
        tree_.children.insert(tree_.children.end(), pending_.begin() + long(o.firstPending), pending_.end());
        pending_.resize(o.firstPending);
        open_.pop_back();
    }

    // The later of two members of the open object with one name, if any.
    uint32_t repeatedMember() const {
        const size_t first = open_.back().firstPending, count = pending_.size() - first;
        auto keyOf = [&](size_t i) -> const std::string& { return tree_.values[pending_[first + i]].key; };
        // Up to 16 members, comparing every pair takes at most 120 comparisons and allocates
        // nothing. Larger objects are sorted instead, so the cost does not grow with the square of
        // the count.
        if (count <= 16) {
            for (size_t i = 1; i < count; ++i)
                for (size_t j = 0; j < i; ++j)
                    if (keyOf(i) == keyOf(j)) return pending_[first + i];
            return kNoParent;
        }
        std::vector<size_t> order(count);
        for (size_t i = 0; i < count; ++i) order[i] = i;
        // Stable, so equal names stay in file order and the second of a pair is the later one in
        // the file. With several repeated names, the first in name order is reported.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keyOf(a) < keyOf(b); });
        for (size_t i = 1; i < count; ++i)
            if (keyOf(order[i]) == keyOf(order[i - 1])) return pending_[first + order[i]];
        return kNoParent;
    }

    // Builds the path at once, while the tree is at hand. Returning false from an event makes the
    // library end the parse.
    bool stop(uint32_t at, std::string what) {
        errorPath_ = tree_.path(at);
        error_ = std::move(what);
        return false;
    }

    DataTree& tree_;
    std::vector<Open> open_;
    // A stack shared by all open containers: each one's children follow those its parent has so
    // far.
    std::vector<uint32_t> pending_;
    std::string key_;
    std::optional<std::string> error_;
    std::string errorPath_;
};

}  // namespace

void failAt(std::string_view file, std::string_view pointer, std::string_view what) {
    std::string message;
    // The 5 covers two ": " separators and the "/" that stands in for an empty pointer.
    message.reserve(file.size() + pointer.size() + what.size() + 5);
    message.append(file).append(": ").append(pointer.empty() ? "/" : pointer).append(": ").append(what);
    throw DataError(message);
}

// --- DataNode ---

Kind DataNode::kind() const { return tree_ ? tree_->at(index_).kind : Kind::null; }

std::string_view DataNode::kindName() const {
    switch (kind()) {
        case Kind::null: return "null";
        case Kind::boolean: return "a boolean";
        case Kind::integer: return "an integer";
        case Kind::number: return "a number";
        case Kind::string: return "a string";
        case Kind::array: return "an array";
        case Kind::object: return "an object";
    }
    return "a value";
}

// The kind is checked before the tree is touched, and fail() does not return. A default node
// counts as null, so it fails too: "(no document): /: expected true or false, found null".
bool DataNode::boolean() const {
    if (!isBoolean()) fail("expected true or false, found " + std::string(kindName()));
    return tree_->at(index_).boolean;
}

// Accepts integers as well; beyond 2^53 in size they may come back rounded, where integer() stays
// exact.
double DataNode::number() const {
    if (!isNumber()) fail("expected a number, found " + std::string(kindName()));
    return tree_->at(index_).number;
}

long long DataNode::integer() const {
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
    // size() is 0 for a default node or a plain value, so this one test also guards the tree
    // access below.
    if (index >= size()) return {};
    return {tree_, tree_->children[tree_->at(index_).first + index]};
}

DataNode DataNode::find(std::string_view key) const {
    if (!isObject()) return {};
    const auto& v = tree_->at(index_);
    // A linear scan. Names in a parsed object are unique, so the first match is the only one.
    for (uint32_t i = v.first, end = v.first + v.count; i < end; ++i)
        if (tree_->at(tree_->children[i]).key == key) return {tree_, tree_->children[i]};
    return {};
}

std::string_view DataNode::key() const { return tree_ ? std::string_view(tree_->at(index_).key) : ""; }

// position_ counts along children, not values, so it takes one more lookup to reach the value.
DataNode DataNode::Iterator::operator*() const { return {tree_, tree_->children[position_]}; }

DataNode::Iterator DataNode::begin() const {
    // With nothing to visit, begin() and end() both give 0, so a loop over a default node or a
    // plain value ends before it reads the tree.
    return {tree_, size() ? tree_->at(index_).first : 0};
}

DataNode::Iterator DataNode::end() const {
    return {tree_, size() ? tree_->at(index_).first + tree_->at(index_).count : 0};
}

std::string DataNode::path() const { return tree_ ? tree_->path(index_) : std::string(); }

// Does not look the member up, so a message can point at a key that is absent.
std::string DataNode::memberPath(std::string_view key) const { return path() + "/" + escapePointer(key); }

const std::string& DataNode::file() const {
    static const std::string none = "(no document)";
    return tree_ ? tree_->file : none;
}

// A node without children passes. Array items have the name "", so they fail unless "" is allowed.
void DataNode::checkKeys(std::initializer_list<std::string_view> allowed) const {
    for (DataNode member : *this)
        if (std::find(allowed.begin(), allowed.end(), member.key()) == allowed.end())
            member.fail("unknown key");
}

void DataNode::fail(std::string_view what) const { failAt(file(), path(), what); }

void DataNode::failMember(std::string_view key, std::string_view what) const {
    failAt(file(), memberPath(key), what);
}

// --- DataDocument ---

DataDocument::DataDocument() : tree_(std::make_unique<DataTree>()) {}
// These are defaulted here because unique_ptr needs the complete DataTree to delete it. A move
// hands over the same heap tree, so nodes taken earlier stay valid as long as the new owner keeps
// it.
DataDocument::DataDocument(DataDocument&&) noexcept = default;
DataDocument& DataDocument::operator=(DataDocument&&) noexcept = default;
DataDocument::~DataDocument() = default;

DataDocument DataDocument::parse(std::string_view text, std::string file) {
    DataDocument doc;
    DataTree& tree = *doc.tree_;
    tree.file = std::move(file);
    // A guess of one value per 16 bytes of text, to save regrowth; the vector still grows when
    // there are more.
    tree.values.reserve(text.size() / 16 + 1);
    TreeBuilder builder(tree);
    // Strict by default: anything but white space after the root value is a syntax error.
    bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok || builder.error()) {
        failAt(tree.file, builder.errorPath(), builder.error() ? *builder.error() : "parse error");
    }
    return doc;
}

DataDocument DataDocument::read(const std::string& path, std::string file, std::string_view kind) {
    // Adds the real path only when it differs from the name shown: path "data/a.json" with file
    // "a.json" appends " (data/a.json)".
    std::string where = path == file ? std::string() : " (" + path + ")";
    std::error_code ec;
    // Asked first because some systems let a folder be opened as a file. The error_code form does
    // not throw, and a missing path falls through to the open below.
    if (std::filesystem::is_directory(path, ec))
        failAt(file, "", "is a folder, not a " + std::string(kind) + " file" + where);
    std::ifstream in(path, std::ios::binary);
    if (!in) failAt(file, "", "cannot read the " + std::string(kind) + " file" + where);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) failAt(file, "", "cannot read the " + std::string(kind) + " file" + where);
    // The text lives only for this call, which is enough: the tree keeps its own strings. An empty
    // file ends here too, as a syntax error.
    return parse(text.str(), std::move(file));
}

// The first parse event adds the root, so it has index 0.
DataNode DataDocument::root() const { return {tree_.get(), 0}; }

const std::string& DataDocument::file() const { return tree_->file; }

// --- DataObject ---

DataObject::DataObject(DataNode node) : node_(node) {
    if (!node_.isObject()) node_.fail("expected an object, found " + std::string(node_.kindName()));
    // One flag per member, in iteration order; ask() and rejectUnknown() both count positions this
    // way.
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
    // Only a missing key fails: a member written as null is a real node and is returned.
    if (!v) fail(key, "is required");
    return v;
}

DataNode DataObject::optionalMember(std::string_view key) { return ask(key); }

double DataObject::number(std::string_view key, std::optional<double> fallback, double min,
                          double max) {
    DataNode v = ask(key);
    if (!v) {
        if (!fallback) fail(key, "expected " + rangeText(min, max) + " (it is required)");
        // The fallback is returned unchecked, so it may lie outside [min, max].
        return *fallback;
    }
    if (!v.isNumber()) fail(key, "expected " + rangeText(min, max));
    double d = v.number();
    // Both bounds are inclusive. Infinity would pass a max of HUGE_VAL and NaN would pass both
    // comparisons, hence the separate isfinite test.
    if (!std::isfinite(d) || d < min || d > max) fail(key, "expected " + rangeText(min, max));
    return d;
}

std::optional<double> DataObject::optionalNumber(std::string_view key, double min, double max) {
    // has() sets no asked flag, but an absent key has none to set; a present one is marked by
    // number().
    if (!has(key)) return std::nullopt;
    return number(key, std::nullopt, min, max);
}

long long DataObject::integer(std::string_view key, long long fallback, long long min,
                              long long max) {
    DataNode v = ask(key);
    if (!v) return fallback;
    // The kind decides, not the value: 3.0 is parsed as Kind::number and fails here.
    if (!v.isInteger() || v.integer() < min || v.integer() > max)
        fail(key, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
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
    // Reads the first choice, so the list must not be empty.
    if (!v) return std::string(*choices.begin());
    if (v.isString() && std::find(choices.begin(), choices.end(), v.text()) != choices.end())
        return v.text();
    std::string expected = "expected one of";
    for (auto c : choices) expected += std::string(" \"") + std::string(c) + "\"";
    fail(key, expected);
}

void DataObject::rejectUnknown() const {
    size_t i = 0;
    for (DataNode member : node_) {
        // Stops at the first unasked member in file order. A key tested only with has() was never
        // marked and fails here.
        if (!asked_[i]) member.fail("unknown key");
        ++i;
    }
}

void DataObject::fail(std::string_view key, std::string_view what) const { node_.failMember(key, what); }

}  // namespace platform::core
