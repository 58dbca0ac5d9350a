#include "resources/SoundManager.h"

#include "core/EngineGlobals.h"

#include <allegro5/allegro.h>

#include <cstdio>
#include <utility>

namespace {

// The work lists file every entry under one name: only the entries matter.
constexpr std::string_view kFilingName = "X";

AudioHandle HandleOf(const AudioEntry& entry) noexcept {
    return entry.record != nullptr ? entry.record->stream : kNoAudioHandle;
}

// An entry is filed in a work list at most once: a second filing would make
// Update work on it twice per tick (a fade twice as fast, a suppression that
// ends twice as early) and leave a stale filing behind when the first ends.
void FileOnce(NamedList<AudioEntry>& list, AudioEntry* entry) {
    if (!list.ContainsValue(entry)) list.Add(kFilingName, entry);
}

void Unfile(NamedList<AudioEntry>& list, AudioEntry* entry) {
    if (list.ContainsValue(entry)) list.RemoveCurrent();
}

// Fades need a rate and a start volume of at least 0; NaN is refused too,
// since it would hold a fade open for good.
bool ValidFade(float startVolume, float rate) noexcept { return startVolume >= 0.0f && rate >= 0.0f; }

SoundManager::Clock ClockOrAllegro(SoundManager::Clock clock) {
    if (clock) return clock;
    return [] { return al_get_time(); };
}

}  // namespace

SoundManager::SoundManager(EngineGlobals& engine, bool noMusic, std::unique_ptr<AudioLayer> audio, Clock clock)
    : engine_(engine),
      noMusic_(noMusic),
      ownedAudio_(std::move(audio)),
      audio_(ownedAudio_.get()),
      clock_(ClockOrAllegro(std::move(clock))) {
    lastUpdate_ = clock_();
    if (DataLibrary* library = engine_.dataLibrary) library->SetSoundRegistrar(this);
}

SoundManager::SoundManager(EngineGlobals& engine, bool noMusic, AudioLayer& audio, Clock clock)
    : engine_(engine), noMusic_(noMusic), audio_(&audio), clock_(ClockOrAllegro(std::move(clock))) {
    lastUpdate_ = clock_();
    if (DataLibrary* library = engine_.dataLibrary) library->SetSoundRegistrar(this);
}

SoundManager::~SoundManager() {
    // The catalogue may still name one of the entries as its active object,
    // and must not hand out this manager after it is gone. The catalogue may
    // itself be gone by now: the record says which one there is.
    DataLibrary* library = engine_.dataLibrary;
    if (library == nullptr) return;
    if (library->GetSoundRegistrar() == this) library->SetSoundRegistrar(nullptr);
    for (AudioEntry* entry = music_.First(); entry != nullptr; entry = music_.GetNext()) library->Forget(entry);
    for (AudioEntry* entry = effects_.First(); entry != nullptr; entry = effects_.GetNext()) library->Forget(entry);
}

bool SoundManager::Init(int device, unsigned frequency) { return audio_ != nullptr && audio_->Init(device, frequency); }

// --- Registration and lookups -------------------------------------------------

AudioEntry* SoundManager::AddEntry(EntryList& list, std::string_view name, SoundFileRecord* record) {
    if (record == nullptr) return nullptr;
    return list.Add(name, std::make_unique<AudioEntry>(record));
}

AudioEntry* SoundManager::AddMusic(std::string_view name, SoundFileRecord* record) {
    return AddEntry(music_, name, record);
}

AudioEntry* SoundManager::AddEffect(std::string_view name, SoundFileRecord* record) {
    return AddEntry(effects_, name, record);
}

AudioEntry* SoundManager::GetAudioPointer(std::string_view name) const {
    if (AudioEntry* entry = music_.Find(name)) return entry;
    if (AudioEntry* entry = effects_.Find(name)) return entry;
    std::fprintf(stderr, "SoundManager::GetAudioPointer:  Failed, %.*s not found\n", static_cast<int>(name.size()),
                 name.data());
    return nullptr;
}

// --- Operations on one entry --------------------------------------------------

void SoundManager::ApplyVolume(const AudioEntry& entry) {
    audio_->SetVolume(HandleOf(entry), ClampAudioVolume(entry.volume));
}

void SoundManager::PlayStream(AudioEntry* entry) {
    if (entry == nullptr || entry->record == nullptr || entry->suppressed) return;
    const bool played = audio_->Play(entry->record->stream);
    if (entry->autoSuppressTime > 0.0f) {
        entry->suppressCounter = 0.0f;
        entry->suppressed = true;
        FileOnce(autoSuppress_, entry);
    }
    // Playing again cancels a running fade-out.
    Unfile(fadeOut_, entry);
    if (!played) {
        std::fprintf(stderr, "SoundManager::PlayStream:  Failed, Bass error -%i-\n",
                     static_cast<int>(audio_->LastError()));
        std::fprintf(stderr, "Address was %p\n", static_cast<void*>(entry->record));
    }
}

void SoundManager::Pause(AudioEntry* entry) {
    if (entry == nullptr) return;
    audio_->Pause(HandleOf(*entry));
}

void SoundManager::Stop(AudioEntry* entry) {
    if (entry == nullptr) return;
    const AudioHandle stream = HandleOf(*entry);
    audio_->Stop(stream);
    audio_->SetPosition(stream, 0);
}

void SoundManager::SetVolume(AudioEntry* entry, float volume, bool loop) {
    if (entry == nullptr || entry->record == nullptr) return;
    entry->volume = volume;
    ApplyVolume(*entry);
    if (loop) audio_->SetLoop(entry->record->stream, true);
}

void SoundManager::SetSuppressed(AudioEntry* entry, bool suppressed) {
    if (entry != nullptr) entry->suppressed = suppressed;
}

bool SoundManager::StartFade(AudioEntry* entry, float startVolume, float rate) {
    if (entry == nullptr || !ValidFade(startVolume, rate)) return false;
    entry->volume = startVolume;
    entry->fadeRate = rate;
    return true;
}

void SoundManager::FadeOut(AudioEntry* entry, float startVolume, float rate) {
    if (!StartFade(entry, startVolume, rate)) return;
    FileOnce(fadeOut_, entry);
    Unfile(fadeIn_, entry);
}

void SoundManager::FadeOutAndPause(AudioEntry* entry, float startVolume, float rate) {
    // A refused fade leaves the flag alone, so a later plain fade-out still
    // stops rather than pauses.
    if (entry == nullptr || !ValidFade(startVolume, rate)) return;
    entry->pauseAfterFade = true;
    FadeOut(entry, startVolume, rate);
}

void SoundManager::FadeIn(AudioEntry* entry, float startVolume, float rate) {
    if (entry == nullptr || !ValidFade(startVolume, rate)) return;
    PlayStream(entry);
    StartFade(entry, startVolume, rate);
    FileOnce(fadeIn_, entry);
    Unfile(fadeOut_, entry);
}

void SoundManager::SetLoopPositions(AudioEntry* entry, float startSeconds, float endSeconds) {
    if (entry == nullptr) return;
    entry->loopStart = startSeconds >= 0.0f ? startSeconds : 0.0f;
    entry->loopEnd = endSeconds;
    FileOnce(loop_, entry);
}

// --- By name ------------------------------------------------------------------

void SoundManager::PlayMusicByName(const std::string& name) {
    if (noMusic_) return;
    PlayStream(GetMusic(name));
}

void SoundManager::PlayEffectByName(const std::string& name) { PlayStream(GetEffect(name)); }

void SoundManager::PlayByName(std::string_view name) { PlayStream(GetAudioPointer(name)); }

void SoundManager::StopMusicByName(const std::string& name) { Stop(GetMusic(name)); }

void SoundManager::StopEffectByName(const std::string& name) { Stop(GetEffect(name)); }

void SoundManager::StopByName(std::string_view name) { Stop(GetAudioPointer(name)); }

void SoundManager::SetMusicSuppressed(std::string_view name, bool suppressed) {
    SetSuppressed(GetMusic(name), suppressed);
}

void SoundManager::SetEffectSuppressed(std::string_view name, bool suppressed) {
    SetSuppressed(GetEffect(name), suppressed);
}

void SoundManager::SetSuppressedByName(std::string_view name, bool suppressed) {
    SetSuppressed(GetAudioPointer(name), suppressed);
}

void SoundManager::StopEvery(EntryList& list) {
    for (AudioEntry* entry = list.First(); entry != nullptr; entry = list.GetNext()) Stop(entry);
}

void SoundManager::StopAllMusic() { StopEvery(music_); }

void SoundManager::StopAllEffects() { StopEvery(effects_); }

void SoundManager::StopAll() {
    StopAllMusic();
    StopAllEffects();
}

// --- The tick -----------------------------------------------------------------

void SoundManager::Update() {
    const double now = clock_();
    lastTickLength_ = now - lastUpdate_;
    lastUpdate_ = now;
    const auto dt = static_cast<float>(lastTickLength_);
    UpdateFadeOuts(dt);
    UpdateFadeIns(dt);
    UpdateLoops();
    UpdateAutoSuppress(dt);
}

// The volume goes to the layer before the end test, so the last value a
// fade-out hands over is its first one below 0 (clamped to silence).
void SoundManager::UpdateFadeOuts(float dt) {
    for (AudioEntry* entry = fadeOut_.First(); entry != nullptr; entry = fadeOut_.GetNext()) {
        entry->volume -= entry->fadeRate * dt;
        ApplyVolume(*entry);
        if (!(entry->volume < 0.0f)) continue;
        entry->volume = 1.0f;
        entry->fadeRate = 0.0f;
        if (entry->pauseAfterFade) {
            Pause(entry);
        } else {
            Stop(entry);
        }
        // The layer still holds the silence the fade ended on; give it the
        // stored full volume so the next play by name is heard.
        ApplyVolume(*entry);
        entry->pauseAfterFade = false;
        fadeOut_.RemoveCurrent();
    }
}

void SoundManager::UpdateFadeIns(float dt) {
    for (AudioEntry* entry = fadeIn_.First(); entry != nullptr; entry = fadeIn_.GetNext()) {
        entry->volume += entry->fadeRate * dt;
        ApplyVolume(*entry);
        if (!(entry->volume >= 1.0f)) continue;
        entry->volume = 1.0f;
        entry->fadeRate = 0.0f;
        fadeIn_.RemoveCurrent();
    }
}

// Entries stay in the loop list for good; a stream whose position cannot be
// read is left alone this tick.
void SoundManager::UpdateLoops() {
    for (AudioEntry* entry = loop_.First(); entry != nullptr; entry = loop_.GetNext()) {
        const AudioHandle stream = HandleOf(*entry);
        const std::int64_t bytes = audio_->GetPosition(stream);
        if (bytes < 0) continue;
        const double position = audio_->BytesToSeconds(stream, bytes);
        if (position < 0.0 || !(position > static_cast<double>(entry->loopEnd))) continue;
        const std::int64_t start = audio_->SecondsToBytes(stream, entry->loopStart);
        if (start >= 0) audio_->SetPosition(stream, start);
    }
}

void SoundManager::UpdateAutoSuppress(float dt) {
    for (AudioEntry* entry = autoSuppress_.First(); entry != nullptr; entry = autoSuppress_.GetNext()) {
        entry->suppressCounter += dt;
        if (entry->suppressCounter < entry->autoSuppressTime) continue;
        entry->suppressCounter = 0.0f;
        entry->suppressed = false;
        autoSuppress_.RemoveCurrent();
    }
}
