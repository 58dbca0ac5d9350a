#pragma once
// The game's music and sound effects. Every stream that scripts register in
// the resource catalogue gets an audio entry here, filed by name as music or
// as an effect; the rest of the engine plays, stops, fades and loops sounds by
// entry or by name, and Update moves fades, loop points and auto-suppression
// on once per tick with the seconds that really passed.

#include "core/DataBlock.h"
#include "core/NamedList.h"
#include "core/script/ScriptRows.h"
#include "platform/AudioLayer.h"
#include "resources/DataLibrary.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct EngineGlobals;

// One registered stream and the state the SoundManager keeps for it. The
// stream record belongs to the catalogue; the entry only points at it.
class AudioEntry {
public:
    explicit AudioEntry(SoundFileRecord* streamRecord) noexcept : record(streamRecord) {}

    SoundFileRecord* record;
    // While set, play requests do nothing.
    bool suppressed = false;
    // A fade-out that ends pauses the stream instead of stopping it.
    bool pauseAfterFade = false;
    float volume = 1.0f;
    // Volume units per second.
    float fadeRate = 0.0f;
    // Seconds; the stream jumps back to loopStart once it is past loopEnd.
    float loopStart = 0.0f;
    float loopEnd = 0.0f;
    // Seconds an effect refuses to replay after it started; 0 is off.
    float autoSuppressTime = 0.0f;
    float suppressCounter = 0.0f;
};

class SoundManager : public SoundRegistrar, public DataBlockSound {
public:
    // Seconds from an arbitrary start; must never run backwards.
    using Clock = std::function<double()>;

    // The manager either owns its audio layer or drives one that outlives it.
    // Without a clock the Allegro clock is used. When the engine has a
    // resource catalogue, the manager becomes its sound registrar, and on its
    // end withdraws from whatever catalogue the engine then has. `noMusic`
    // holds music played by name.
    SoundManager(EngineGlobals& engine, bool noMusic, std::unique_ptr<AudioLayer> audio, Clock clock = {});
    SoundManager(EngineGlobals& engine, bool noMusic, AudioLayer& audio, Clock clock = {});
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Opens the output device. Without a usable device the layer still runs
    // silently, so only bad arguments fail.
    bool Init(int device, unsigned frequency);

    // SoundRegistrar: the catalogue opens streams through this layer and hands
    // each one over for wrapping. A null record gives null.
    AudioLayer* GetAudioLayer() override { return audio_; }
    AudioEntry* AddMusic(std::string_view name, SoundFileRecord* record) override;
    AudioEntry* AddEffect(std::string_view name, SoundFileRecord* record) override;

    // First entry of the name in one list; null without a message.
    AudioEntry* GetMusic(std::string_view name) const { return music_.Find(name); }
    AudioEntry* GetEffect(std::string_view name) const { return effects_.Find(name); }
    // Music first, then effects; a miss is reported.
    AudioEntry* GetAudioPointer(std::string_view name) const;

    // Operations on one entry; each does nothing for a null entry.
    void PlayStream(AudioEntry* entry);
    void Pause(AudioEntry* entry);
    // Stops and rewinds, so the next play starts from the beginning.
    void Stop(AudioEntry* entry);
    void SetVolume(AudioEntry* entry, float volume, bool loop);
    void SetSuppressed(AudioEntry* entry, bool suppressed);
    // Fades run from the start volume at `rate` volume units per second; a
    // negative rate or start volume is refused. FadeOut does not start
    // playback, FadeIn does.
    void FadeOut(AudioEntry* entry, float startVolume, float rate);
    void FadeOutAndPause(AudioEntry* entry, float startVolume, float rate);
    void FadeIn(AudioEntry* entry, float startVolume, float rate);
    void SetLoopPositions(AudioEntry* entry, float startSeconds, float endSeconds);

    // By name. Only PlayMusicByName honours the engine's no-music switch.
    void PlayMusicByName(const std::string& name) override;
    void PlayEffectByName(const std::string& name) override;
    void PlayByName(std::string_view name);
    void StopMusicByName(const std::string& name) override;
    void StopEffectByName(const std::string& name) override;
    void StopByName(std::string_view name);
    void SetMusicSuppressed(std::string_view name, bool suppressed);
    void SetEffectSuppressed(std::string_view name, bool suppressed);
    void SetSuppressedByName(std::string_view name, bool suppressed);
    void StopAllMusic();
    void StopAllEffects();
    // Music, then effects.
    void StopAll();

    // Once per tick: fades, loop points, auto-suppression.
    void Update();

private:
    using EntryList = NamedList<AudioEntry>;

    AudioEntry* AddEntry(EntryList& list, std::string_view name, SoundFileRecord* record);
    // The audio layer is only ever handed volumes it can use.
    void ApplyVolume(const AudioEntry& entry);
    bool StartFade(AudioEntry* entry, float startVolume, float rate);
    void UpdateFadeOuts(float dt);
    void UpdateFadeIns(float dt);
    void UpdateLoops();
    void UpdateAutoSuppress(float dt);
    void StopEvery(EntryList& list);

    EngineGlobals& engine_;
    const bool noMusic_;
    std::unique_ptr<AudioLayer> ownedAudio_;
    AudioLayer* audio_;
    Clock clock_;

    // Owning: an entry lives as long as its node.
    EntryList music_{4, true};
    EntryList effects_{4, true};
    // Borrowing work lists of the entries that Update has to look at.
    EntryList fadeOut_{4, false};
    EntryList fadeIn_{4, false};
    EntryList loop_{4, false};
    EntryList autoSuppress_{4, false};

    double lastTickLength_ = 0.0;
    double lastUpdate_ = 0.0;
};

// The script functions that act on the catalogue's active audio entry:
// SM_SetLoopPositions and SM_SetAutoSuppress (SoundBindings.cpp).
ScriptRows SoundScriptRows();
