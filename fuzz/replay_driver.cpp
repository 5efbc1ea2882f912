// Runs a fuzz target's entry on every file of the folders it is given, in
// name order, without libFuzzer: a plain program that any compiler builds,
// so the corpus is replayed by the ordinary test run. An input that breaks a
// property aborts, and an input that breaks memory is caught by the
// sanitizer build.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const std::filesystem::path& file)
{
    size_t size = std::filesystem::file_size(file);
    // A block of exactly the input's size, never null, as libFuzzer hands
    // over: a read past its end is caught as it would be there.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
    std::printf("%s (%zu bytes)\n", file.c_str(), size);
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.get(), size);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!std::filesystem::is_directory(argv[i], error)) {
            std::fprintf(stderr, "%s: no such folder\n", argv[i]);
            return 1;
        }
        std::vector<std::filesystem::path> files = filesIn(argv[i]);
        // An empty corpus would pass without trying anything.
        if (files.empty()) {
            std::fprintf(stderr, "%s: no inputs\n", argv[i]);
            return 1;
        }
        for (const auto& file : files)
            replay(file);
        std::printf("%zu inputs replayed from %s\n", files.size(), argv[i]);
    }
    return 0;
}
