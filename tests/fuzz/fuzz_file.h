#pragma once
// For targets whose reader takes a file (or a content folder): the input is written to a file
// of its own in a fresh folder under /dev/shm (memory, so a run is not disk-bound), which goes with the object.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

class InputFile {
public:
    InputFile(const uint8_t* data, size_t size, const char* name) {
        static const std::string root = [] {
            std::string pattern = "/dev/shm/velmor-fuzz-XXXXXX";
            if (!mkdtemp(pattern.data())) std::abort();
            return pattern;
        }();
        folder_ = root + "/case";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        path_ = folder_ + "/" + name;
        // A name may hold folders ("ads/house_ads.json"), as a content folder has them.
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    ~InputFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_, path_;
};

}  // namespace fuzz
