// Runs a fuzz target once over each file named on the command line, or over every file in a
// named folder, for builds without libFuzzer; the corpus then runs as an ordinary test.
#include "fuzz/fuzz_target.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::filesystem::path> inputFiles(const std::filesystem::path& argument) {
    if (!std::filesystem::is_directory(argument)) {
        return {argument};
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argument)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // A fixed order, so that a failing run can be repeated.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    int inputs_run = 0;
    for (int n = 1; n < argc; ++n) {
        for (const auto& file : inputFiles(argv[n])) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::cerr << file.string() << ": cannot be read\n";
                return 1;
            }
            const std::string bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            std::cerr << "running " << file.string() << " (" << bytes.size() << " bytes)\n";
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++inputs_run;
        }
    }
    std::cerr << inputs_run << " inputs run\n";
    // A corpus path that has gone astray must not pass as a test that ran nothing.
    return inputs_run > 0 ? 0 : 1;
}
