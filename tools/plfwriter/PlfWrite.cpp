// Writes a chunked map file (".plf") from a text description or from three
// pictures (see PlfWriter.h):
//
//   plf_write DESCRIPTION OUTPUT.plf
//   plf_write -pictures COLOURS.png COLLISION.png LAYERS.png OUTPUT.plf

#include "plfwriter/PlfWriter.h"
#include "sifpack/PngIo.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Exit code 2 for bad arguments, kept distinct from 1 for failures.
int Usage() {
    std::fprintf(stderr,
                 "usage: plf_write DESCRIPTION OUTPUT.plf\n"
                 "       plf_write -pictures COLOURS.png COLLISION.png LAYERS.png OUTPUT.plf\n");
    return 2;
}

// Reads the whole file as bytes and prefixes any parse problem with the path. The parser itself
// strips CR line endings.
std::string FromDescription(const char* path, plf::Level& level) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string("cannot read ") + path;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string problem = plf::ParseDescription(text.str(), level);
    return problem.empty() ? "" : std::string(path) + ": " + problem;
}

// Expects three consecutive paths in the order colours, collision, layers. The image add-on must
// start before any picture can be loaded.
std::string FromPictureFiles(char** paths, plf::Level& level) {
    if (!sif::StartImageIo()) return "Allegro's image add-on could not start";
    std::optional<sif::Image> pictures[3];
    for (int i = 0; i < 3; ++i) {
        pictures[i] = sif::LoadPng(paths[i]);
        if (!pictures[i]) return std::string("cannot read the picture ") + paths[i];
    }
    return plf::FromPictures(*pictures[0], *pictures[1], *pictures[2], level);
}

}  // namespace

// Three arguments mean a description; six with "-pictures" mean pictures. The file is written only
// when the level was built without a problem.
int main(int argc, char** argv) {
    plf::Level level;
    std::string problem;
    const char* output = nullptr;
    if (argc == 3) {
        problem = FromDescription(argv[1], level);
        output = argv[2];
    } else if (argc == 6 && std::string(argv[1]) == "-pictures") {
        problem = FromPictureFiles(argv + 2, level);
        output = argv[5];
    } else {
        return Usage();
    }
    if (problem.empty()) problem = plf::WriteLevelFile(output, level);
    if (!problem.empty()) {
        std::fprintf(stderr, "plf_write: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
