// A temporary host directory to map a drive letter onto, removed at the end
// of the test, with helpers to put files in it and read them back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "datafile/drives.h"

namespace tw::test {

struct ScratchDrive {
    std::filesystem::path dir;
    DriveMap drives;

    // Maps drive C: onto a fresh directory.
    ScratchDrive() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-drive-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        drives.hostDir['C' - 'A'] = dir.string();
    }
    ~ScratchDrive() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    // Writes `bytes` to `relative` (with "/" separators), making its directories.
    void Put(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path p = dir / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    bool Has(const std::string& relative) const { return std::filesystem::exists(dir / relative); }
    std::string Read(const std::string& relative) const {
        std::ifstream in(dir / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

}  // namespace tw::test
