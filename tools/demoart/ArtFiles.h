#pragma once
// What the drawings of the demo's art share: writing a picture as a PNG file
// into its archive's folder, and a small fixed generator, so that every
// build draws the same pixels.

#include "sifpack/PngIo.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace demoart {

// Writes folder/name.png; false (with a line on standard error) when the
// file could not be written.
inline bool Save(const std::filesystem::path& folder, const std::string& name, const sif::Image& image) {
    const std::filesystem::path path = folder / (name + ".png");
    if (sif::SavePng(path.string(), image)) return true;
    std::fprintf(stderr, "sif_demo_art: cannot write %s\n", path.c_str());
    return false;
}

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    int Next(int range) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(range));
    }

private:
    uint32_t state_;
};

}  // namespace demoart
