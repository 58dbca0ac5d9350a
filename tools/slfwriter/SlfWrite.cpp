// Turns a map description into an isometric map file (see SlfWriter.h for the
// description's lines).
//
//   slf_write DESCRIPTION OUTPUT.slf

#include "slfwriter/SlfWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

// Exits with 2 for wrong usage and 1 for an unreadable description, a parse problem, an
// unencodable map or a failed write; otherwise it returns 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: slf_write DESCRIPTION OUTPUT.slf\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "slf_write: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    // Reads the whole description into one string, because ParseDescription works on the full
    // text.
    text << in.rdbuf();
    slf::Map map;
    const std::string problem = slf::ParseDescription(text.str(), map);
    if (!problem.empty()) {
        std::fprintf(stderr, "slf_write: %s: %s\n", argv[1], problem.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = slf::Encode(map);
    // A parsed map's skipped block is always empty, so an empty result here can only come from a
    // name over 255 bytes.
    if (bytes.empty()) {
        std::fprintf(stderr, "slf_write: %s: a texture name is longer than 255 bytes\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a file that could not be opened and a failed write both end
    // here.
    if (!out) {
        std::fprintf(stderr, "slf_write: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
