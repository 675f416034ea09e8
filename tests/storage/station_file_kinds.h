#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace korvane {

// Things other than a small plain file in a station file's place; each must be refused at once
// with the file's name, before anything opens it.
inline constexpr const char* NotPlainFileMessage =
    ": is not a plain file (a folder, device or pipe)";

inline void makeFifo(const std::string& path) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}
inline void linkToZeroDevice(const std::string& path) {
    std::filesystem::create_symlink("/dev/zero", path);
}
inline void makeFolder(const std::string& path) {
    std::filesystem::create_directory(path);
}
inline void makeFileOfBytes(const std::string& path, std::size_t bytes) {
    std::ofstream(path, std::ios::binary) << std::string(bytes, '1');
}

} // namespace korvane
