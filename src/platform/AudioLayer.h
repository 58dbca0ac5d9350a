#pragma once
// The engine's audio layer: streams opened from music and sound files, played,
// paused, stopped, positioned and faded by number. The SoundManager and the
// resource catalogue talk only to this interface, so tests can hand them a
// recording double instead of a real sound device.

#include <cstdint>
#include <string>

// A stream's number. 0 never names a stream: creation returns it on failure.
using AudioHandle = std::uint32_t;
inline constexpr AudioHandle kNoAudioHandle = 0;

// Device numbers for AudioLayer::Init.
inline constexpr int kDefaultAudioDevice = -1;  // the system's sound output
inline constexpr int kSilentAudioDevice = 0;    // no output: streams run on the clock

// Why the last call failed. The numbers are printed in the game's log lines,
// so they stay fixed once given.
enum class AudioError : int {
    None = 0,
    NotInitialised = 1,      // a stream was asked for before Init
    AlreadyInitialised = 2,  // Init called twice
    NoSystem = 3,            // the windowing/audio system underneath is not running
    BadDevice = 4,           // Init with a device number the layer does not know
    BadFrequency = 5,        // Init with a frequency of 0
    BadHandle = 6,           // 0 or a number no stream bears
    FileOpen = 7,            // the file cannot be opened for reading
    FileFormat = 8,          // the file is not a stream the layer can decode
    BadPosition = 9,         // a negative position, or one past the stream's end
    Playback = 10,           // the mixer refused the stream
};

struct AudioStreamFlags {
    bool loop = false;     // start with the loop flag set
    bool prescan = false;  // scan the whole file first for exact seeking and length
};

class AudioLayer {
public:
    virtual ~AudioLayer() = default;

    // Opens the output device (kDefaultAudioDevice or kSilentAudioDevice) at a
    // mixing frequency in Hz. Without a usable device the layer still works,
    // silently, so the game behaves the same; only bad arguments fail.
    virtual bool Init(int device, unsigned frequency) = 0;

    // Opens an Ogg Vorbis or WAV file as a stream, stopped at its start with
    // volume 1. Returns kNoAudioHandle with LastError() set on failure.
    virtual AudioHandle CreateStream(const std::string& path, AudioStreamFlags flags) = 0;

    // Plays from the current position (a paused stream resumes). A stream that
    // ran to its end by itself starts again from the beginning.
    virtual bool Play(AudioHandle stream) = 0;
    virtual bool Pause(AudioHandle stream) = 0;
    // Stops and keeps the position: rewind with SetPosition(stream, 0).
    virtual bool Stop(AudioHandle stream) = 0;

    // Positions count bytes of the decoded sound as 16-bit samples, all
    // channels interleaved (a stereo second at 44100 Hz is 176400 bytes).
    // GetPosition returns -1 on failure.
    virtual std::int64_t GetPosition(AudioHandle stream) = 0;
    // Moves to a byte position (rounded down to a whole frame). It must lie
    // before the end: the end itself or beyond fails with
    // AudioError::BadPosition and leaves the position where it was.
    virtual bool SetPosition(AudioHandle stream, std::int64_t bytes) = 0;
    // Conversions for one stream's format; -1 on failure.
    virtual double BytesToSeconds(AudioHandle stream, std::int64_t bytes) = 0;
    virtual std::int64_t SecondsToBytes(AudioHandle stream, double seconds) = 0;

    // Volume from 0 (silent) to 1 (full); values outside are clamped, NaN is 0.
    virtual bool SetVolume(AudioHandle stream, float volume) = 0;
    // The stream's volume after clamping; -1 on failure.
    virtual float GetVolume(AudioHandle stream) = 0;

    // Whether the stream starts over at its end instead of stopping there.
    virtual bool SetLoop(AudioHandle stream, bool loop) = 0;

    // The outcome of the last call: AudioError::None after a success.
    virtual AudioError LastError() const = 0;
};

// Clamps a requested volume into 0..1; NaN gives 0 so a fade's arithmetic
// can never hand the mixer a value it cannot use.
float ClampAudioVolume(float volume) noexcept;
