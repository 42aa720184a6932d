#pragma once
// The command line as the program's parts see it. Each part (the program itself, the game)
// adds its options with their help lines and what each does with its value, and the checks of
// how its options go with the others; the program reads the arguments through the table and
// prints its help from it.

#include <charconv>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

// One line naming the option and what was expected.
class OptionsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class OptionTable {
  public:
    using Take = std::function<void(const std::string& value)>;
    struct Option {
        std::string name;    // "--frames"
        std::string value;   // the value's name in the help ("N"); "" for a flag
        std::string help;    // its lines in the help; "" leaves the option out of it
        Take take;           // given the value ("" for a flag)
        bool start = false;  // picks the run's first scene
        std::vector<std::string> aliases;
    };

    void addFlag(std::string name, std::string help, std::function<void()> set);
    void addValue(std::string name, std::string value, std::string help, Take take);
    // An option that picks the run's first scene in place of the intro; at most one is given.
    void addStart(std::string name, std::string value, std::string help, Take take);
    // Another name for an option added before ("-h" for "--help").
    void addAlias(std::string_view name, std::string alias);
    // How options go together: run once every argument was read, in the order they were added;
    // each throws OptionsError.
    void addCheck(std::function<void(const OptionTable&)> check);
    // The files and folders the options name: checked after every check above, so that a wrong
    // combination is reported before a missing folder.
    void addFileCheck(std::function<void()> check);

    // Reads the arguments into the options' values. Throws OptionsError for an unknown option,
    // an option given twice (under any of its names), a missing or empty value, two options that pick the first scene, or a failed check.
    void parse(const std::vector<std::string>& args);
    // Whether the last parse met the option (under any of its names).
    bool given(std::string_view name) const;
    // One entry an option, in the order they were added:
    //   "  --frames N           run N frames, then exit 0\n"
    std::string help() const;
    const std::vector<Option>& options() const { return options_; }

  private:
    Option* find(std::string_view name);
    std::string startOptionNames() const;

    std::vector<Option> options_;
    std::vector<std::function<void(const OptionTable&)>> checks_;
    std::vector<std::function<void()>> fileChecks_;
    std::set<std::string, std::less<>> given_;
};

// The whole number an option's value spells, or OptionsError
// "--frames: expected a whole number of frames, got "ten"".
template <class T>
T optionNumber(const std::string& option, const std::string& text, const std::string& what) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        throw OptionsError(option + ": expected " + what + ", got \"" + text + "\"");
    return value;
}

}  // namespace platform::core
