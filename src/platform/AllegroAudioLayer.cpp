#include "platform/AllegroAudioLayer.h"

#include "core/Clock.h"
#include "core/ReadableAllegroFile.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Each 16-bit sample of each channel takes two bytes of a position.
constexpr std::int64_t kBytesPerSample = 2;

// Four fragments of 1024 samples: Allegro's customary streaming buffer. The
// reported position runs ahead of what is heard by about this much.
constexpr std::size_t kStreamFragments = 4;
constexpr unsigned kFragmentSamples = 1024;

// Lengths in seconds are compared against frame positions with half a frame
// to spare, so that rounding never moves a position across the end.
constexpr double kEndToleranceFrames = 0.5;

// Keeps fd 2 pointed at /dev/null while the sound device is probed: the
// sound libraries underneath print their own complaints there when no device
// exists, and standard error is the game's log.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

double MonotonicSeconds() { return MonotonicMilliseconds() / 1000.0; }

// The kind of sound file, as Allegro tells it for a path: by the file's first
// bytes, else by the path's extension (null: none, which no loader takes).
const char* StreamKindOf(ALLEGRO_FILE* file, const std::string& path) {
    if (const char* kind = al_identify_sample_f(file)) return kind;
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? nullptr : path.c_str() + dot;
}

}  // namespace

enum class StreamState { Stopped, Playing, Paused, Ended };

struct AllegroAudioLayer::Stream {
    // Null on the silent path, where only the format and length are kept.
    std::unique_ptr<ALLEGRO_AUDIO_STREAM, AudioStreamDeleter> audio;
    unsigned frequency = 0;
    unsigned channels = 0;
    double lengthSeconds = 0.0;
    StreamState state = StreamState::Stopped;
    bool loop = false;
    float volume = 1.0f;
    // Silent path: the position at `anchor` on the layer's clock.
    // Device path while `held`: the position where a pause or stop left it.
    // Allegro's own position runs on while a buffer already in flight is
    // fed, so a stopped stream would otherwise seem to move a little.
    double position = 0.0;
    double anchor = 0.0;
    bool held = false;

    std::int64_t BytesPerFrame() const { return static_cast<std::int64_t>(channels) * kBytesPerSample; }
};

// Allegro frees every audio object itself when its audio system is shut down
// (at process exit); destroying one after that would free it twice.
void AllegroAudioLayer::AudioStreamDeleter::operator()(ALLEGRO_AUDIO_STREAM* stream) const noexcept {
    if (al_is_audio_installed()) al_destroy_audio_stream(stream);
}
void AllegroAudioLayer::MixerDeleter::operator()(ALLEGRO_MIXER* mixer) const noexcept {
    if (al_is_audio_installed()) al_destroy_mixer(mixer);
}
void AllegroAudioLayer::VoiceDeleter::operator()(ALLEGRO_VOICE* voice) const noexcept {
    if (al_is_audio_installed()) al_destroy_voice(voice);
}

AllegroAudioLayer::AllegroAudioLayer(Clock clock) : clock_(clock ? std::move(clock) : Clock(MonotonicSeconds)) {}

AllegroAudioLayer::~AllegroAudioLayer() = default;

bool AllegroAudioLayer::Fail(AudioError error) {
    lastError_ = error;
    return false;
}

bool AllegroAudioLayer::Succeed() {
    lastError_ = AudioError::None;
    return true;
}

bool AllegroAudioLayer::Init(int device, unsigned frequency) {
    if (initialised_) return Fail(AudioError::AlreadyInitialised);
    if (device != kDefaultAudioDevice && device != kSilentAudioDevice) return Fail(AudioError::BadDevice);
    if (frequency == 0) return Fail(AudioError::BadFrequency);
    if (!al_is_system_installed()) return Fail(AudioError::NoSystem);
    // The decoders work without a device: the silent path reads formats and
    // lengths through them too.
    if (!al_is_acodec_addon_initialized() && !al_init_acodec_addon()) return Fail(AudioError::NoSystem);
    if (device == kDefaultAudioDevice) OpenDevice(frequency);
    initialised_ = true;
    return Succeed();
}

bool AllegroAudioLayer::OpenDevice(unsigned frequency) {
    // Debian's Allegro has no ALSA driver and its PulseAudio and OSS drivers
    // fail noisily here; OpenAL is the one that works (and runs silently on
    // its null device under test). It must be chosen before installing.
    al_set_config_value(al_get_system_config(), "audio", "driver", "openal");
    QuietStandardError quiet;
    // Anything after a failed install (reserving samples, making voices)
    // aborts inside Allegro, so the result decides the path.
    if (!al_install_audio()) return false;
    voice_.reset(al_create_voice(frequency, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_2));
    mixer_.reset(al_create_mixer(frequency, ALLEGRO_AUDIO_DEPTH_FLOAT32, ALLEGRO_CHANNEL_CONF_2));
    if (voice_ && mixer_ && al_attach_mixer_to_voice(mixer_.get(), voice_.get())) return true;
    mixer_.reset();
    voice_.reset();
    return false;
}

AudioHandle AllegroAudioLayer::CreateStream(const std::string& path, AudioStreamFlags flags) {
    if (!initialised_) {
        Fail(AudioError::NotInitialised);
        return kNoAudioHandle;
    }
    ALLEGRO_FILE* file = AllegroFileOf(OpenForReading(path));
    if (file == nullptr) {
        Fail(AudioError::FileOpen);
        return kNoAudioHandle;
    }
    // Allegro seeks Ogg Vorbis and WAV exactly and knows their length as soon
    // as they are open, so a prescan has nothing left to do.
    (void)flags.prescan;
    const char* kind = StreamKindOf(file, path);
    ALLEGRO_AUDIO_STREAM* raw =
        kind != nullptr ? al_load_audio_stream_f(file, kind, kStreamFragments, kFragmentSamples) : nullptr;
    if (raw == nullptr) {
        // A stream that did not load leaves its file open; a loaded one
        // reads on through it and closes it with itself.
        al_fclose(file);
        Fail(AudioError::FileFormat);
        return kNoAudioHandle;
    }
    auto stream = std::make_unique<Stream>();
    stream->frequency = al_get_audio_stream_frequency(raw);
    stream->channels = al_get_channel_count(al_get_audio_stream_channels(raw));
    stream->lengthSeconds = std::max(0.0, al_get_audio_stream_length_secs(raw));
    stream->loop = flags.loop;
    if (stream->frequency == 0 || stream->channels == 0) {
        al_destroy_audio_stream(raw);
        Fail(AudioError::FileFormat);
        return kNoAudioHandle;
    }
    if (mixer_) {
        stream->audio.reset(raw);
        // A loaded stream starts out playing; it must wait for Play.
        al_set_audio_stream_playing(raw, false);
        al_set_audio_stream_playmode(raw, flags.loop ? ALLEGRO_PLAYMODE_LOOP : ALLEGRO_PLAYMODE_ONCE);
        al_set_audio_stream_gain(raw, 1.0f);
        if (!al_attach_audio_stream_to_mixer(raw, mixer_.get())) {
            Fail(AudioError::Playback);
            return kNoAudioHandle;
        }
    } else {
        // Silent: only the format and length were wanted; holding the stream
        // would keep its decoder thread running for nothing.
        al_destroy_audio_stream(raw);
    }
    const AudioHandle handle = nextHandle_++;
    if (nextHandle_ == kNoAudioHandle) nextHandle_ = 1;
    streams_[handle] = std::move(stream);
    Succeed();
    return handle;
}

AllegroAudioLayer::Stream* AllegroAudioLayer::Find(AudioHandle handle) {
    const auto it = streams_.find(handle);
    if (it == streams_.end()) {
        Fail(AudioError::BadHandle);
        return nullptr;
    }
    Refresh(*it->second);
    return it->second.get();
}

// Notes a stream that ran out by itself and, on the silent path, moves the
// position on by the time passed since it was last looked at.
void AllegroAudioLayer::Refresh(Stream& stream) {
    if (stream.state != StreamState::Playing) return;
    if (stream.audio) {
        if (!al_get_audio_stream_playing(stream.audio.get())) stream.state = StreamState::Ended;
        return;
    }
    const double now = clock_();
    stream.position += std::max(0.0, now - stream.anchor);
    stream.anchor = now;
    if (stream.position < stream.lengthSeconds) return;
    if (stream.loop && stream.lengthSeconds > 0.0) {
        stream.position = std::fmod(stream.position, stream.lengthSeconds);
    } else {
        stream.position = stream.lengthSeconds;
        stream.state = StreamState::Ended;
    }
}

double AllegroAudioLayer::PositionSeconds(const Stream& stream) const {
    if (stream.audio && !stream.held) return al_get_audio_stream_position_secs(stream.audio.get());
    return stream.position;
}

// Stops a device stream's sound and holds the position it stopped at.
void AllegroAudioLayer::Hold(Stream& stream) {
    if (!stream.audio) return;
    stream.position = al_get_audio_stream_position_secs(stream.audio.get());
    al_set_audio_stream_playing(stream.audio.get(), false);
    stream.held = true;
}

bool AllegroAudioLayer::Seek(Stream& stream, double seconds) {
    if (stream.audio) {
        if (!al_seek_audio_stream_secs(stream.audio.get(), seconds)) return false;
        stream.position = seconds;
    } else {
        stream.position = seconds;
        stream.anchor = clock_();
    }
    // A stream moved after running out is an ordinary stopped stream again.
    if (stream.state == StreamState::Ended) stream.state = StreamState::Stopped;
    return true;
}

bool AllegroAudioLayer::Play(AudioHandle handle) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return false;
    if (stream->state == StreamState::Playing) return Succeed();
    const double endTolerance = kEndToleranceFrames / stream->frequency;
    const bool atEnd = PositionSeconds(*stream) >= stream->lengthSeconds - endTolerance;
    if ((stream->state == StreamState::Ended || atEnd) && !Seek(*stream, 0.0)) return Fail(AudioError::Playback);
    if (stream->audio) {
        if (!al_set_audio_stream_playing(stream->audio.get(), true)) return Fail(AudioError::Playback);
        stream->held = false;
    } else {
        stream->anchor = clock_();
    }
    stream->state = StreamState::Playing;
    return Succeed();
}

bool AllegroAudioLayer::Pause(AudioHandle handle) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return false;
    if (stream->state == StreamState::Playing) {
        Hold(*stream);
        stream->state = StreamState::Paused;
    }
    return Succeed();
}

bool AllegroAudioLayer::Stop(AudioHandle handle) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return false;
    if (stream->state == StreamState::Playing) Hold(*stream);
    if (stream->state != StreamState::Ended) stream->state = StreamState::Stopped;
    return Succeed();
}

std::int64_t AllegroAudioLayer::GetPosition(AudioHandle handle) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return -1;
    const double seconds = std::clamp(PositionSeconds(*stream), 0.0, stream->lengthSeconds);
    Succeed();
    return std::llround(seconds * stream->frequency) * stream->BytesPerFrame();
}

bool AllegroAudioLayer::SetPosition(AudioHandle handle, std::int64_t bytes) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return false;
    if (bytes < 0) return Fail(AudioError::BadPosition);
    const double seconds = static_cast<double>(bytes / stream->BytesPerFrame()) / stream->frequency;
    // The end itself is no place to play from: Allegro refuses to seek there.
    if (seconds > stream->lengthSeconds - kEndToleranceFrames / stream->frequency) {
        return Fail(AudioError::BadPosition);
    }
    if (!Seek(*stream, seconds)) return Fail(AudioError::BadPosition);
    return Succeed();
}

double AllegroAudioLayer::BytesToSeconds(AudioHandle handle, std::int64_t bytes) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return -1.0;
    if (bytes < 0) {
        Fail(AudioError::BadPosition);
        return -1.0;
    }
    Succeed();
    return static_cast<double>(bytes) / static_cast<double>(stream->BytesPerFrame() * stream->frequency);
}

std::int64_t AllegroAudioLayer::SecondsToBytes(AudioHandle handle, double seconds) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return -1;
    // Far beyond any stream's length, and small enough to convert safely.
    constexpr double kLongestSeconds = 1.0e9;
    if (!(seconds >= 0.0) || seconds > kLongestSeconds) {
        Fail(AudioError::BadPosition);
        return -1;
    }
    Succeed();
    return std::llround(seconds * stream->frequency) * stream->BytesPerFrame();
}

bool AllegroAudioLayer::SetVolume(AudioHandle handle, float volume) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return false;
    stream->volume = ClampAudioVolume(volume);
    if (stream->audio) al_set_audio_stream_gain(stream->audio.get(), stream->volume);
    return Succeed();
}

float AllegroAudioLayer::GetVolume(AudioHandle handle) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return -1.0f;
    Succeed();
    return stream->volume;
}

bool AllegroAudioLayer::SetLoop(AudioHandle handle, bool loop) {
    Stream* stream = Find(handle);
    if (stream == nullptr) return false;
    stream->loop = loop;
    if (stream->audio) {
        al_set_audio_stream_playmode(stream->audio.get(), loop ? ALLEGRO_PLAYMODE_LOOP : ALLEGRO_PLAYMODE_ONCE);
    }
    return Succeed();
}
