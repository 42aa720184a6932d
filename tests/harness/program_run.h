#pragma once
// The velmor program run as a player's shell runs it: its exit status, what it printed on each
// stream, and the state it dumped with --dump-state -.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace testing_support {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit (a signal) or never started
    std::string out;
    std::string err;
    // The state dump printed on standard output; throws, failing the test, when it is no JSON.
    nlohmann::json dump() const { return nlohmann::json::parse(out); }
};

// Runs VELMOR_BINARY with `args`, quoted where needed. `prefix` goes before the binary on the
// command line, for the environment: "env -u DISPLAY ".
ProgramRun runVelmor(const std::string& args, const std::string& prefix = "");

// The dumped object at `path`, or nullptr when the dump has none.
const nlohmann::json* findObject(const nlohmann::json& dump, std::string_view path);
// The dumped object at `path`; throws, failing the test, when the dump has none.
const nlohmann::json& objectAt(const nlohmann::json& dump, std::string_view path);

}  // namespace testing_support
