// Writes the fuzzers' seed archives: valid ones in both forms and damaged
// ones of each kind the reader refuses.
//
//   make_fuzz_seeds OUTPUT_FOLDER   (makes fuzz_sif_plain/ and fuzz_sif_compressed/)

#include "sifwriter/SifWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds the archive every seed starts from: two images (a 6×5 sprite with two pixels set, and a
// flat 3×2 block) and a 2×2 palette. Having at least two entries and two records is what lets
// Variants patch index [1].
sif::ArchiveWriter Sample() {
    sif::ArchiveWriter writer;
    sif::Image sprite(6, 5);
    sprite.Set(2, 1, {255, 0, 0, 255});
    sprite.Set(4, 3, {0, 255, 0, 128});
    writer.AddImage("Sprite", sprite, true);
    writer.AddImage("Block", sif::Image(3, 2, {9, 8, 7, 255}), false);
    writer.AddPalette("Pal", {{{1, 2, 3, 4}, {5, 6, 7, 8}}, {{9, 9, 9, 9}, {0, 0, 0, 0}}});
    return writer;
}

// Each damage applied to a body with the given header size.
std::vector<std::vector<uint8_t>> Variants(uint32_t header) {
    const sif::ArchiveWriter writer = Sample();
    // The layout gives where the count, each index entry and each record start within a body of
    // this header size, so the patches land on the right bytes.
    const sif::ArchiveWriter::Layout layout = writer.GetLayout(header);
    const std::vector<uint8_t> body = writer.Body(header);
    // The undamaged body goes first, so seed0 in each folder is a valid archive.
    std::vector<std::vector<uint8_t>> out{body};
    auto patched = [&](size_t at, uint32_t value) {
        // Each patch starts from a fresh copy of the body, so every variant carries exactly one
        // damage.
        std::vector<uint8_t> b = body;
        sif::PatchU32(b, at, value);
        out.push_back(b);
    };
    patched(layout.countOffset, 0xFFFFFFFF);                               // count past the end
    patched(layout.entryOffsets[1] + 1 + 5, static_cast<uint32_t>(body.size()));  // offset past the end
    patched(layout.recordOffsets[1], 0x40000000);                          // pixels past the end
    std::vector<uint8_t> cut = body;
    // The body ends six bytes into the second record.
    cut.resize(layout.recordOffsets[1] + 6);  // a record cut short
    out.push_back(cut);
    std::vector<uint8_t> name = body;
    name[layout.entryOffsets[0]] = 255;  // name runs over the index
    out.push_back(name);
    return out;
}

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    if (sif::WriteFile(path.string(), bytes)) return true;
    // Failure is reported but not fatal, so main goes on writing the remaining seeds.
    std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out / "fuzz_sif_plain");
    fs::create_directories(out / "fuzz_sif_compressed");
    bool ok = true;
    int n = 0;
    for (const auto& bytes : Variants(sif::kPlainHeaderSize)) ok &= Write(out / "fuzz_sif_plain" / ("seed" + std::to_string(n++)), bytes);
    n = 0;
    // Each body yields three seeds in a row: the whole stream, its first half, and a copy whose
    // last byte has its low bit flipped. With six variants that makes seed0 to seed17.
    for (const auto& body : Variants(sif::kCompressedHeaderSize)) {
        const std::vector<uint8_t> compressed = sif::Deflate(body);
        ok &= Write(out / "fuzz_sif_compressed" / ("seed" + std::to_string(n++)), compressed);
        std::vector<uint8_t> truncated(compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(compressed.size() / 2));
        ok &= Write(out / "fuzz_sif_compressed" / ("seed" + std::to_string(n++)), truncated);
        std::vector<uint8_t> badSum = compressed;
        badSum.back() ^= 1;
        ok &= Write(out / "fuzz_sif_compressed" / ("seed" + std::to_string(n++)), badSum);
    }
    // A raw body is given the compressed form's name, so the reader meets bytes that were never
    // deflated.
    ok &= Write(out / "fuzz_sif_compressed" / "not-zlib", Sample().Body(sif::kCompressedHeaderSize));
    // Every Write runs even after a failure, because `&=` does not short-circuit, and any failure
    // gives exit status 1.
    return ok ? 0 : 1;
}
