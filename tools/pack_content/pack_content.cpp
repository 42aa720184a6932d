// Packs the content folder into the zip archive the game mounts (`--content content.zip`).
//   velmor_pack_content CONTENT_DIR LIST ARCHIVE
// LIST names the files to pack, one relative path a line, in the order they go in; the archive
// depends on nothing but those files' bytes (stored_zip.h). ARCHIVE is rewritten only when its
// bytes would change.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "stored_zip.h"

namespace {

bool readFile(const std::string& path, stored_zip::Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int fail(const std::string& line) {
    std::cerr << "velmor_pack_content: " << line << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: velmor_pack_content CONTENT_DIR LIST ARCHIVE");
    const std::string dir = argv[1], listPath = argv[2], archivePath = argv[3];
    std::ifstream list(listPath);
    if (!list) return fail(listPath + ": cannot read the list of files");

    std::vector<stored_zip::File> files;
    for (std::string name; std::getline(list, name);) {
        if (name.empty()) continue;
        stored_zip::Bytes data;
        if (!readFile(dir + "/" + name, data)) return fail(dir + "/" + name + ": cannot read it");
        files.emplace_back(name, std::move(data));
    }
    stored_zip::Bytes zip;
    try {
        zip = stored_zip::archive(files);
    } catch (const std::length_error& e) {
        return fail(archivePath + ": " + e.what());
    }

    stored_zip::Bytes before;
    if (readFile(archivePath, before) && before == zip) return 0;
    const std::string part = archivePath + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(zip.data()),
                  static_cast<std::streamsize>(zip.size()));
        if (!out.flush()) return fail(part + ": cannot write it");
    }
    if (std::rename(part.c_str(), archivePath.c_str()) != 0)
        return fail(archivePath + ": cannot put the archive in place");
    return 0;
}
