// Makes a copy of the game folder whose first map holds a crowd of walking
// people, made the way the demo makes its figures, for watching the running
// game's frame rate (bench/crowd_frame_rate.sh):
//   make_crowd_game GAME_FOLDER DESTINATION COUNT

#include "support/CrowdScript.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_crowd_game GAME_FOLDER DESTINATION COUNT\n");
        return 2;
    }
    const long long count = std::atoll(argv[3]);
    if (count < 0 || count > 100000) {
        std::fprintf(stderr, "make_crowd_game: a count from 0 to 100000, please\n");
        return 2;
    }
    const fs::path destination = argv[2];
    std::error_code error;
    fs::copy(argv[1], destination, fs::copy_options::recursive, error);
    if (error) {
        std::fprintf(stderr, "make_crowd_game: cannot copy %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    // Working files of a game that ran in the folder are not part of it
    // (the "Decompress" folder itself is).
    for (const fs::directory_entry& copy : fs::directory_iterator(destination / "Data" / "Decompress", error)) {
        fs::remove_all(copy.path(), error);
    }
    fs::remove(destination / "ActiveChunks.pcf", error);

    std::ofstream walk(destination / "Data/Scripts/CrowdWalk.lua");
    walk << "NPC_PushAI(\"Go\", -1, \"Basic Pathing\", \"WalkSpeed\", math.random(64, 320), math.random(64, 288))\n";
    std::ofstream room(destination / "Data/Scripts/Maps/DebugRoom.lua", std::ios::app);
    room << "\n" << testsupport::CrowdScript(count, "Data/Scripts/CrowdWalk.lua");
    if (!walk || !room) {
        std::fprintf(stderr, "make_crowd_game: cannot write the crowd's scripts in %s\n", argv[2]);
        return 1;
    }
    return 0;
}
