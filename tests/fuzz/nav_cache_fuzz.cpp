// libFuzzer target: a navigation cache file. A file that is not a whole, matching mesh is not
// used (the mesh is baked again); reading it must never go past its end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_file.h"
#include "platform/core/log.h"
#include "platform/nav/nav_cache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile scratch(data, 0, "unused");
    platform::nav::setCacheDir(scratch.folder());
    constexpr uint64_t kKey = 0x5eed;
    const std::string path = platform::nav::NavCache::path(kKey);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string problem;
    (void)platform::nav::NavCache::load(kKey, problem);
    return 0;
}
