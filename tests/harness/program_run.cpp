/*
 * Runs the program through the shell, piping back its standard output and sending its standard
 * error through a temporary file, and finds objects in the parsed dump by a linear search on their
 * paths.
 */
#include "harness/program_run.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <stdexcept>

#include "harness/temp_folder.h"

namespace testing_support {

ProgramRun runVelmor(const std::string& args, const std::string& prefix) {
    // Standard error goes to a file: reading two pipes in turn could stall on the second.
    const TempFolder streams;
    const std::string errFile = streams.file("err.txt");
    const std::string command = prefix + VELMOR_BINARY + " " + args + " 2>" + errFile;
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.out.append(buffer.data(), n);
    // pclose waits for the shell to end, so err.txt is complete when it is read two lines down.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readFile(errFile);
    return run;
}

const nlohmann::json* findObject(const nlohmann::json& dump, std::string_view path) {
    // Indexing a const json with a missing key is undefined, so the key is tested first.
    if (!dump.contains("objects")) return nullptr;
    for (const auto& object : dump["objects"])
        if (object.value("path", "") == path) return &object;
    return nullptr;
}

const nlohmann::json& objectAt(const nlohmann::json& dump, std::string_view path) {
    if (const nlohmann::json* object = findObject(dump, path)) return *object;
    throw std::runtime_error("no " + std::string(path) + " in the dump");
}

}  // namespace testing_support
