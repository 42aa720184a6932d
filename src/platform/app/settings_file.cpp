/*
 * Saves changed settings by editing the text of the player's file, so that its comments, order and
 * layout survive. SettingsFile keeps the values last read or saved as text in saved_, and a
 * setting counts as changed when its present text differs. updatedText turns the differences into
 * Change records and applies them one at a time, parsing again before each because an edit moves
 * the positions of what follows. Call read() before save(), since it sets what save() compares
 * with.
 */
#include "platform/app/settings_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/app/detail/atomic_file.h"
#include "platform/app/detail/settings_text.h"

namespace fs = std::filesystem;

namespace platform::app {
namespace {

using Descriptor = core::SettingsTable::Entry;
using Bindings = core::Bindings;
using detail::isBareKey;
using detail::parseSettings;
using detail::readSettingsFile;
using detail::tomlString;
using detail::valueText;

// Quotes one part of a key where TOML needs it; a dot inside a part therefore cannot split it.
std::string keyText(std::string_view name) {
    return isBareKey(name) ? std::string(name) : tomlString(name);
}

// Byte offset of a parser position (1-based line, 1-based column counted in code points).
size_t offsetOf(const std::string& text, const toml::source_position& where) {
    size_t at = 0;
    for (uint32_t line = 1; line < where.line && at < text.size(); ++line) {
        size_t newline = text.find('\n', at);
        if (newline == std::string::npos) return text.size();
        at = newline + 1;
    }
    // A column is one code point, so the bytes that continue a UTF-8 character (10xxxxxx) are
    // skipped with its first byte.
    for (uint32_t column = 1; column < where.column && at < text.size(); ++column) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

// Offset just past the end of the given 1-based line (after its newline, if any).
size_t afterLine(const std::string& text, uint32_t line) {
    size_t start = offsetOf(text, {line, 1});
    size_t newline = text.find('\n', start);
    return newline == std::string::npos ? text.size() : newline + 1;
}

// Returns the line without its newline. On a last line that has none, the count is huge and substr
// cuts it at the end of the text.
std::string lineAt(const std::string& text, uint32_t line) {
    size_t start = offsetOf(text, {line, 1});
    return text.substr(start, text.find('\n', start) - start);
}

// Strips '\r' as well, so lines of a file with CRLF endings compare like others.
std::string trimmedText(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t\r") - b + 1));
}

// The offset must be the start of a line or the end of the text. If the last line has no newline
// it gets one first, or the new line would be glued to it.
void insertLine(std::string& text, size_t at, const std::string& line) {
    if (at > 0 && at == text.size() && text.back() != '\n') {
        text += '\n';
        ++at;
    }
    text.insert(at, line + "\n");
}

// One value to write: the table it lies in (["input", "bindings"]), its own name, its text.
struct Change {
    // Parts of the table's path, unquoted; keyText quotes them when they are written.
    std::vector<std::string> table;
    std::string name;
    // Already TOML text, quotes included, and inserted as it is.
    std::string value;
    // Used when a new line is added; a value replaced in place keeps the comment its line has.
    // Empty for bindings.
    std::string comment;
};

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += '.';
        out += keyText(p);
    }
    return out;
}

// Returns nullptr when a part is absent or is not a table. No parts at all means the document
// itself.
const toml::table* findTable(const toml::table& document, const std::vector<std::string>& parts) {
    const toml::table* table = &document;
    for (const auto& part : parts) {
        const toml::node* next = table->get(part);
        table = next ? next->as_table() : nullptr;
        if (!table) return nullptr;
    }
    return table;
}

std::string lineFor(const Change& change, const std::string& key) {
    std::string line = key + " = " + change.value;
    if (!change.comment.empty()) line += "  # " + change.comment;
    return line;
}

// The last line holding one of the table's own values (not a sub-table's), or 0.
uint32_t lastValueLine(const toml::table& table) {
    // Lines count from 1, so 0 is free to mean none. Inline tables count as values, and the end
    // line is used because an array may span several lines.
    uint32_t last = 0;
    for (auto&& [name, node] : table) {
        const toml::table* sub = node.as_table();
        if (sub && !sub->is_inline()) continue;
        last = std::max(last, node.source().end.line);
    }
    return last;
}

// A table made only by a sub-table's header ("[input.bindings]" makes "input") has no header of
// its own: its keys must not go under the sub-table's.
bool definedByHeader(const std::string& text, const toml::table& table,
                     const std::vector<std::string>& parts) {
    const uint32_t line = table.source().begin.line;
    if (line == 0) return false;
    std::string header = trimmedText(lineAt(text, line));
    if (!header.starts_with('[') || header.starts_with("[[")) return false;
    // Cuts out what stands between the brackets, dropping a comment after them. Without a closing
    // bracket the name comes out empty.
    header = header.substr(1, header.find(']') == std::string::npos ? 0 : header.find(']') - 1);
    // TOML allows blanks inside a header: "[ input . bindings ]" must match "input.bindings".
    std::erase_if(header, [](char c) { return c == ' ' || c == '\t'; });
    return header == joined(parts);
}

// Applies one change to the text; the document is the text as parsed.
void applyChange(std::string& text, const toml::table& document, const Change& change) {
    // Tries the cases from the most to the least specific: replace an existing value, add to an
    // inline table, add below the table's header, add beside dotted keys, and last start a new
    // table. The positions come from the document, so one parse serves a single change.
    const toml::table* table = findTable(document, change.table);
    if (const toml::node* node = table ? table->get(change.name) : nullptr) {
        const size_t begin = offsetOf(text, node->source().begin);
        const size_t end = offsetOf(text, node->source().end);
        // Replaces the value's bytes alone, so a comment behind it on the line stays.
        text.replace(begin, end - begin, change.value);
        return;
    }
    const std::string ownKey = keyText(change.name);
    if (table && table->is_inline()) {
        // The region ends just past the closing brace. Stepping back over blanks puts the comma
        // right behind the last value: { R = "a" } becomes { R = "a", F = "b" }.
        size_t close = offsetOf(text, table->source().end) - 1;
        while (close > 0 && (text[close - 1] == ' ' || text[close - 1] == '\t')) --close;
        const std::string item = ownKey + " = " + change.value;
        text.insert(close, table->empty() ? " " + item + " " : ", " + item);
        return;
    }
    if (table && definedByHeader(text, *table, change.table)) {
        // A header with no values under it gives 0 for the last value, so the new line goes right
        // below the header.
        const uint32_t after = std::max(lastValueLine(*table), table->source().begin.line);
        insertLine(text, afterLine(text, after), lineFor(change, ownKey));
        return;
    }
    if (table && lastValueLine(*table) > 0) {
        // Dotted keys ("input.invert_look = true"): a sibling written the same way.
        const uint32_t after = lastValueLine(*table);
        std::string sibling = lineAt(text, after);
        sibling = trimmedText(sibling.substr(0, sibling.find('=')));
        // Copies the sibling's prefix: beside "input.invert_look" a new key gets "input." in
        // front. A sibling without a dot gives no prefix.
        const size_t dot = sibling.rfind('.');
        const std::string prefix = dot == std::string::npos ? "" : sibling.substr(0, dot + 1);
        insertLine(text, afterLine(text, after), lineFor(change, prefix + ownKey));
        return;
    }
    // The new table goes to the end, because lines after a header belong to it and one placed
    // earlier would take over the keys below. TOML allows [input] after [input.bindings], so a
    // table known just through its sub-table can get its header here.
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (!text.empty()) text += '\n';
    text += '[';
    text += joined(change.table);
    text += "]\n";
    text += lineFor(change, ownKey);
    text += '\n';
}

// "input.bindings" gives "input" and "bindings". The part after the last dot is added behind the
// loop, so a key without dots gives one part.
std::vector<std::string> splitKey(std::string_view key) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot; (dot = key.find('.', start)) != std::string_view::npos; start = dot + 1)
        parts.emplace_back(key.substr(start, dot - start));
    parts.emplace_back(key.substr(start));
    return parts;
}

}  // namespace

SettingsFile::SettingsFile(const core::SettingsTable& table, std::string path)
    : table_(table), path_(std::move(path)) {}

// The snapshot is taken after the read, so values from the file and untouched defaults both count
// as saved. If the read throws, saved_ keeps its old content.
void SettingsFile::read(bool explicitPath) {
    readSettings(table_, path_, explicitPath);
    saved_ = valuesInForce();
}

// Gives each binding its own entry, such as "input.bindings.R", so that one rebound key does not
// mark the others as changed.
std::map<std::string, std::string> SettingsFile::valuesInForce() const {
    std::map<std::string, std::string> values;
    for (const Descriptor& setting : table_.entries()) {
        if (auto* bindings = std::get_if<Bindings*>(&setting.value)) {
            for (const auto& [name, control] : **bindings)
                values.emplace(setting.key + "." + name, tomlString(control));
        } else {
            values[setting.key] = valueText(setting.value);
        }
    }
    return values;
}

bool SettingsFile::hasChanges() const {
    return valuesInForce() != saved_;
}

std::string SettingsFile::updatedText(const std::string& original) const {
    const std::map<std::string, std::string> now = valuesInForce();
    // A key missing from the snapshot, such as a newly bound input, counts as changed.
    auto changed = [&](const std::string& key) {
        auto was = saved_.find(key);
        return was == saved_.end() || was->second != now.at(key);
    };
    std::vector<Change> changes;
    for (const Descriptor& setting : table_.entries()) {
        std::vector<std::string> parts = splitKey(setting.key);
        if (auto* bindings = std::get_if<Bindings*>(&setting.value)) {
            // For bindings the whole setting key names the table and the input is the name inside
            // it.
            for (const auto& [name, control] : **bindings)
                if (changed(setting.key + "." + name))
                    changes.push_back({parts, name, tomlString(control), ""});
            continue;
        }
        if (!changed(setting.key)) continue;
        // For other settings the last part is the name: "input.invert_look" becomes invert_look in
        // table input.
        std::string name = parts.back();
        parts.pop_back();
        changes.push_back({parts, name, now.at(setting.key), setting.comment});
    }
    std::string text = original;
    // Parsing again also lets a change find a table that the one before it added, so both share
    // one header.
    for (const Change& change : changes) {
        const toml::table document = parseSettings(path_, text);
        applyChange(text, document, change);
    }
    // The loop parses before each change, so the result of the last one is still untested. A
    // failure here throws before save() has written to the file.
    try {
        (void)toml::parse(text, path_);
    } catch (const toml::parse_error& error) {
        throw SettingsError(path_ +
                            ": cannot save the settings: the edited text would not read back (" +
                            std::string(error.description()) + ")");
    }
    return text;
}

void SettingsFile::save() {
    if (!hasChanges()) return;
    std::error_code ec;
    std::string text;
    // Reads the file afresh, so lines the player edited since read() are kept. With no file the
    // text starts empty and the new file holds just the changed settings.
    if (fs::exists(path_, ec)) {
        std::optional<std::string> current = readSettingsFile(path_, true);
        text = current.value_or("");
    }
    const std::string error = detail::replaceFileAtomically(path_, updatedText(text));
    if (!error.empty()) throw SettingsError(error);
    // Reached after a successful write alone; after a failed one hasChanges() stays true and
    // save() can be tried again.
    saved_ = valuesInForce();
}

}  // namespace platform::app
