// Writes the demo game's music and sound effects into a folder:
//   tonegen <folder>
// StratumOne.wav (the first map's ambient loop), NormalBattle.wav (the battle
// music), TextTick.wav (the dialogue's typing tick), and the battle's
// sounds: the attacks, the hits and the knock-outs of both sides.

#include "tonegen/ToneGen.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

using tonegen::Note;
using tonegen::Semitone;

Note N(int fromA4, double beats) { return Note{Semitone(fromA4), beats}; }
Note Rest(double beats) { return Note{0.0, beats}; }

// Eight seconds in A minor, ending on a rest so that a loop cut inside the
// last beat is silent.
std::vector<float> StratumOne() {
    const std::vector<Note> melody = {
        N(0, 1),  N(3, 1), N(7, 2), N(5, 1),  N(3, 1), N(0, 2),                      // A C E D C A
        N(-2, 1), N(0, 1), N(3, 2), N(7, 2),  N(5, 2),                               // G A C E D
        N(3, 1),  N(5, 1), N(7, 2), N(10, 1), N(7, 1), N(5, 2),                      // C D E G E D
        N(3, 1),  N(0, 1), N(-2, 2), N(0, 3), Rest(1),                               // C A G A
    };
    const std::vector<Note> bass = {
        N(-24, 4), N(-28, 4), N(-21, 4), N(-26, 4), N(-24, 4), N(-28, 4), N(-29, 4), N(-24, 3), Rest(1),
    };
    std::vector<float> mix = tonegen::RenderNotes(melody, 0.25, 0.35);
    tonegen::MixInto(mix, tonegen::RenderNotes(bass, 0.25, 0.3));
    return mix;
}

// A faster loop in E minor over a pulsing bass.
std::vector<float> NormalBattle() {
    const std::vector<Note> melody = {
        N(7, 1), N(7, 1), N(10, 1), N(7, 1),  N(5, 1),  N(7, 1), N(2, 2),
        N(7, 1), N(7, 1), N(10, 1), N(12, 1), N(14, 2), N(12, 1), N(10, 1),
        N(7, 1), N(7, 1), N(10, 1), N(7, 1),  N(5, 1),  N(7, 1), N(2, 2),
        N(5, 1), N(7, 1), N(10, 1), N(9, 1),  N(7, 3),  Rest(1),
    };
    std::vector<Note> bass;
    for (int i = 0; i < 8; ++i) bass.insert(bass.end(), {N(-17, 1), N(-5, 1)});
    for (int i = 0; i < 4; ++i) bass.insert(bass.end(), {N(-21, 1), N(-9, 1)});
    for (int i = 0; i < 3; ++i) bass.insert(bass.end(), {N(-19, 1), N(-7, 1)});
    bass.insert(bass.end(), {N(-17, 1), Rest(1)});
    std::vector<float> mix = tonegen::RenderNotes(melody, 0.15, 0.35);
    tonegen::MixInto(mix, tonegen::RenderNotes(bass, 0.15, 0.3));
    return mix;
}

struct Track {
    const char* file;
    std::vector<float> samples;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tonegen <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "tonegen: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    const Track tracks[] = {
        {"StratumOne.wav", StratumOne()},
        {"NormalBattle.wav", NormalBattle()},
        {"TextTick.wav", tonegen::Sweep(2200.0, 1800.0, 0.02, 0.3, 0.1)},
        {"EnemyAttack.wav", tonegen::Sweep(600.0, 90.0, 0.3, 0.6, 0.5)},
        {"PlayerAttack.wav", tonegen::Sweep(300.0, 1200.0, 0.18, 0.5, 0.35)},
        {"PlayerInjured.wav", tonegen::Sweep(420.0, 180.0, 0.2, 0.55, 0.6)},
        {"PlayerWounded.wav", tonegen::Sweep(380.0, 90.0, 0.35, 0.6, 0.6)},
        {"PlayerKO.wav", tonegen::Sweep(260.0, 60.0, 0.7, 0.6, 0.2)},
        {"EnemyInjured.wav", tonegen::Sweep(900.0, 400.0, 0.15, 0.5, 0.7)},
        {"EnemyKO.wav", tonegen::Sweep(700.0, 120.0, 0.6, 0.55, 0.5)},
    };
    for (const Track& track : tracks) {
        const std::string path = (folder / track.file).string();
        if (!tonegen::WriteFile(path, tonegen::WavBytes(track.samples))) {
            std::fprintf(stderr, "tonegen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
