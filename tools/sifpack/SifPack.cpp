// sif_pack: packs a folder of PNG images and palette descriptions (".pal")
// into one image archive. Entry names are the file names without extension,
// in name order.
//
//   sif_pack [--plain] [--no-trim] INPUT_FOLDER OUTPUT.sif
//
// --plain writes the uncompressed form (opened by EIM_OpenFileUncompressed);
// --no-trim keeps transparent borders.

#include "sifpack/PngIo.h"
#include "sifwriter/SifWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns exit status 2, so each caller can end main with return Usage().
int Usage() {
    std::fprintf(stderr, "usage: sif_pack [--plain] [--no-trim] INPUT_FOLDER OUTPUT.sif\n");
    return 2;
}

// A file that cannot be opened reads as empty text, which ParsePalette then reports as having no
// colour set.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    sif::Form form = sif::Form::Compressed;
    bool trim = true;
    std::vector<std::string> positional;
    // Options may come anywhere among the arguments; any other argument starting with '-', a lone
    // '-' included, is refused.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plain") {
            form = sif::Form::Plain;
        } else if (arg == "--no-trim") {
            trim = false;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            positional.push_back(arg);
        }
    }
    // There must be exactly two positional arguments: the folder, then the archive path.
    if (positional.size() != 2) return Usage();
    const fs::path input = positional[0];
    const fs::path output = positional[1];

    std::error_code error;
    std::vector<fs::path> files;
    // With an error code, a failure to read the folder is reported in error instead of thrown, and
    // the loop ends.
    for (const auto& item : fs::directory_iterator(input, error)) {
        const std::string extension = item.path().extension().string();
        // Extensions are compared exactly, so a name such as picture.PNG is skipped.
        if (item.is_regular_file() && (extension == ".png" || extension == ".pal")) files.push_back(item.path());
    }
    if (error) {
        std::fprintf(stderr, "sif_pack: cannot read the folder %s: %s\n", input.c_str(), error.message().c_str());
        return 1;
    }
    // Paths in one folder sort by file name, which fixes the entry order; a.pal and a.png both
    // become entries named a, the palette first.
    std::sort(files.begin(), files.end());

    sif::ArchiveWriter writer;
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        // Checked here so that an overlong name gives an error message instead of the exception
        // AddRecord throws.
        if (name.size() > 255) {
            std::fprintf(stderr, "sif_pack: %s: names have at most 255 bytes\n", file.c_str());
            return 1;
        }
        if (file.extension() == ".pal") {
            std::vector<std::vector<sif::Colour>> sets;
            const std::string problem = sif::ParsePalette(ReadText(file), sets);
            if (!problem.empty()) {
                std::fprintf(stderr, "sif_pack: %s: %s\n", file.c_str(), problem.c_str());
                return 1;
            }
            writer.AddPalette(name, sets);
        } else {
            const std::optional<sif::Image> image = sif::LoadPng(file.string());
            if (!image) {
                std::fprintf(stderr, "sif_pack: %s is not a readable PNG image\n", file.c_str());
                return 1;
            }
            writer.AddImage(name, *image, trim);
        }
    }
    // A failure to create the folder is left to show up as the write failing below.
    if (output.has_parent_path()) fs::create_directories(output.parent_path(), error);
    if (!sif::WriteFile(output.string(), writer.Build(form))) {
        std::fprintf(stderr, "sif_pack: cannot write %s\n", output.c_str());
        return 1;
    }
    // Every collected file became one entry, so the file count is the entry count.
    std::printf("sif_pack: %zu entries into %s\n", files.size(), output.c_str());
    return 0;
}
