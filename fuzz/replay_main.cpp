// Stand-in main for fuzz targets when libFuzzer is not available: feeds every file of the
// folders (or files) named on the command line to the target once, plus a few fixed inputs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
void runOne(const std::string& bytes)
{
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(copy.data(), copy.size());
}

void runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    runOne(std::string(std::istreambuf_iterator<char>(in), {}));
}
}  // namespace

int main(int argc, char** argv)
{
    runOne("");
    runOne(std::string(1, '\0'));
    runOne(std::string(300, '\xFF'));
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) runFile(e.path());
        } else if (std::filesystem::is_regular_file(p)) {
            runFile(p);
        }
    }
    return 0;
}
