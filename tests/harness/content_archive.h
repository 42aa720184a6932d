#pragma once
// A content folder packed as the build packs content.zip (stored_zip.h), for tests that play or
// damage content in both forms. Empty folders get entries of their own, so that a folder put in
// place of a file is a folder inside the archive too.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "stored_zip.h"

namespace testing_support {

inline void archiveFolder(const std::filesystem::path& folder, const std::string& zipPath) {
    namespace fs = std::filesystem;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<stored_zip::File> files;
    for (const fs::path& path : paths) {
        const std::string name = fs::relative(path, folder).generic_string();
        if (fs::is_directory(path)) {
            if (fs::is_empty(path)) files.push_back({name + "/", {}});
            continue;
        }
        const std::string bytes = readFile(path.string());
        files.push_back({name, stored_zip::Bytes(bytes.begin(), bytes.end())});
    }
    const stored_zip::Bytes zip = stored_zip::archive(files);
    writeFile(zipPath, std::string(zip.begin(), zip.end()));
}

}  // namespace testing_support
