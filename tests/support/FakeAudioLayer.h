#pragma once
// A stand-in audio layer for tests of the code that drives sound: it opens
// no files and no device, knows the "files" a test declares, records every
// call in order (with the values as handed over, before clamping), and moves
// playing streams on only when the test advances its time.

#include "platform/AudioLayer.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class FakeAudioLayer : public AudioLayer {
public:
    enum class State { Stopped, Playing, Paused, Ended };

    struct Stream {
        std::string path;
        AudioStreamFlags flags;
        unsigned frequency = 44100;
        unsigned channels = 2;
        double lengthSeconds = 0.0;
        State state = State::Stopped;
        bool loop = false;
        float volume = 1.0f;
        double position = 0.0;  // seconds
    };

    // Declares a file CreateStream will open, with its format and length.
    void AddFile(const std::string& path, double lengthSeconds, unsigned frequency = 44100, unsigned channels = 2);
    // Makes CreateStream fail for a path with the given error.
    void FailFile(const std::string& path, AudioError error);
    // Makes the next Play of any stream fail with the given error.
    void FailNextPlay(AudioError error) { nextPlayFailure_ = error; }
    // Moves every playing stream on by this many seconds (looping or ending).
    void Advance(double seconds);

    // The stream behind a handle, or null.
    const Stream* Find(AudioHandle handle) const;
    // Every call so far, one line each: "Play 1", "SetVolume 1 -0.25", ...
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    bool initialised() const { return initialised_; }

    bool Init(int device, unsigned frequency) override;
    AudioHandle CreateStream(const std::string& path, AudioStreamFlags flags) override;
    bool Play(AudioHandle stream) override;
    bool Pause(AudioHandle stream) override;
    bool Stop(AudioHandle stream) override;
    std::int64_t GetPosition(AudioHandle stream) override;
    bool SetPosition(AudioHandle stream, std::int64_t bytes) override;
    double BytesToSeconds(AudioHandle stream, std::int64_t bytes) override;
    std::int64_t SecondsToBytes(AudioHandle stream, double seconds) override;
    bool SetVolume(AudioHandle stream, float volume) override;
    float GetVolume(AudioHandle stream) override;
    bool SetLoop(AudioHandle stream, bool loop) override;
    AudioError LastError() const override { return lastError_; }

private:
    struct File {
        double lengthSeconds = 0.0;
        unsigned frequency = 44100;
        unsigned channels = 2;
        AudioError error = AudioError::None;
    };

    Stream* Lookup(AudioHandle handle);
    void Record(const std::string& line) { calls_.push_back(line); }
    bool Fail(AudioError error);
    bool Succeed();

    bool initialised_ = false;
    std::map<std::string, File> files_;
    std::map<AudioHandle, Stream> streams_;
    AudioHandle nextHandle_ = 1;
    AudioError lastError_ = AudioError::None;
    AudioError nextPlayFailure_ = AudioError::None;
    std::vector<std::string> calls_;
};

}  // namespace testsupport
