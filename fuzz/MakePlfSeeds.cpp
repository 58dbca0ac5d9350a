// Writes the chunked map fuzzers' seeds with the level writer: valid levels
// (one chunk; three in a row with a longer record) and damaged ones of each
// kind the reader refuses, as ".plf" files for fuzz_plf and as working files
// for fuzz_plf_inflated.
//
//   make_plf_seeds OUTPUT_FOLDER   (makes fuzz_plf/ and fuzz_plf_inflated/)

#include "plfwriter/PlfWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

plf::Square Pattern(int32_t x, int32_t y) {
    plf::Square s;
    s.r = static_cast<uint8_t>(x);
    s.g = static_cast<uint8_t>(y);
    s.a = 255;
    s.clip = (x % 9 == 0) ? 1 : 0;
    s.layer = (y % 5 == 0) ? plf::kFrontLayer : 0;
    return s;
}

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_plf_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    plf::Level one;
    one.square = Pattern;
    plf::Level row;
    row.chunksAcross = 3;
    row.recordSize = plf::kMinRecordSize + 100;
    row.square = Pattern;
    const std::vector<uint8_t> good = plf::BuildWorkingFile(one);
    std::vector<std::vector<uint8_t>> working = {
        good,
        plf::BuildWorkingFile(row),
        std::vector<uint8_t>(good.begin(), good.begin() + 21),
        std::vector<uint8_t>(good.begin(), good.end() - 1000),
        plf::EncodeHeader(1000, 1, 1),
        plf::EncodeHeader(plf::kMinRecordSize, 0, 1),
        plf::EncodeHeader(plf::kMinRecordSize, 2147483647, 2147483647),
    };
    const fs::path out = argv[1];
    bool ok = true;
    for (const char* folder : {"fuzz_plf", "fuzz_plf_inflated"}) fs::create_directories(out / folder);
    for (size_t i = 0; i < working.size(); ++i) {
        const std::string name = "seed" + std::to_string(i);
        ok &= Write(out / "fuzz_plf_inflated" / name, working[i]);
        ok &= Write(out / "fuzz_plf" / name, plf::Compress(working[i], 6));
    }
    // The stream cut short, and no stream at all.
    const std::vector<uint8_t> packed = plf::Compress(good, 6);
    ok &= Write(out / "fuzz_plf" / "cut", std::vector<uint8_t>(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2)));
    ok &= Write(out / "fuzz_plf" / "plain", std::vector<uint8_t>(good.begin(), good.begin() + 4000));
    return ok ? 0 : 1;
}
