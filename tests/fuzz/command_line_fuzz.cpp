// libFuzzer target: the command line as the program reads it, the game's options with its own.
// The input is the arguments, one a line (or split at NUL bytes). An OptionsError is the
// expected answer to a bad line; the option checks look at the file system, never write to it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/level_table.h"
#include "game/command_line.h"
#include "platform/app/options.h"
#include "platform/core/data_document.h"

namespace {

std::vector<std::string> argumentsOf(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        if (c == '\n' || c == '\0')
            args.emplace_back();
        else
            args.back() += c;
    }
    if (args.back().empty()) args.pop_back();
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int levelCount = game::levelCountOf(VELMOR_SOURCE_CONTENT_DIR);
    const std::vector<std::string> args = argumentsOf(data, size);
    game::CommandLine line;
    auto addGameOptions = [&line](platform::core::OptionTable& table) {
        game::addCommandLineOptions(table, line, levelCount);
    };
    (void)platform::app::contentOption(args);
    try {
        (void)platform::app::parseOptions(args, addGameOptions);
    } catch (const platform::app::OptionsError&) {
    }
    return 0;
}
