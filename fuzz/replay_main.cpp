// Runs fuzzing inputs through a target without the fuzzer: every file named, or found in a
// folder named, on the command line. CI replays the seeds and the kept findings this way; a
// named file or folder that is missing, or a folder without a file, fails the run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    int inputs = 0;
    bool missing = false;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        int found = 0;
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (!entry.is_regular_file()) continue;
                Run(entry.path());
                ++found;
            }
        } else if (std::filesystem::is_regular_file(path)) {
            Run(path);
            ++found;
        }
        if (found == 0) {
            std::fprintf(stderr, "no input at %s\n", argv[i]);
            missing = true;
        }
        inputs += found;
    }
    std::printf("%d inputs replayed\n", inputs);
    return missing ? 1 : 0;
}
