/*
 * Loads a TOML settings file into the variables the settings table points at, prints those
 * settings as TOML, and writes later changes back into the player's own text. Reading parses the
 * whole text, then walks it key by key, checking a value before storing it and throwing
 * SettingsError at the first problem. Saving compares the values in force, as TOML text, with the
 * snapshot kept by the last read or save, and edits just the keys that differ, at the positions
 * the parser reports. A SettingsFile should be read before it is saved: with an empty snapshot
 * every setting counts as changed.
 */
#include "platform/app/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>

#include "platform/app/detail/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/user_folders.h"

namespace fs = std::filesystem;

namespace platform::app {
namespace {

using Table = core::SettingsTable;
using Descriptor = Table::Entry;
using Range = Table::Range;
using Target = Table::Value;
using Bindings = core::Bindings;

[[noreturn]] void fail(const std::string& file, const toml::source_region& where,
                       std::string_view what) {
    std::string line = file + ":" + std::to_string(where.begin.line) + ":" +
                       std::to_string(where.begin.column) + ": " + std::string(what);
    // Keys and parser descriptions can hold newlines; flattening them keeps the promise of a
    // one-line message.
    std::replace(line.begin(), line.end(), '\n', ' ');
    throw SettingsError(line);
}

std::string_view typeName(toml::node_type type) {
    switch (type) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a floating-point number";
        case toml::node_type::boolean:
            return "a boolean";
        case toml::node_type::date:
            return "a date";
        case toml::node_type::time:
            return "a time";
        case toml::node_type::date_time:
            return "a date-time";
        case toml::node_type::none:
            break;
    }
    return "nothing";
}

// Being noreturn, it lets the readers below use the node pointer straight after their null check.
[[noreturn]] void failType(const std::string& file, std::string_view key, const toml::node& node,
                           std::string_view expected) {
    fail(file, node.source(),
         std::string(key) + ": expected " + std::string(expected) + ", found " +
             std::string(typeName(node.type())));
}

// Gives the fewest digits that read back as the same double, so 0.1 prints as "0.1". The longest
// such text is 24 characters, so the buffer cannot overflow and the error code is not looked at.
std::string shortest(double number) {
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), number).ptr;
    return std::string(text, end);
}

// Overload for integers, so that checkRange can format its number the same way for both types.
std::string shortest(int64_t number) {
    return std::to_string(number);
}

template <typename Number>
Number checkRange(const std::string& file, const Descriptor& setting, const toml::node& node,
                  Number value, Range range) {
    // Written so that NaN fails too.
    if (!(value >= range.min && value <= range.max)) {
        fail(file, node.source(),
             std::string(setting.key) + ": " + shortest(value) + " is out of range, expected " +
                 shortest(Number(range.min)) + ".." + shortest(Number(range.max)));
    }
    return value;
}

// The check runs on the 64-bit value, before the cast: with no range declared, 3000000000 is
// reported as out of range instead of wrapping to some other int.
int readInteger(const std::string& file, const Descriptor& setting, const toml::node& node) {
    const auto* integer = node.as_integer();
    if (!integer) failType(file, setting.key, node, "an integer");
    const Range range = setting.range.value_or(Range{INT_MIN, INT_MAX});
    return static_cast<int>(checkRange<int64_t>(file, setting, node, integer->get(), range));
}

// An integer is accepted where a real is wanted, so a player may write 1 for 1.0. The reverse does
// not hold: readInteger refuses 1.0.
double readReal(const std::string& file, const Descriptor& setting, const toml::node& node) {
    std::optional<double> value;
    if (const auto* real = node.as_floating_point()) value = real->get();
    if (const auto* integer = node.as_integer()) value = static_cast<double>(integer->get());
    if (!value) failType(file, setting.key, node, "a number");
    if (!setting.range) return *value;
    return checkRange<double>(file, setting, node, *value, *setting.range);
}

bool readBoolean(const std::string& file, const Descriptor& setting, const toml::node& node) {
    const auto* boolean = node.as_boolean();
    if (!boolean) failType(file, setting.key, node, "a boolean");
    return boolean->get();
}

std::string readString(const std::string& file, std::string_view key, const toml::node& node) {
    const auto* text = node.as_string();
    if (!text) failType(file, key, node, "a string");
    return text->get();
}

// Declared early because readChoice quotes the offending text in its messages.
std::string tomlString(std::string_view text);

std::string readChoice(const std::string& file, const Descriptor& setting, const toml::node& node) {
    std::string text = readString(file, setting.key, node);
    // The predicate and the list of choices are independent: a setting with both must pass both,
    // and one with neither takes any string.
    if (setting.accepts && !setting.accepts(text))
        fail(file, node.source(),
             std::string(setting.key) + ": " + tomlString(text) + " is not " + setting.expected);
    const auto& choices = setting.choices;
    if (choices.empty() || std::find(choices.begin(), choices.end(), text) != choices.end())
        return text;
    std::string expected;
    for (const auto& c : choices) expected += (expected.empty() ? "" : ", ") + tomlString(c);
    fail(file, node.source(),
         std::string(setting.key) + ": " + tomlString(text) + " is not one of " + expected);
}

// Overrides binding by binding instead of replacing the list. An input the file names gets the new
// control and keeps its place, a new input goes to the end, and defaults the file leaves out stay
// bound.
void mergeBindings(const std::string& file, const Descriptor& setting, const toml::node& node,
                   Bindings& bindings) {
    const toml::table* table = node.as_table();
    if (!table) failType(file, setting.key, node, "a table");
    for (auto&& [name, value] : *table) {
        // The full key, such as "input.bindings.R", is built so that a type error names the exact
        // binding.
        const std::string key = std::string(setting.key) + "." + std::string(name.str());
        std::string control = readString(file, key, value);
        // A plain copy: older clangs cannot capture a structured binding.
        const std::string_view input = name.str();
        auto same = [input](const auto& binding) { return binding.first == input; };
        auto existing = std::find_if(bindings.begin(), bindings.end(), same);
        if (existing != bindings.end()) {
            existing->second = std::move(control);
        } else {
            bindings.emplace_back(std::string(name.str()), std::move(control));
        }
    }
}

// The target's pointer type picks the reader; a variant holds one alternative, so one branch at
// most runs. The reader throws before the assignment, so a rejected value leaves the old one in
// place.
void apply(const std::string& file, const Descriptor& setting, const toml::node& node) {
    const Target& target = setting.value;
    if (auto* number = std::get_if<int*>(&target)) **number = readInteger(file, setting, node);
    if (auto* real = std::get_if<double*>(&target)) **real = readReal(file, setting, node);
    if (auto* flag = std::get_if<bool*>(&target)) **flag = readBoolean(file, setting, node);
    if (auto* text = std::get_if<std::string*>(&target))
        **text = readChoice(file, setting, node);
    if (auto* bindings = std::get_if<Bindings*>(&target)) {
        mergeBindings(file, setting, node, **bindings);
    }
}

void applyTable(const std::string& file, const Table& settings, const toml::key& name,
                const toml::node& node) {
    // Both unknown names are reported at the key's own position, whereas a wrong type is reported
    // at the value's.
    if (!settings.hasTable(name.str())) {
        fail(file, name.source(), "unknown settings table " + std::string(name.str()));
    }
    const toml::table* table = node.as_table();
    if (!table) failType(file, name.str(), node, "a table");
    for (auto&& [itemName, item] : *table) {
        const std::string key = std::string(name.str()) + "." + std::string(itemName.str());
        const Descriptor* setting = settings.find(key);
        if (!setting) fail(file, itemName.source(), "unknown setting " + key);
        apply(file, *setting, item);
    }
}

// The file's text, or nothing when an implicit file is absent.
std::optional<std::string> readSettingsFile(const std::string& path, bool explicitPath) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
        if (explicitPath) throw SettingsError(path + ": no such settings file");
        log::debug("no settings file at " + path + "; using the defaults");
        return std::nullopt;
    }
    if (fs::is_directory(status)) throw SettingsError(path + ": is a folder, not a settings file");
    // Binary mode hands over the bytes as they are, carriage returns included, since the byte
    // offsets used when editing count on the exact text.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SettingsError(path + ": cannot read the settings file: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

toml::table parseSettings(const std::string& path, const std::string& text) {
    try {
        return toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        fail(path, error.source(), error.description());
    }
}

std::string tomlString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Bare keys may hold just ASCII letters, digits, '_' and '-'; other names, the empty one included,
// have to be quoted to parse.
bool isBareKey(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// TOML wants a fraction or exponent to read a number back as a float.
std::string realText(double value) {
    std::string text = shortest(value);
    // So 2 becomes "2.0", while "0.5" and "1e+06" stay as they are. The 'n' catches "inf" and
    // "nan", which TOML takes as floats without a fraction.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// Builds an inline table, such as { R = "x", "a b" = "y" }. The size test spots the first item, as
// the text is then just the brace; an empty list gives "{ }".
std::string bindingsText(const Bindings& bindings) {
    std::string text = "{";
    for (const auto& [name, control] : bindings) {
        text += text.size() > 1 ? ", " : " ";
        text += (isBareKey(name) ? name : tomlString(name)) + " = " + tomlString(control);
    }
    return text + " }";
}

// This text serves both the printed listing and the comparison that detects changes, so equal
// values must always format alike. The last line relies on Bindings being the one alternative
// left.
std::string valueText(const Target& target) {
    if (auto* number = std::get_if<int*>(&target)) return std::to_string(**number);
    if (auto* real = std::get_if<double*>(&target)) return realText(**real);
    if (auto* flag = std::get_if<bool*>(&target)) return **flag ? "true" : "false";
    if (auto* text = std::get_if<std::string*>(&target)) return tomlString(**text);
    return bindingsText(*std::get<Bindings*>(target));
}

std::string rangeText(const Descriptor& setting, const Target& target) {
    // Choices win over a range when a setting has both.
    if (!setting.choices.empty()) {
        std::string text;
        for (const auto& c : setting.choices) text += (text.empty() ? "" : " | ") + c;
        return " (" + text + ")";
    }
    if (!setting.range) return "";
    // Integer bounds go through int64_t to print in full: as a double, 1000000 would come out as
    // "1e+06".
    if (std::holds_alternative<int*>(target)) {
        return " (" + shortest(int64_t(setting.range->min)) + ".." +
               shortest(int64_t(setting.range->max)) + ")";
    }
    return " (" + shortest(setting.range->min) + ".." + shortest(setting.range->max) + ")";
}

// --- Editing the player's text in place ---

std::string keyText(std::string_view name) { return isBareKey(name) ? std::string(name) : tomlString(name); }

// Byte offset of a parser position (1-based line, 1-based column counted in code points).
size_t offsetOf(const std::string& text, const toml::source_position& where) {
    size_t at = 0;
    for (uint32_t line = 1; line < where.line && at < text.size(); ++line) {
        size_t newline = text.find('\n', at);
        if (newline == std::string::npos) return text.size();
        at = newline + 1;
    }
    for (uint32_t column = 1; column < where.column && at < text.size(); ++column) {
        // A step covers one whole UTF-8 character: after the lead byte, the loop below passes its
        // continuation bytes (10xxxxxx). Counting bytes instead would cut into a value that
        // follows accented letters.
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

std::string lineAt(const std::string& text, uint32_t line) {
    size_t start = offsetOf(text, {line, 1});
    return text.substr(start, text.find('\n', start) - start);
}

// Strips '\r' too, so lines of a file with Windows line endings compare cleanly.
std::string trimmedText(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t\r") - b + 1));
}

void insertLine(std::string& text, size_t at, const std::string& line) {
    // When the last line has no newline, one is added first, or the new line would be glued to it.
    // The test on the offset comes first because back() on an empty string is undefined.
    if (at > 0 && at == text.size() && text.back() != '\n') {
        text += '\n';
        ++at;
    }
    text.insert(at, line + "\n");
}

// One value to write: the table it lies in (["input", "bindings"]), its own name, its text.
struct Change {
    // For a plain setting "a.b.c" this is ["a", "b"] and the name is "c"; for a binding it is the
    // whole setting key and the name is the input.
    std::vector<std::string> table;
    std::string name;
    // Already TOML text, quotes included, so it is pasted in unchanged.
    std::string value;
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

// Returns null when a part is missing or is not a table. The result points into the document and
// lives no longer than it.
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
    uint32_t last = 0;
    for (auto&& [name, node] : table) {
        const toml::table* sub = node.as_table();
        // An inline table sits on its key's line like any value, so it counts; other sub-tables
        // have lines of their own and would push the insertion point into their section.
        if (sub && !sub->is_inline()) continue;
        // The end line is used so that a value spread over several lines, such as an array, is
        // passed as a whole.
        last = std::max(last, node.source().end.line);
    }
    return last;
}

bool definedByHeader(const std::string& text, const toml::table& table) {
    const uint32_t line = table.source().begin.line;
    return line > 0 && trimmedText(lineAt(text, line)).starts_with('[');
}

// Applies one change to the text; the document is the text as parsed.
void applyChange(std::string& text, const toml::table& document, const Change& change) {
    const toml::table* table = findTable(document, change.table);
    // A key already in the text has just its value's span replaced, so its spacing and trailing
    // comment survive. The lookup uses the parsed structure, so it works for sections, dotted keys
    // and inline tables alike.
    if (const toml::node* node = table ? table->get(change.name) : nullptr) {
        const size_t begin = offsetOf(text, node->source().begin);
        const size_t end = offsetOf(text, node->source().end);
        text.replace(begin, end - begin, change.value);
        return;
    }
    const std::string ownKey = keyText(change.name);
    if (table && table->is_inline()) {
        // The region ends just past the closing brace, so one less is the brace itself. Stepping
        // back over blanks puts the comma right after the last item: { a = 1 } becomes { a = 1, b
        // = 2 }.
        size_t close = offsetOf(text, table->source().end) - 1;
        while (close > 0 && (text[close - 1] == ' ' || text[close - 1] == '\t')) --close;
        // The description is left out here, because a '#' would comment out the closing brace.
        const std::string item = ownKey + " = " + change.value;
        text.insert(close, table->empty() ? " " + item + " " : ", " + item);
        return;
    }
    if (table && definedByHeader(text, *table)) {
        const uint32_t after = std::max(lastValueLine(*table), table->source().begin.line);
        insertLine(text, afterLine(text, after), lineFor(change, ownKey));
        return;
    }
    if (table && lastValueLine(*table) > 0) {
        // Dotted keys ("input.invert_look = true"): a sibling written the same way.
        const uint32_t after = lastValueLine(*table);
        std::string sibling = lineAt(text, after);
        // Copies the sibling's way of naming the table: "input.invert_look" gives the prefix
        // "input.", and a key without a dot gives none.
        sibling = trimmedText(sibling.substr(0, sibling.find('=')));
        const size_t dot = sibling.rfind('.');
        const std::string prefix = dot == std::string::npos ? "" : sibling.substr(0, dot + 1);
        insertLine(text, afterLine(text, after), lineFor(change, prefix + ownKey));
        return;
    }
    // The table has no place in the text yet, so a new section is added at the end, after a blank
    // line unless the text is empty.
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (!text.empty()) text += '\n';
    text += '[';
    text += joined(change.table);
    text += "]\n";
    text += lineFor(change, ownKey);
    text += '\n';
}

std::vector<std::string> splitKey(std::string_view key) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot; (dot = key.find('.', start)) != std::string_view::npos; start = dot + 1)
        parts.emplace_back(key.substr(start, dot - start));
    parts.emplace_back(key.substr(start));
    return parts;
}

}  // namespace

// The syntax of the whole file is checked before any value is stored.
void readSettings(const core::SettingsTable& settings, const std::string& path, bool explicitPath) {
    const std::optional<std::string> text = readSettingsFile(path, explicitPath);
    if (!text) return;
    const toml::table document = parseSettings(path, *text);
    for (auto&& [name, node] : document) applyTable(path, settings, name, node);
}

std::string defaultSettingsPath() {
    return core::userConfigFolder() + "/velmor/settings.toml";
}

std::string describeSettings(const core::SettingsTable& settings) {
    std::string text;
    for (const Descriptor& setting : settings.entries()) {
        text += setting.key + " = " + valueText(setting.value) + "  # " + setting.comment +
                rangeText(setting, setting.value) + "\n";
    }
    return text;
}

}  // namespace platform::app

namespace platform::app {

// The table is kept by reference, so it must outlive this object.
SettingsFile::SettingsFile(const core::SettingsTable& table, std::string path)
    : table_(table), path_(std::move(path)) {}

void SettingsFile::read(bool explicitPath) {
    readSettings(table_, path_, explicitPath);
    // Reached just when reading succeeded; a throw leaves the earlier snapshot alone. With no
    // file, the defaults become the snapshot and later count as unchanged.
    saved_ = valuesInForce();
}

// Bindings get one entry each, so rebinding one input marks that input alone as changed.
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

bool SettingsFile::hasChanges() const { return valuesInForce() != saved_; }

std::string SettingsFile::updatedText(const std::string& original) const {
    const std::map<std::string, std::string> now = valuesInForce();
    auto changed = [&](const std::string& key) {
        auto was = saved_.find(key);
        // A key missing from the snapshot, such as an input bound during play, counts as changed.
        return was == saved_.end() || was->second != now.at(key);
    };
    std::vector<Change> changes;
    for (const Descriptor& setting : table_.entries()) {
        std::vector<std::string> parts = splitKey(setting.key);
        if (auto* bindings = std::get_if<Bindings*>(&setting.value)) {
            for (const auto& [name, control] : **bindings)
                if (changed(setting.key + "." + name))
                    changes.push_back({parts, name, tomlString(control), ""});
            continue;
        }
        if (!changed(setting.key)) continue;
        std::string name = parts.back();
        parts.pop_back();
        changes.push_back({parts, name, now.at(setting.key), setting.comment});
    }
    std::string text = original;
    for (const Change& change : changes) {
        // Each edit shifts the positions after it, so the text is parsed again before the next
        // one. A second key for a new section then also finds the section the first one made.
        const toml::table document = parseSettings(path_, text);
        applyChange(text, document, change);
    }
    // A last check that the result is valid TOML, so a bad edit is thrown here and never reaches
    // the disk.
    try {
        (void)toml::parse(text, path_);
    } catch (const toml::parse_error& error) {
        throw SettingsError(path_ + ": cannot save the settings: the edited text would not read back (" +
                            std::string(error.description()) + ")");
    }
    return text;
}

void SettingsFile::save() {
    if (!hasChanges()) return;
    std::error_code ec;
    std::string text;
    // The file is read afresh instead of reusing the text from start-up, so edits the player made
    // meanwhile to other keys are kept.
    if (fs::exists(path_, ec)) {
        std::optional<std::string> current = readSettingsFile(path_, true);
        text = current.value_or("");
    }
    const std::string error = detail::replaceFileAtomically(path_, updatedText(text));
    if (!error.empty()) throw SettingsError(error);
    // Updated after the replacement succeeded; after a failure the changes still count as unsaved
    // and the next save tries again.
    saved_ = valuesInForce();
}

}  // namespace platform::app
