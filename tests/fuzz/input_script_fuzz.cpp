// libFuzzer target: an input script as --input reads it. A ScriptError is the expected answer.

#include <cstddef>
#include <cstdint>

#include "fuzz_file.h"
#include "platform/app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile file(data, size, "script.input");
    try {
        (void)platform::app::readInputScript(file.path());
    } catch (const platform::app::ScriptError&) {
    }
    return 0;
}
