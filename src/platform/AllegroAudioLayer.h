#pragma once
// The audio layer over Allegro's audio add-on: every stream is an Allegro
// audio stream attached to one mixer on one voice. When no sound device can
// be opened, streams are still created from their files and their positions
// run on a monotonic clock, silently, so timing-driven game logic (fades,
// loop points, auto-suppression) behaves exactly as with sound.

#include "platform/AudioLayer.h"

#include <functional>
#include <map>
#include <memory>

struct ALLEGRO_AUDIO_STREAM;
struct ALLEGRO_MIXER;
struct ALLEGRO_VOICE;

class AllegroAudioLayer : public AudioLayer {
public:
    // Seconds from an arbitrary start; must never run backwards.
    using Clock = std::function<double()>;

    // The clock drives the streams only when there is no device; tests pass
    // their own to move time by hand. The default is the monotonic clock.
    explicit AllegroAudioLayer(Clock clock = {});
    ~AllegroAudioLayer() override;
    AllegroAudioLayer(const AllegroAudioLayer&) = delete;
    AllegroAudioLayer& operator=(const AllegroAudioLayer&) = delete;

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

    // True once Init has opened a real output device; false before Init and
    // on the silent, clock-driven path.
    bool HasDevice() const noexcept { return mixer_ != nullptr; }

private:
    struct Stream;
    struct AudioStreamDeleter {
        void operator()(ALLEGRO_AUDIO_STREAM* stream) const noexcept;
    };
    struct MixerDeleter {
        void operator()(ALLEGRO_MIXER* mixer) const noexcept;
    };
    struct VoiceDeleter {
        void operator()(ALLEGRO_VOICE* voice) const noexcept;
    };

    bool OpenDevice(unsigned frequency);
    // The stream for a handle, with its state brought up to date; null (and
    // AudioError::BadHandle) for 0 and unknown handles.
    Stream* Find(AudioHandle handle);
    void Refresh(Stream& stream);
    double PositionSeconds(const Stream& stream) const;
    void Hold(Stream& stream);
    bool Seek(Stream& stream, double seconds);
    bool Fail(AudioError error);
    bool Succeed();

    Clock clock_;
    bool initialised_ = false;
    std::unique_ptr<ALLEGRO_VOICE, VoiceDeleter> voice_;
    std::unique_ptr<ALLEGRO_MIXER, MixerDeleter> mixer_;
    // Declared after the mixer so streams are destroyed before it.
    std::map<AudioHandle, std::unique_ptr<Stream>> streams_;
    AudioHandle nextHandle_ = 1;
    AudioError lastError_ = AudioError::None;
};
