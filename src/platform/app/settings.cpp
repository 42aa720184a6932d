/*
 * Loads a TOML settings file into the variables a core::SettingsTable points at, and prints such a
 * table back as TOML text. readSettings gets the text, parses it whole, then hands each top-level
 * table to applyTable, which looks up its keys and lets apply choose a reader by the type of the
 * target. A bad value ends the read with a SettingsError, while values written before it stay
 * written. The functions in detail are shared with the code that saves settings, so both quote and
 * parse text the same way.
 */
#include "platform/app/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>

#include "platform/app/detail/settings_text.h"
#include "platform/core/log.h"
#include "platform/core/text_file.h"
#include "platform/core/user_folders.h"
#include "platform/input/bindings.h"

namespace fs = std::filesystem;

namespace platform::app {
namespace {

using Table = core::SettingsTable;
using Descriptor = Table::Entry;
using Range = Table::Range;
using Target = Table::Value;
using Bindings = core::Bindings;
using detail::isBareKey;
using detail::tomlString;

// Builds the "file:line:column: what" line from a toml++ source region. As it does not return,
// callers may use a pointer right after testing it with this call.
[[noreturn]] void fail(const std::string& file, const toml::source_region& where,
                       std::string_view what) {
    std::string line = file + ":" + std::to_string(where.begin.line) + ":" +
                       std::to_string(where.begin.column) + ": " + std::string(what);
    // A key or a parser message may hold a newline, and SettingsError promises a single line.
    std::replace(line.begin(), line.end(), '\n', ' ');
    throw SettingsError(line);
}

// The article is part of the name, so the text fits straight after "found " in failType.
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

// Points at the value's position, not at the key's.
[[noreturn]] void failType(const std::string& file, std::string_view key, const toml::node& node,
                           std::string_view expected) {
    fail(file, node.source(),
         std::string(key) + ": expected " + std::string(expected) + ", found " +
             std::string(typeName(node.type())));
}

// Without a precision, std::to_chars gives the fewest digits that read back as the same double:
// 0.1 gives "0.1". The longest such text is 24 characters, so the buffer cannot run out and the
// error code needs no look.
std::string shortest(double number) {
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), number).ptr;
    return std::string(text, end);
}

std::string shortest(int64_t number) {
    return std::to_string(number);
}

// Both bounds are inclusive. They are converted to Number for the message, so an integer setting
// shows its limits as whole numbers.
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

// TOML integers have 64 bits. A setting without a range gets the limits of int, so 3000000000 is
// refused here instead of being changed by the cast. A range set in the table must itself fit in
// int for the same reason. A float such as 2.0 is a type error.
int readInteger(const std::string& file, const Descriptor& setting, const toml::node& node) {
    const auto* integer = node.as_integer();
    if (!integer) failType(file, setting.key, node, "an integer");
    const Range range = setting.range.value_or(Range{INT_MIN, INT_MAX});
    return static_cast<int>(checkRange<int64_t>(file, setting, node, integer->get(), range));
}

// Takes a whole number too, so a player may write 1 for 1.0.
double readReal(const std::string& file, const Descriptor& setting, const toml::node& node) {
    std::optional<double> value;
    if (const auto* real = node.as_floating_point()) value = real->get();
    if (const auto* integer = node.as_integer()) value = static_cast<double>(integer->get());
    if (!value) failType(file, setting.key, node, "a number");
    // Without a range the number is taken as it stands, TOML's inf and nan included.
    if (!setting.range) return *value;
    return checkRange<double>(file, setting, node, *value, *setting.range);
}

bool readBoolean(const std::string& file, const Descriptor& setting, const toml::node& node) {
    const auto* boolean = node.as_boolean();
    if (!boolean) failType(file, setting.key, node, "a boolean");
    return boolean->get();
}

// Takes the key as text and not a Descriptor, because mergeBindings passes a longer one that names
// the single binding, such as "input.bindings.R".
std::string readString(const std::string& file, std::string_view key, const toml::node& node) {
    const auto* text = node.as_string();
    if (!text) failType(file, key, node, "a string");
    return text->get();
}

// A value as an error line shows it: quoted, escaped, and cut where it runs long.
std::string shown(std::string_view text) {
    // Counted in bytes before escaping: a text of 300 bytes shows its first 64, then "... (300
    // bytes)".
    constexpr size_t kLongestShown = 64;
    if (text.size() <= kLongestShown) return tomlString(text);
    return tomlString(text.substr(0, kLongestShown)) + "... (" + std::to_string(text.size()) +
           " bytes)";
}

// Reads a text setting and applies its rules in order. A tidy function has the last word: its
// result is returned and neither accepts nor choices is looked at. Otherwise accepts must agree,
// if set, and then the text must equal one of the choices exactly, including case.
std::string readChoice(const std::string& file, const Descriptor& setting, const toml::node& node) {
    std::string text = readString(file, setting.key, node);
    if (setting.tidy) return setting.tidy(std::move(text));
    if (setting.accepts && !setting.accepts(text))
        fail(file, node.source(),
             std::string(setting.key) + ": " + shown(text) + " is not " + setting.expected);
    const auto& choices = setting.choices;
    // An empty list of choices means free text.
    if (choices.empty() || std::find(choices.begin(), choices.end(), text) != choices.end())
        return text;
    std::string expected;
    for (const auto& c : choices) expected += (expected.empty() ? "" : ", ") + tomlString(c);
    fail(file, node.source(),
         std::string(setting.key) + ": " + shown(text) + " is not one of " + expected);
}

// Far above any real keyboard's worth of bindings.
constexpr size_t kMostBindings = 200;
// In bytes, for the whole path and not for each name in it.
constexpr size_t kLongestControlPath = 256;

// Names of scene objects joined by '/', or "" for a key bound to nothing. Whether the control is
// there is known only once its scene loads.
bool isControlPath(std::string_view path) {
    // Must come first: front() and back() below need a path that is not empty.
    if (path.empty()) return true;
    // These tests leave no empty name in the path: "/a", "a/" and "a//b" fail, "a/b" passes.
    if (path.size() > kLongestControlPath || path.front() == '/' || path.back() == '/' ||
        path.find("//") != std::string_view::npos)
        return false;
    // Refuses control characters. The cast keeps bytes from 0x80 up, which UTF-8 names contain,
    // from comparing as negative numbers and failing too.
    return std::none_of(path.begin(), path.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Checks the input's name before its control. An error about the name points at the key in the
// file, one about the control at the value.
void checkBinding(const std::string& file, const Descriptor& setting, const toml::key& name,
                  const toml::node& value, const std::string& control) {
    if (name.str().empty())
        fail(file, name.source(),
             std::string(setting.key) + ": a binding needs a key or button name");
    if (!input::isButtonName(name.str()))
        fail(file, name.source(),
             std::string(setting.key) + ": " + shown(name.str()) +
                 " is not a key or button name (such as \"R\", \"Space\", \"mouse_left\" or "
                 "\"gamepad_a\")");
    if (!isControlPath(control))
        fail(file, value.source(),
             std::string(setting.key) + "." + std::string(name.str()) + ": " + shown(control) +
                 " is not a control path (names joined by \"/\", or \"\" for none)");
}

// Lays the file's bindings over those already in the list, matching by input name. Inputs the file
// does not mention keep their control, so taking one away needs an explicit "". With R and Space
// bound by default, a file that sets R to "" and F to "a/b" leaves three entries: R bound to
// nothing, Space as before, and F.
void mergeBindings(const std::string& file, const Descriptor& setting, const toml::node& node,
                   Bindings& bindings) {
    const toml::table* table = node.as_table();
    if (!table) failType(file, setting.key, node, "a table");
    // Tested before the loop, as each entry costs a search through the whole list.
    if (table->size() > kMostBindings)
        fail(file, node.source(),
             std::string(setting.key) + ": " + std::to_string(table->size()) +
                 " bindings, expected at most " + std::to_string(kMostBindings));
    for (auto&& [name, value] : *table) {
        const std::string key = std::string(setting.key) + "." + std::string(name.str());
        std::string control = readString(file, key, value);
        checkBinding(file, setting, name, value, control);
        // A plain copy: older clangs cannot capture a structured binding.
        const std::string_view input = name.str();
        auto same = [input](const auto& binding) { return binding.first == input; };
        auto existing = std::find_if(bindings.begin(), bindings.end(), same);
        if (existing != bindings.end()) {
            // Replaced in place, so the list keeps its order; new inputs go to the end.
            existing->second = std::move(control);
        } else {
            bindings.emplace_back(std::string(name.str()), std::move(control));
        }
    }
    // The first test saw the file's entries alone. With 150 defaults, 100 new inputs pass that one
    // but make 250 here.
    if (bindings.size() > kMostBindings)
        fail(file, node.source(),
             std::string(setting.key) + ": " + std::to_string(bindings.size()) +
                 " bindings with the defaults, expected at most " + std::to_string(kMostBindings));
}

// Writes one value through the table's pointer. The variant holds a pointer and get_if returns a
// pointer to that, hence the two stars; the held pointer must not be null. One branch runs, as a
// variant holds one alternative. A reader that throws does so before the assignment, so a refused
// number, flag or text leaves its target as it was. A new kind of target needs a branch here and
// in valueText.
void apply(const std::string& file, const Descriptor& setting, const toml::node& node) {
    const Target& target = setting.value;
    if (auto* number = std::get_if<int*>(&target)) **number = readInteger(file, setting, node);
    if (auto* real = std::get_if<double*>(&target)) **real = readReal(file, setting, node);
    if (auto* flag = std::get_if<bool*>(&target)) **flag = readBoolean(file, setting, node);
    if (auto* text = std::get_if<std::string*>(&target)) **text = readChoice(file, setting, node);
    if (auto* bindings = std::get_if<Bindings*>(&target)) {
        mergeBindings(file, setting, node, **bindings);
    }
}

// Joins table and item names into the key the settings table knows: invert_look under [input]
// becomes "input.invert_look". The dotted form of the same line parses to the same tables, so it
// needs no case of its own. A bindings table arrives here as one item, and apply goes down into
// it.
void applyTable(const std::string& file, const Table& settings, const toml::key& name,
                const toml::node& node) {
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

// TOML wants a fraction or exponent to read a number back as a float.
std::string realText(double value) {
    // 1 becomes "1.0", while 1e+20 stays as it is. The n in the set spares "inf" and "nan", which
    // TOML also reads as floats.
    std::string text = shortest(value);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// Writes an inline table, so that all bindings fit on one line of a "key = value" list. An empty
// list gives "{ }".
std::string bindingsText(const Bindings& bindings) {
    std::string text = "{";
    for (const auto& [name, control] : bindings) {
        // A length above 1 means that an entry already follows the brace and a comma is due.
        text += text.size() > 1 ? ", " : " ";
        text += (isBareKey(name) ? name : tomlString(name)) + " = " + tomlString(control);
    }
    return text + " }";
}

// Gives the allowed values as a suffix for the comment. Choices win over a range, and a setting
// with neither adds nothing.
std::string rangeText(const Descriptor& setting, const Target& target) {
    if (!setting.choices.empty()) {
        std::string text;
        for (const auto& c : setting.choices) text += (text.empty() ? "" : " | ") + c;
        return " (" + text + ")";
    }
    if (!setting.range) return "";
    // The shortest text of the double 100000 is "1e+05"; going through int64_t prints 100000 for
    // integer settings.
    if (std::holds_alternative<int*>(target)) {
        return " (" + shortest(int64_t(setting.range->min)) + ".." +
               shortest(int64_t(setting.range->max)) + ")";
    }
    return " (" + shortest(setting.range->min) + ".." + shortest(setting.range->max) + ")";
}

}  // namespace

namespace detail {

// The file's text, or nothing when an implicit file is absent.
std::optional<std::string> readSettingsFile(const std::string& path, bool explicitPath) {
    // The error_code overload keeps fs::status from throwing. Just "not found" counts as absent;
    // another status, such as a denied permission, goes on to readTextFile, whose TextFileError
    // becomes a SettingsError.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        if (explicitPath) throw SettingsError(path + ": no such settings file");
        log::debug("no settings file at " + path + "; using the defaults");
        return std::nullopt;
    }
    try {
        return core::readTextFile(path, "settings file", core::kSettingsFileMaxBytes);
    } catch (const core::TextFileError& e) {
        throw SettingsError(e.what());
    }
}

// The path serves as a label for the parser. A syntax error is rethrown through fail, so it reads
// like an error in a value.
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
            // Room for the six characters of the escape and the closing null.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Tells whether a key can stand without quotes: "mouse_left" can, "a b" and the empty name cannot.
// The cast matters because std::isalnum is undefined for negative values.
bool isBareKey(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Gives the current value as TOML that reads back to it. SettingsFile compares these texts to find
// changes and writes them to the file, so a change of format here shows up in saved files.
std::string valueText(const Target& target) {
    if (auto* number = std::get_if<int*>(&target)) return std::to_string(**number);
    if (auto* real = std::get_if<double*>(&target)) return realText(**real);
    if (auto* flag = std::get_if<bool*>(&target)) return **flag ? "true" : "false";
    if (auto* text = std::get_if<std::string*>(&target)) return tomlString(**text);
    return bindingsText(*std::get<Bindings*>(target));
}

}  // namespace detail

// The whole file is parsed before a value is written, so a syntax error leaves the defaults in
// place. toml++ keeps its tables sorted by key, so with several bad values the one reported is the
// first by name, not by line.
void readSettings(const core::SettingsTable& settings, const std::string& path, bool explicitPath) {
    const std::optional<std::string> text = detail::readSettingsFile(path, explicitPath);
    if (!text) return;
    const toml::table document = detail::parseSettings(path, *text);
    for (auto&& [name, node] : document) applyTable(path, settings, name, node);
}

std::string defaultSettingsPath() {
    return core::userConfigFolder() + "/velmor/settings.toml";
}

// Shows the values at the time of the call, read through the table's pointers. The dotted keys let
// each line stand without a table header.
std::string describeSettings(const core::SettingsTable& settings) {
    std::string text;
    for (const Descriptor& setting : settings.entries()) {
        text += setting.key + " = " + detail::valueText(setting.value) + "  # " + setting.comment +
                rangeText(setting, setting.value) + "\n";
    }
    return text;
}

}  // namespace platform::app
