/*
 * Keeps the options in the order they were added and matches arguments against them by name or
 * alias. parse() goes left to right, hands each value to its option's function at once, and only
 * then looks at how the options go together: start options first, then the checks, then the file
 * checks. given_ holds main names, so an alias and its option count as one, and a check can ask
 * given() about the current parse.
 */
#include "platform/core/option_table.h"

#include <algorithm>

namespace platform::core {
namespace {

// Where the help text starts: after "  " and the name and value, padded.
constexpr size_t kHelpColumn = 23;

}  // namespace

void OptionTable::addFlag(std::string name, std::string help, std::function<void()> set) {
    addValue(std::move(name), "", std::move(help),
             [set = std::move(set)](const std::string&) { set(); });
}

void OptionTable::addValue(std::string name, std::string value, std::string help, Take take) {
    options_.push_back(
        {std::move(name), std::move(value), std::move(help), std::move(take), false, {}});
}

void OptionTable::addStart(std::string name, std::string value, std::string help, Take take) {
    addValue(std::move(name), std::move(value), std::move(help), std::move(take));
    options_.back().start = true;
}

void OptionTable::addAlias(std::string_view name, std::string alias) {
    // Nothing is recorded when no option has that name yet, so the option has to be added first.
    if (Option* o = find(name)) o->aliases.push_back(std::move(alias));
}

void OptionTable::addCheck(std::function<void(const OptionTable&)> check) {
    checks_.push_back(std::move(check));
}

void OptionTable::addFileCheck(std::function<void()> check) {
    fileChecks_.push_back(std::move(check));
}

OptionTable::Option* OptionTable::find(std::string_view name) {
    for (Option& o : options_)
        if (o.name == name ||
            std::find(o.aliases.begin(), o.aliases.end(), name) != o.aliases.end())
            return &o;
    return nullptr;
}

bool OptionTable::given(std::string_view name) const {
    for (const Option& o : options_)
        if (o.name == name ||
            std::find(o.aliases.begin(), o.aliases.end(), name) != o.aliases.end())
            return given_.count(o.name) > 0;
    return false;
}

// The names of the options that pick the first scene: "--a, --b and --c".
std::string OptionTable::startOptionNames() const {
    std::vector<std::string> names;
    for (const Option& o : options_)
        if (o.start) names.push_back(o.name);
    std::string out;
    // With a single name, i is both first and last; testing for the first beforehand keeps " and "
    // off it.
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

void OptionTable::parse(const std::vector<std::string>& args) {
    given_.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Points into options_, so an option's function must not add options while it runs: the
        // insert after it still reads through this pointer.
        Option* option = find(a);
        if (!option) throw OptionsError("unknown option " + a + " (see --help)");
        // Taking the last of two values would hide a mistake in a script's command line.
        if (given_.count(option->name)) throw OptionsError(a + ": given twice");
        std::string value;
        if (!option->value.empty()) {
            // The next argument is taken for another option when it starts with "--" and has more
            // after it; "-5", "-" and a bare "--" still pass as values.
            if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1].size() > 2))
                throw OptionsError(a + ": expected a value");
            // An empty path would otherwise read as "the default": --prefs "" wrote the real store.
            if (args[i + 1].empty()) throw OptionsError(a + ": expected a value, got an empty one");
            value = args[++i];
        }
        // Runs before the later arguments are read, so a parse that throws leaves the effects of
        // the earlier options in place.
        option->take(value);
        given_.insert(option->name);
    }
    const auto starts = std::count_if(options_.begin(), options_.end(), [&](const Option& o) {
        return o.start && given_.count(o.name);
    });
    if (starts > 1) throw OptionsError(startOptionNames() + ": give at most one");
    for (const auto& check : checks_) check(*this);
    for (const auto& check : fileChecks_) check();
}

std::string OptionTable::help() const {
    std::string out;
    for (const Option& o : options_) {
        if (o.help.empty()) continue;
        std::string entry = "  " + o.name + (o.value.empty() ? "" : " " + o.value);
        // At least one space follows the name and value: "  --frames N" is 12 characters and is
        // padded to 23, while an entry of 30 becomes 31 and its text starts past the column.
        entry.resize(std::max(entry.size() + 1, kHelpColumn), ' ');
        for (char c : o.help)
            entry += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
        out += entry + "\n";
    }
    return out;
}

}  // namespace platform::core
