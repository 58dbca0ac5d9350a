#pragma once
// Small synthesiser for the demo game's music and sound effects: notes with
// soft edges, pitch sweeps and a little noise, written as 16-bit mono PCM WAV
// files, which every audio layer of the engine opens. Everything is made from
// arithmetic, so the build needs no sound files and no encoder.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tonegen {

inline constexpr unsigned kSampleRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

// One note of a line; a frequency of 0 is a rest.
struct Note {
    double frequency;
    double beats;
};

// The frequency of a note counted in semitones from A4 (440 Hz).
inline double Semitone(int fromA4) { return 440.0 * std::pow(2.0, fromA4 / 12.0); }

inline std::size_t SampleCount(double seconds, unsigned rate = kSampleRate) {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(seconds * rate));
}

// A line of notes at a tempo. Each note rises in 5 ms, decays gently and
// falls to silence in its last 10 ms, so notes never click against each
// other and a loop cut inside a rest is inaudible.
inline std::vector<float> RenderNotes(const std::vector<Note>& notes, double secondsPerBeat, double amplitude,
                                      unsigned rate = kSampleRate) {
    std::vector<float> out;
    const double attack = 0.005 * rate;
    const double release = 0.010 * rate;
    double beat = 0.0;
    for (const Note& note : notes) {
        // Bounds from the running beat count, so rounding never adds up and a
        // line of 32 beats is exactly 32 beats long.
        const std::size_t first = SampleCount(beat * secondsPerBeat, rate);
        beat += note.beats;
        const std::size_t end = SampleCount(beat * secondsPerBeat, rate);
        const std::size_t count = end > first ? end - first : 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (note.frequency <= 0.0) {
                out.push_back(0.0f);
                continue;
            }
            const double t = static_cast<double>(i) / rate;
            const double edge = std::min({1.0, i / attack, static_cast<double>(count - i) / release});
            const double decay = std::exp(-2.5 * t);
            const double phase = 2.0 * kPi * note.frequency * t;
            // A touch of the octave above makes a plain sine sound less hollow.
            const double wave = std::sin(phase) + 0.3 * std::sin(2.0 * phase);
            out.push_back(static_cast<float>(amplitude * edge * decay * wave / 1.3));
        }
    }
    return out;
}

// A tone gliding from one frequency to another, fading out over its length,
// with some noise mixed in (0 for none).
inline std::vector<float> Sweep(double fromHz, double toHz, double seconds, double amplitude, double noise,
                                unsigned rate = kSampleRate) {
    std::vector<float> out;
    const std::size_t count = SampleCount(seconds, rate);
    double phase = 0.0;
    std::uint32_t state = 12345;  // fixed seed: the build makes the same file every time
    for (std::size_t i = 0; i < count; ++i) {
        const double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 1.0;
        const double frequency = fromHz + (toHz - fromHz) * progress;
        phase += 2.0 * kPi * frequency / rate;
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        const double envelope = std::min(1.0, i / (0.003 * rate)) * (1.0 - progress);
        out.push_back(static_cast<float>(amplitude * envelope * ((1.0 - noise) * std::sin(phase) + noise * white)));
    }
    return out;
}

// Adds one line into another, lengthening it when needed.
inline void MixInto(std::vector<float>& into, const std::vector<float>& from) {
    if (into.size() < from.size()) into.resize(from.size(), 0.0f);
    for (std::size_t i = 0; i < from.size(); ++i) into[i] += from[i];
}

// A RIFF/WAVE file of 16-bit mono PCM; samples beyond -1..1 are clipped.
inline std::string WavBytes(const std::vector<float>& samples, unsigned rate = kSampleRate) {
    auto put16 = [](std::string& out, std::uint32_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& out, std::uint32_t value) {
        put16(out, value & 0xFFFF);
        put16(out, value >> 16);
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataSize);
    for (const float sample : samples) {
        const float clipped = std::clamp(std::isnan(sample) ? 0.0f : sample, -1.0f, 1.0f);
        const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
        put16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace tonegen
