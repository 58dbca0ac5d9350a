// Writes the map reader fuzzer's seeds: valid maps (with and without known
// texture names, skipped bytes, several layers) and damaged ones of each kind
// the reader refuses.
//
//   make_slf_seeds OUTPUT_FOLDER

#include "slfwriter/SlfWriter.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

slf::Map Sample() {
    slf::Map map(3, 2, 2);
    map.names = {"Grass", "Lava", "Stone", "Grass"};
    map.skipped = "seed";
    map.At(0, 0, 0) = {1, 0, 2, 2};
    map.At(1, 0, 0) = {2, 3, 1, 9};
    map.At(2, 1, 0) = {1, -1, 0, 2};
    map.At(2, 1, 1) = {1, 2, 2, 2};
    return map;
}

void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_slf_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    slf::Layout layout;
    const std::vector<uint8_t> good = slf::Encode(Sample(), &layout);
    std::vector<std::vector<uint8_t>> seeds{good};

    slf::Map floor(4, 4, 1);
    floor.names = {"Stone"};
    for (slf::Cell& cell : floor.cells) cell = {1, 0, 0, 0};
    seeds.push_back(slf::Encode(floor));

    auto patched = [&](size_t at, int32_t value) {
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, at, value);
        seeds.push_back(bytes);
    };
    patched(layout.nameCountOffset, 0x7fffffff);  // more names than bytes
    patched(layout.sizeOffset, -1);                // negative size
    patched(layout.sizeOffset + 4, 0x10000);       // grid larger than the file
    std::vector<uint8_t> cut = good;
    cut.resize(layout.end - 5);  // the last cell cut short
    seeds.push_back(cut);
    std::vector<uint8_t> version = good;
    version[13] = '1';
    seeds.push_back(version);
    // Grids that declare billions of cells and hold none (one side 0).
    for (const auto& [x, y, z] : {std::array<int32_t, 3>{0x7fffffff, 0, 0x7fffffff}, {0, 1, 0x7fffffff}}) {
        slf::Map empty(0, 0, 0);
        empty.names = {"Grass"};
        std::vector<uint8_t> bytes = slf::Encode(empty, &layout);
        PutInt(bytes, layout.sizeOffset, x);
        PutInt(bytes, layout.sizeOffset + 4, y);
        PutInt(bytes, layout.sizeOffset + 8, z);
        seeds.push_back(bytes);
    }

    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream file(out / ("seed-" + std::to_string(i) + ".slf"), std::ios::binary);
        file.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        if (!file) return 1;
    }
    return 0;
}
