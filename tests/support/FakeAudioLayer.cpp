/*
 * Plays audio by bookkeeping alone. AddFile and FailFile declare what CreateStream may open, and
 * CreateStream turns a declared file into a Stream record under a new handle. Play, Pause, Stop,
 * SetPosition, SetVolume and SetLoop change only that record. Time moves only in Advance, which
 * runs playing streams forward and loops or ends them. Positions are held in seconds and turned
 * into bytes at frequency × channels × 2 per second. Each overridden call ends through Fail or
 * Succeed, so LastError describes only the latest call.
 */
#include "support/FakeAudioLayer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace testsupport {

namespace {

// Same text for a float whatever the locale, short enough to compare.
std::string Number(double value) {
    // The classic locale keeps the decimal point a dot. The default precision gives at most six
    // significant digits, so -0.25 prints as "-0.25".
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

void FakeAudioLayer::AddFile(const std::string& path, double lengthSeconds, unsigned frequency, unsigned channels) {
    // A later AddFile or FailFile for the same path replaces this entry.
    files_[path] = File{lengthSeconds, frequency, channels, AudioError::None};
}

void FakeAudioLayer::FailFile(const std::string& path, AudioError error) {
    files_[path] = File{0.0, 44100, 2, error};
}

void FakeAudioLayer::Advance(double seconds) {
    // Streams that are not playing keep their positions. Example: a looping 2 s stream at 1.5 s,
    // advanced by 1 s, goes to fmod(2.5, 2) = 0.5 s. Without the loop it stays at 2 s and becomes
    // Ended. The length check keeps fmod from dividing by zero, so a looping stream of zero length
    // ends instead.
    for (auto& [handle, stream] : streams_) {
        if (stream.state != State::Playing) continue;
        stream.position += seconds;
        if (stream.position < stream.lengthSeconds) continue;
        if (stream.loop && stream.lengthSeconds > 0.0) {
            stream.position = std::fmod(stream.position, stream.lengthSeconds);
        } else {
            stream.position = stream.lengthSeconds;
            stream.state = State::Ended;
        }
    }
}

// Unlike Lookup, this leaves the last error alone, so a test can inspect streams without changing
// what LastError reports.
const FakeAudioLayer::Stream* FakeAudioLayer::Find(AudioHandle handle) const {
    const auto it = streams_.find(handle);
    return it == streams_.end() ? nullptr : &it->second;
}

FakeAudioLayer::Stream* FakeAudioLayer::Lookup(AudioHandle handle) {
    const auto it = streams_.find(handle);
    if (it == streams_.end()) {
        Fail(AudioError::BadHandle);
        return nullptr;
    }
    return &it->second;
}

bool FakeAudioLayer::Fail(AudioError error) {
    lastError_ = error;
    return false;
}

bool FakeAudioLayer::Succeed() {
    lastError_ = AudioError::None;
    return true;
}

bool FakeAudioLayer::Init(int device, unsigned frequency) {
    Record("Init " + std::to_string(device) + " " + std::to_string(frequency));
    // The checks run in this order, so a second Init reports AlreadyInitialised even with a bad
    // device or frequency.
    if (initialised_) return Fail(AudioError::AlreadyInitialised);
    if (device != kDefaultAudioDevice && device != kSilentAudioDevice) return Fail(AudioError::BadDevice);
    if (frequency == 0) return Fail(AudioError::BadFrequency);
    initialised_ = true;
    return Succeed();
}

AudioHandle FakeAudioLayer::CreateStream(const std::string& path, AudioStreamFlags flags) {
    Record("CreateStream " + path + (flags.loop ? " loop" : "") + (flags.prescan ? " prescan" : ""));
    if (!initialised_) {
        Fail(AudioError::NotInitialised);
        return kNoAudioHandle;
    }
    const auto file = files_.find(path);
    if (file == files_.end() || file->second.error != AudioError::None) {
        // An undeclared path fails as FileOpen, and a path given to FailFile fails with its own
        // error.
        Fail(file == files_.end() ? AudioError::FileOpen : file->second.error);
        return kNoAudioHandle;
    }
    Stream stream;
    stream.path = path;
    stream.flags = flags;
    stream.frequency = file->second.frequency;
    stream.channels = file->second.channels;
    stream.lengthSeconds = file->second.lengthSeconds;
    stream.loop = flags.loop;
    // Handles count up from 1 and are never reused, since no stream is ever removed.
    const AudioHandle handle = nextHandle_++;
    streams_[handle] = stream;
    Succeed();
    return handle;
}

bool FakeAudioLayer::Play(AudioHandle handle) {
    Record("Play " + std::to_string(handle));
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return false;
    // The handle is checked first, so a queued failure waits for a Play on a valid handle and then
    // fails only that one Play.
    if (nextPlayFailure_ != AudioError::None) {
        const AudioError error = nextPlayFailure_;
        nextPlayFailure_ = AudioError::None;
        return Fail(error);
    }
    // Playing an ended stream, or one at its end, starts it from zero. A paused or stopped stream
    // resumes where it was.
    if (stream->state == State::Ended || stream->position >= stream->lengthSeconds) stream->position = 0.0;
    stream->state = State::Playing;
    return Succeed();
}

bool FakeAudioLayer::Pause(AudioHandle handle) {
    Record("Pause " + std::to_string(handle));
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return false;
    // Pause changes only a playing stream but reports success either way.
    if (stream->state == State::Playing) stream->state = State::Paused;
    return Succeed();
}

bool FakeAudioLayer::Stop(AudioHandle handle) {
    Record("Stop " + std::to_string(handle));
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return false;
    if (stream->state != State::Ended) stream->state = State::Stopped;
    return Succeed();
}

std::int64_t FakeAudioLayer::GetPosition(AudioHandle handle) {
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return -1;
    Succeed();
    // Seconds become whole frames, then bytes. For example, 1.5 s at 44100 Hz stereo is 66150
    // frames, or 264600 bytes.
    return std::llround(stream->position * stream->frequency) * stream->channels * 2;
}

bool FakeAudioLayer::SetPosition(AudioHandle handle, std::int64_t bytes) {
    Record("SetPosition " + std::to_string(handle) + " " + std::to_string(bytes));
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return false;
    const std::int64_t frame = static_cast<std::int64_t>(stream->channels) * 2;
    // Bytes are cut down to whole frames first. With 2 channels, 10 bytes is 2 frames, or 2/44100
    // s. Negative bytes become -1 so the range check refuses them.
    const double seconds = bytes < 0 ? -1.0 : static_cast<double>(bytes / frame) / stream->frequency;
    // A position past the end, or within half a sample of it, is refused, so a stream cannot be
    // set onto its end.
    if (seconds < 0.0 || seconds > stream->lengthSeconds - 0.5 / stream->frequency) {
        return Fail(AudioError::BadPosition);
    }
    stream->position = seconds;
    // An ended stream that is moved back becomes Stopped, so the next Play starts from the new
    // position rather than from zero.
    if (stream->state == State::Ended) stream->state = State::Stopped;
    return Succeed();
}

double FakeAudioLayer::BytesToSeconds(AudioHandle handle, std::int64_t bytes) {
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return -1.0;
    if (bytes < 0) {
        Fail(AudioError::BadPosition);
        return -1.0;
    }
    Succeed();
    // Unlike SetPosition, this does no cutting to frames: 6 bytes of a 44100 Hz stereo stream is
    // 6/176400 s.
    return static_cast<double>(bytes) / (static_cast<double>(stream->frequency) * stream->channels * 2);
}

std::int64_t FakeAudioLayer::SecondsToBytes(AudioHandle handle, double seconds) {
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return -1;
    // The negated test also rejects NaN.
    if (!(seconds >= 0.0) || seconds > 1.0e9) {
        Fail(AudioError::BadPosition);
        return -1;
    }
    Succeed();
    return std::llround(seconds * stream->frequency) * stream->channels * 2;
}

bool FakeAudioLayer::SetVolume(AudioHandle handle, float volume) {
    Record("SetVolume " + std::to_string(handle) + " " + Number(volume));
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return false;
    // The clamped volume is stored, while the recorded line keeps the value as it was given.
    stream->volume = ClampAudioVolume(volume);
    return Succeed();
}

float FakeAudioLayer::GetVolume(AudioHandle handle) {
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return -1.0f;
    Succeed();
    return stream->volume;
}

bool FakeAudioLayer::SetLoop(AudioHandle handle, bool loop) {
    Record("SetLoop " + std::to_string(handle) + (loop ? " on" : " off"));
    Stream* stream = Lookup(handle);
    if (stream == nullptr) return false;
    stream->loop = loop;
    return Succeed();
}

}  // namespace testsupport
