/*
 * Turns JSON text into a DataTree: one flat array of values plus one flat list of child indexes.
 * The library's event parser drives a TreeBuilder, which appends each value as it is met, so a
 * parent comes before its children and the root is value 0. A container's run in the child list is
 * written only when the container closes. The first problem makes an event return false, which
 * ends the parse; parse() then throws what the builder recorded.
 */
#include "platform/core/data_document.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/detail/data_tree.h"
#include "platform/core/text_file.h"

namespace platform::core {

namespace {

using Kind = DataNode::Kind;
using json = nlohmann::json;
using detail::kNoParent;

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
    // An integer is stored twice, so that number() works on it too. The double copy rounds beyond
    // 2^53: 9007199254740993 reads as 9007199254740992 through number() but stays exact through
    // integer().
    bool number_integer(number_integer_t v) override {
        auto& value = tree_.values[add(Kind::integer)];
        value.integer = v;
        value.number = double(v);
        return true;
    }
    // The library reports integers without a minus sign here. Up to 9223372036854775807 they are
    // kept as integers; 9223372036854775808 no longer fits a long long and becomes Kind::number,
    // so isInteger() is false for it.
    bool number_unsigned(number_unsigned_t v) override {
        if (v <= uint64_t(std::numeric_limits<long long>::max()))
            return number_integer(static_cast<long long>(v));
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
    // The name waits in key_ until add() takes it for the next value. A nested object takes its
    // own name when it starts, before its members overwrite key_.
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override {
        // Must run before close(), which drops the members from pending_. For {"a": 1, "a": 2} the
        // parse stops at "/a".
        if (uint32_t repeated = repeatedMember(); repeated != kNoParent)
            return stop(repeated, "repeated key");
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
        // value added here only gives the number a place in the tree, so that the message can
        // point at it.
        if (e.id == 406) {
            std::string shown = token.size() > 24 ? token.substr(0, 24) + "..." : token;
            return stop(add(Kind::null), "number out of range (" + shown + ")");
        }
        // The library's message names line and column; drop its "[json.exception...] " prefix.
        std::string what = e.what();
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        // A syntax error has no value to point at, so the path stays empty and the message's own
        // line and column give the place.
        errorPath_ = "";
        error_ = what;
        return false;
    }

    // The problem that stopped the parse: its JSON pointer and what was expected.
    const std::optional<std::string>& error() const { return error_; }
    const std::string& errorPath() const { return errorPath_; }

  private:
    // An array or object whose end has not been read yet.
    struct Open {
        uint32_t value;
        size_t firstPending;  // its children so far: pending_[firstPending, end)
    };

    // Appends a value and makes it the next child of the innermost open container. Returns an
    // index because a reference into values would not survive the next append.
    uint32_t add(Kind kind) {
        uint32_t index = uint32_t(tree_.values.size());
        DataTree::Value& v = tree_.values.emplace_back();
        v.kind = kind;
        if (!open_.empty()) {
            const Open& parent = open_.back();
            v.parent = parent.value;
            // Position among its siblings, counted before this value is pushed: in [10, 20] the
            // value 20 finds one pending child and gets slot 1.
            v.slot = uint32_t(pending_.size() - parent.firstPending);
            if (tree_.values[parent.value].kind == Kind::object) v.key = std::move(key_);
            pending_.push_back(index);
        }
        return index;
    }

    bool open(Kind kind) {
        uint32_t index = add(kind);
        // The container is added before the check so that the failure has a path. With 256
        // containers open, the next one fails here.
        if (open_.size() >= size_t(DataDocument::kMaxDepth))
            return stop(index, "arrays and objects nest deeper than " +
                                   std::to_string(DataDocument::kMaxDepth) + " levels");
        // add() has already pushed this container into its parent's pending children, so its own
        // children start just after it.
        open_.push_back({index, pending_.size()});
        return true;
    }

    // Moves the children of the innermost container from the end of pending_ into one contiguous
    // run of tree_.children. For [1, [2, 3]] the values are numbered 0 to 4; the inner array
    // closes first and writes 3, 4 (first 0, count 2), then the outer one writes 1, 2 (first 2,
    // count 2).
    void close() {
        const Open& o = open_.back();
        DataTree::Value& v = tree_.values[o.value];
        v.first = uint32_t(tree_.children.size());
        v.count = uint32_t(pending_.size() - o.firstPending);
        tree_.children.insert(tree_.children.end(), pending_.begin() + long(o.firstPending),
                              pending_.end());
        pending_.resize(o.firstPending);
        // Comes last because o refers to the entry removed here.
        open_.pop_back();
    }

    // The later of two members of the open object with one name, if any.
    uint32_t repeatedMember() const {
        const size_t first = open_.back().firstPending, count = pending_.size() - first;
        auto keyOf = [&](size_t i) -> const std::string& {
            return tree_.values[pending_[first + i]].key;
        };
        // Up to 16 members, comparing each pair takes at most 120 comparisons and allocates
        // nothing; larger objects are sorted to avoid quadratic time.
        if (count <= 16) {
            for (size_t i = 1; i < count; ++i)
                for (size_t j = 0; j < i; ++j)
                    if (keyOf(i) == keyOf(j)) return pending_[first + i];
            return kNoParent;
        }
        std::vector<size_t> order(count);
        for (size_t i = 0; i < count; ++i) order[i] = i;
        // Sorts positions by name, which puts equal names side by side. Stability keeps those in
        // file order, so order[i] is the later of the two.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return keyOf(a) < keyOf(b); });
        for (size_t i = 1; i < count; ++i)
            if (keyOf(order[i]) == keyOf(order[i - 1])) return pending_[first + order[i]];
        return kNoParent;
    }

    // Records the problem and returns false, so an event can return the result directly to end the
    // parse.
    bool stop(uint32_t at, std::string what) {
        errorPath_ = tree_.path(at);
        error_ = std::move(what);
        return false;
    }

    DataTree& tree_;
    std::vector<Open> open_;
    // Child indexes of all open containers, outermost container first.
    std::vector<uint32_t> pending_;
    std::string key_;
    std::optional<std::string> error_;
    std::string errorPath_;
};

}  // namespace

// These members are defined here because unique_ptr needs the complete DataTree to destroy it.
DataDocument::DataDocument() : tree_(std::make_unique<DataTree>()) {}
DataDocument::DataDocument(DataDocument&&) noexcept = default;
DataDocument& DataDocument::operator=(DataDocument&&) noexcept = default;
DataDocument::~DataDocument() = default;

DataDocument DataDocument::parse(std::string_view text, std::string file) {
    DataDocument doc;
    DataTree& tree = *doc.tree_;
    tree.file = std::move(file);
    // A rough guess of one value per 16 bytes of text; the array still grows when there are more.
    tree.values.reserve(text.size() / 16 + 1);
    TreeBuilder builder(tree);
    bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok || builder.error()) {
        failAt(tree.file, builder.errorPath(), builder.error() ? *builder.error() : "parse error");
    }
    return doc;
}

DataDocument DataDocument::read(const std::string& path, std::string file, std::string_view kind) {
    // The path is added only when it differs from the document's name, and only to read failures;
    // syntax errors from parse() carry the name alone.
    const std::string where = path == file ? std::string() : " (" + path + ")";
    std::string text;
    try {
        text = readTextFile(path, std::string(kind) + " file", kContentFileMaxBytes);
    } catch (const TextFileError& e) {
        failAt(file, "", e.problem() + where);
    }
    return parse(text, std::move(file));
}

DataNode DataDocument::root() const {
    // The tree is on the heap and keeps its address when the document is moved, so nodes taken
    // earlier follow the new owner.
    return {tree_.get(), 0};
}

const std::string& DataDocument::file() const {
    // Needs a tree, so it must not be called on a document that has been moved from.
    return tree_->file;
}

}  // namespace platform::core
