// The SoundManager over the recording audio layer, with time moved by hand:
// what it hands the layer for fades, loop points, suppression and the by-name
// forms, and what it prints.

#include "core/DataBlock.h"
#include "core/EngineGlobals.h"
#include "resources/DataLibrary.h"
#include "resources/SoundManager.h"
#include "support/FakeAudioLayer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::FakeAudioLayer;
using testsupport::OutputCapture;

// Fixture over the recording audio layer: the layer is a member the manager uses by reference, and
// the clock is the member now, which Tick moves together with the fake streams.
class SoundManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The layer is opened before the manager is built, so the manager's own calls start from
        // an opened layer.
        ASSERT_TRUE(audio.Init(kDefaultAudioDevice, 44100));
        sound = std::make_unique<SoundManager>(g(), g().noMusic, audio, [this] { return now; });
    }

    void TearDown() override {
        // The manager is destroyed while g() is still in place, because on its end it withdraws
        // from the catalogue g() holds.
        sound.reset();
        EngineTest::TearDown();
    }

    // Opens a stream of the given length and files it as music or effect.
    AudioEntry* Add(const std::string& name, bool music, double seconds = 10.0) {
        audio.AddFile(name, seconds);
        // Records are held by unique_ptr, so adding more never moves one an entry already points
        // to.
        records.push_back(std::make_unique<SoundFileRecord>(SoundFileRecord{audio.CreateStream(name, {})}));
        SoundFileRecord* record = records.back().get();
        return music ? sound->AddMusic(name, record) : sound->AddEffect(name, record);
    }
    AudioEntry* Music(const std::string& name, double seconds = 10.0) { return Add(name, true, seconds); }
    AudioEntry* Effect(const std::string& name, double seconds = 1.0) { return Add(name, false, seconds); }

    // Lets time pass for the streams and the manager, then runs one update.
    void Tick(double seconds) {
        // The clock and the fake streams move by the same amount before the update, so the
        // manager's elapsed time matches how far the streams have played.
        now += seconds;
        audio.Advance(seconds);
        sound->Update();
    }

    // The volumes handed to the layer since the calls were last cleared.
    std::vector<double> Volumes() const {
        std::vector<double> volumes;
        for (const std::string& call : audio.Calls()) {
            // The value is the last space-separated word, so "SetVolume 3 0.5" gives 0.5.
            if (call.rfind("SetVolume ", 0) == 0) volumes.push_back(std::stod(call.substr(call.rfind(' ') + 1)));
        }
        return volumes;
    }

    // The calls other than SetVolume.
    std::vector<std::string> OtherCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : audio.Calls()) {
            // rfind at position 0 tests for the prefix only, so every call that is not a SetVolume
            // is kept in order.
            if (call.rfind("SetVolume ", 0) != 0) calls.push_back(call);
        }
        return calls;
    }

    // The stream handle in decimal, the form the fake writes into its call strings.
    static std::string H(const AudioEntry* entry) { return std::to_string(entry->record->stream); }

    // Find's result is dereferenced unchecked, so the entry's stream must be one the fake opened.
    const FakeAudioLayer::Stream& StreamOf(const AudioEntry* entry) const { return *audio.Find(entry->record->stream); }

    FakeAudioLayer audio;
    double now = 100.0;
    std::vector<std::unique_ptr<SoundFileRecord>> records;
    std::unique_ptr<SoundManager> sound;
};

// --- Registration and lookups ---------------------------------------------------

TEST_F(SoundManagerTest, EntriesStartAtFullVolumeWithNothingRunning) {
    // A null record files no entry in either list.
    EXPECT_EQ(sound->AddMusic("Nothing", nullptr), nullptr);
    EXPECT_EQ(sound->AddEffect("Nothing", nullptr), nullptr);
    AudioEntry* entry = Music("Theme");
    ASSERT_NE(entry, nullptr);
    // Each default below is what a fresh entry holds: full volume, no fade, no suppression.
    EXPECT_EQ(entry->record, records.back().get());
    EXPECT_FALSE(entry->suppressed);
    EXPECT_FALSE(entry->pauseAfterFade);
    EXPECT_EQ(entry->volume, 1.0f);
    EXPECT_EQ(entry->fadeRate, 0.0f);
    EXPECT_EQ(entry->autoSuppressTime, 0.0f);
    EXPECT_EQ(entry->suppressCounter, 0.0f);
}

TEST_F(SoundManagerTest, LookupsSearchTheirOwnListAndTheFirstOfANameWins) {
    AudioEntry* music = Music("Shared");
    AudioEntry* effect = Effect("Shared");
    AudioEntry* secondEffect = Effect("Shared");
    AudioEntry* onlyEffect = Effect("Tick");
    // Two effects of one name are two separate entries.
    EXPECT_NE(effect, secondEffect);

    EXPECT_EQ(sound->GetMusic("Shared"), music);
    EXPECT_EQ(sound->GetEffect("Shared"), effect);
    EXPECT_EQ(sound->GetMusic("Tick"), nullptr);
    EXPECT_EQ(sound->GetEffect("shared"), nullptr);  // names are case-sensitive

    OutputCapture capture;
    // GetAudioPointer searches music before effects and prints one line only for a name in neither
    // list.
    EXPECT_EQ(sound->GetAudioPointer("Shared"), music);   // music first
    EXPECT_EQ(sound->GetAudioPointer("Tick"), onlyEffect);  // then effects
    EXPECT_EQ(sound->GetAudioPointer("Missing"), nullptr);
    EXPECT_EQ(capture.Stderr(), "SoundManager::GetAudioPointer:  Failed, Missing not found\n");
}

TEST_F(SoundManagerTest, BecomesTheCataloguesSoundRegistrarAndLeavesNoDanglingPointers) {
    // The first manager is ended before g() gets a catalogue, so only the new one is built with a
    // catalogue to register with.
    sound.reset();
    auto library = std::make_unique<DataLibrary>();
    g().dataLibrary = library.get();
    sound = std::make_unique<SoundManager>(g(), g().noMusic, audio, [this] { return now; });
    EXPECT_EQ(library->GetSoundRegistrar(), sound.get());
    EXPECT_EQ(sound->GetAudioLayer(), &audio);

    AudioEntry* entry = Effect("Tick");
    // The entry is both the active object and the one pushed on the catalogue's stack, so its end
    // must clear both references.
    library->SetActiveObject(entry);
    library->PushActiveEntity();
    library->SetActiveObject(entry);
    sound.reset();
    EXPECT_EQ(library->GetSoundRegistrar(), nullptr);
    EXPECT_FALSE(library->GetActiveObject().IsSet());
    EXPECT_FALSE(library->PopActiveEntity().IsSet());
    // The catalogue is local to the test, so g() must not keep pointing at it.
    g().dataLibrary = nullptr;
}

// The catalogue the manager withdraws from is the one its record has when it
// ends: a catalogue that record no longer has may already be gone.
TEST_F(SoundManagerTest, OnItsEndWithdrawsOnlyFromTheCatalogueItsRecordStillHas) {
    EngineGlobals own;
    DataLibrary kept;
    DataLibrary dropped;
    own.dataLibrary = &dropped;
    // A separate EngineGlobals; the test's own g() stays without a catalogue.
    auto first = std::make_unique<SoundManager>(own, false, audio, [this] { return now; });
    EXPECT_EQ(dropped.GetSoundRegistrar(), first.get());
    EXPECT_EQ(g().dataLibrary, nullptr);
    // The globals lose their catalogue before the manager ends, so it withdraws from none and
    // dropped keeps the old pointer, which is only compared afterwards.
    own.dataLibrary = nullptr;
    const SoundManager* gone = first.get();
    first.reset();
    EXPECT_EQ(dropped.GetSoundRegistrar(), gone);

    own.dataLibrary = &kept;
    auto second = std::make_unique<SoundManager>(own, false, audio, [this] { return now; });
    EXPECT_EQ(kept.GetSoundRegistrar(), second.get());
    second.reset();
    EXPECT_EQ(kept.GetSoundRegistrar(), nullptr);
    // The stale registrar is cleared by hand before dropped is destroyed.
    dropped.SetSoundRegistrar(nullptr);
}

TEST_F(SoundManagerTest, InitOpensTheLayer) {
    FakeAudioLayer fresh;
    SoundManager manager(g(), g().noMusic, fresh, [] { return 0.0; });
    EXPECT_TRUE(manager.Init(kDefaultAudioDevice, 44100));
    // The fake records the default device as -1 and the rate as given.
    EXPECT_EQ(fresh.Calls(), std::vector<std::string>{"Init -1 44100"});
}

// --- Playing, stopping, volume --------------------------------------------------

TEST_F(SoundManagerTest, StopRewindsSoPlayRestartsWhilePauseResumes) {
    AudioEntry* entry = Music("Theme");
    sound->PlayStream(entry);
    Tick(2.0);
    // Paused after 2 s of play; the next second passes without the stream moving, so the replay
    // resumes at 2.0.
    sound->Pause(entry);
    Tick(1.0);
    sound->PlayStream(entry);
    EXPECT_DOUBLE_EQ(StreamOf(entry).position, 2.0);
    Tick(1.0);

    audio.ClearCalls();
    sound->Stop(entry);
    // A stop is always a Stop followed by a seek to 0, which is why the next play starts from the
    // beginning.
    EXPECT_EQ(audio.Calls(), (std::vector<std::string>{"Stop " + H(entry), "SetPosition " + H(entry) + " 0"}));
    sound->PlayStream(entry);
    EXPECT_EQ(StreamOf(entry).state, FakeAudioLayer::State::Playing);
    EXPECT_DOUBLE_EQ(StreamOf(entry).position, 0.0);
}

TEST_F(SoundManagerTest, SetVolumeStoresTheValueAndHandsTheLayerAClampedOne) {
    AudioEntry* entry = Music("Battle");
    audio.ClearCalls();
    // The layer gets the value clamped to 0..1 while the entry keeps the value asked for; a true
    // last argument adds a SetLoop after the volume.
    sound->SetVolume(entry, 0.5f, false);
    sound->SetVolume(entry, 1.5f, true);
    sound->SetVolume(entry, -0.25f, false);
    EXPECT_EQ(audio.Calls(), (std::vector<std::string>{"SetVolume " + H(entry) + " 0.5",
                                                       "SetVolume " + H(entry) + " 1", "SetLoop " + H(entry) + " on",
                                                       "SetVolume " + H(entry) + " 0"}));
    EXPECT_EQ(entry->volume, -0.25f);
}

TEST_F(SoundManagerTest, ARefusedPlayIsReportedWithTheErrorCodeAndTheRecordAddress) {
    AudioEntry* entry = Effect("Hit");
    // The next Play fails with the playback error, which the manager prints by its code, followed
    // by the record's address.
    audio.FailNextPlay(AudioError::Playback);
    OutputCapture capture;
    sound->PlayStream(entry);
    char address[64];
    // Formatted with %p like the manager's own line, so both print the same text for the same
    // pointer.
    std::snprintf(address, sizeof address, "Address was %p\n", static_cast<void*>(entry->record));
    EXPECT_EQ(capture.Stderr(), std::string("SoundManager::PlayStream:  Failed, Bass error -10-\n") + address);
}

// A record without a stream (handle 0) must fail in the layer with an error
// code, never reach a stream, and leave the manager working.
TEST_F(SoundManagerTest, AnEntryWithoutAStreamFailsCleanlyEverywhere) {
    // A default SoundFileRecord has stream handle 0, which the fake refuses as a bad handle.
    records.push_back(std::make_unique<SoundFileRecord>());
    AudioEntry* dead = sound->AddMusic("Dead", records.back().get());
    ASSERT_NE(dead, nullptr);
    OutputCapture capture;
    sound->PlayStream(dead);
    sound->SetVolume(dead, 0.5f, true);
    sound->Pause(dead);
    sound->Stop(dead);
    sound->SetLoopPositions(dead, 0.0f, 1.0f);
    sound->FadeOut(dead, 1.0f, 10.0f);
    Tick(0.2);
    Tick(0.2);
    sound->StopAll();
    const auto lines = testsupport::Lines(capture.Stderr());
    // The two lines are the PlayStream failure and its address line; every other call on the dead
    // entry fails at the layer without printing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "SoundManager::PlayStream:  Failed, Bass error -6-");
    EXPECT_EQ(audio.LastError(), AudioError::BadHandle);
}

TEST_F(SoundManagerTest, NullEntriesDoNothing) {
    audio.ClearCalls();
    OutputCapture capture;
    // Every entry call, and the update after them, must neither reach the layer nor print.
    sound->PlayStream(nullptr);
    sound->Pause(nullptr);
    sound->Stop(nullptr);
    sound->SetVolume(nullptr, 1.0f, true);
    sound->SetSuppressed(nullptr, true);
    sound->FadeOut(nullptr, 1.0f, 1.0f);
    sound->FadeOutAndPause(nullptr, 1.0f, 1.0f);
    sound->FadeIn(nullptr, 0.0f, 1.0f);
    sound->SetLoopPositions(nullptr, 0.0f, 1.0f);
    Tick(1.0);
    EXPECT_TRUE(audio.Calls().empty());
    EXPECT_EQ(capture.Stderr(), "");
}

// --- Fades ----------------------------------------------------------------------

TEST_F(SoundManagerTest, AFadeOutLowersTheVolumeEveryTickThenStopsOnce) {
    AudioEntry* entry = Music("Theme");
    sound->PlayStream(entry);
    audio.ClearCalls();
    // From volume 1.0 at 0.35 a second: at 1/60 s a tick that is about 0.00583 a tick, still above
    // 0 after 171 ticks and below it on the 172nd, about 2.87 s in.
    sound->FadeOut(entry, 1.0f, 0.35f);
    EXPECT_TRUE(audio.Calls().empty()) << "a fade starts with the next update";
    EXPECT_EQ(StreamOf(entry).state, FakeAudioLayer::State::Playing);
    // 300 ticks are 5 s, well past the end of the fade.
    for (int i = 0; i < 300; ++i) Tick(1.0 / 60.0);

    std::vector<double> volumes = Volumes();
    // After the stop the layer gets the stored full volume back, so the next
    // play by name is heard.
    ASSERT_FALSE(volumes.empty());
    // The value after the stop is the stored volume restored, not a fade step, so it is dropped
    // before the steps are checked.
    EXPECT_EQ(volumes.back(), 1.0);
    volumes.pop_back();
    ASSERT_GE(volumes.size(), 170u);  // about 2.9 s at 60 ticks a second
    for (size_t i = 1; i < volumes.size(); ++i) ASSERT_LT(volumes[i], volumes[i - 1]) << "tick " << i;
    EXPECT_EQ(volumes.back(), 0.0) << "the first value below 0, clamped";
    // Exactly one stop over all 300 ticks: once the fade ends, no later update repeats it.
    EXPECT_EQ(OtherCalls(), (std::vector<std::string>{"Stop " + H(entry), "SetPosition " + H(entry) + " 0"}));
    EXPECT_NEAR(static_cast<double>(volumes.size()) / 60.0, 1.0 / 0.35, 0.05);
    // The ended fade leaves the entry at full volume with no rate, ready to be played again.
    EXPECT_EQ(entry->volume, 1.0f);
    EXPECT_EQ(entry->fadeRate, 0.0f);
    EXPECT_EQ(StreamOf(entry).state, FakeAudioLayer::State::Stopped);
}

TEST_F(SoundManagerTest, FadeRatesAreVolumeUnitsPerSecondWhateverTheTickLength) {
    AudioEntry* entry = Music("Theme");
    // The fade runs on the stored volume even though the entry was never played.
    sound->FadeOut(entry, 1.0f, 0.3f);
    Tick(1.0);
    // 1.0 − 0.3 × 1.0 = 0.7, then 0.7 − 0.3 × 0.5 = 0.55, then 0.55 − 0.3 × 0.05 = 0.535: the step
    // is rate times elapsed time.
    EXPECT_NEAR(entry->volume, 0.7f, 1e-6);
    Tick(0.5);
    EXPECT_NEAR(entry->volume, 0.55f, 1e-6);
    Tick(0.05);
    EXPECT_NEAR(entry->volume, 0.535f, 1e-6);
}

TEST_F(SoundManagerTest, FadeOutAndPausePausesWithoutRewindingAndOnlyOnce) {
    AudioEntry* entry = Music("Theme");
    sound->PlayStream(entry);
    Tick(1.0);
    audio.ClearCalls();
    // From 0.5 at 1 a second, four quarter-second ticks take the volume below 0 and end the fade
    // inside the loop.
    sound->FadeOutAndPause(entry, 0.5f, 1.0f);
    for (int i = 0; i < 4; ++i) Tick(0.25);
    // A pause, no stop or seek, so the position is kept.
    EXPECT_EQ(OtherCalls(), std::vector<std::string>{"Pause " + H(entry)});
    EXPECT_EQ(StreamOf(entry).state, FakeAudioLayer::State::Paused);
    // The pause flag is cleared when its fade ends.
    EXPECT_FALSE(entry->pauseAfterFade);

    // The flag went with the fade: the next plain fade-out stops.
    sound->PlayStream(entry);
    audio.ClearCalls();
    sound->FadeOut(entry, 0.5f, 1.0f);
    for (int i = 0; i < 4; ++i) Tick(0.25);
    EXPECT_EQ(OtherCalls(), (std::vector<std::string>{"Stop " + H(entry), "SetPosition " + H(entry) + " 0"}));
}

TEST_F(SoundManagerTest, AFadeInPlaysAndRaisesTheVolumeToFull) {
    AudioEntry* entry = Music("Theme");
    // A fade-in plays at once and sets its start volume; only the rise waits for updates.
    sound->FadeIn(entry, 0.0f, 0.3f);
    EXPECT_EQ(audio.Calls().back(), "Play " + H(entry));
    EXPECT_EQ(StreamOf(entry).state, FakeAudioLayer::State::Playing);
    audio.ClearCalls();
    for (int i = 0; i < 300; ++i) Tick(1.0 / 60.0);

    const std::vector<double> volumes = Volumes();
    // From 0 at 0.3 a second, full volume takes about 3.33 s, some 200 ticks at 60 a second.
    ASSERT_GE(volumes.size(), 190u);
    for (size_t i = 1; i < volumes.size(); ++i) ASSERT_GT(volumes[i], volumes[i - 1]) << "tick " << i;
    EXPECT_EQ(volumes.back(), 1.0);
    // Reaching full volume neither stops nor pauses the stream.
    EXPECT_TRUE(OtherCalls().empty());
    EXPECT_EQ(entry->volume, 1.0f);
    EXPECT_EQ(entry->fadeRate, 0.0f);
}

TEST_F(SoundManagerTest, EachFadeCancelsTheOtherAndAReplayCancelsAFadeOut) {
    AudioEntry* entry = Music("Theme");
    sound->FadeOut(entry, 1.0f, 0.5f);
    // The fade-in replaces the fade-out: 0.2 + 0.5 × 0.5 = 0.45, where both running would give a
    // different value.
    sound->FadeIn(entry, 0.2f, 0.5f);
    Tick(0.5);
    EXPECT_NEAR(entry->volume, 0.45f, 1e-6) << "only the fade-in ran";

    sound->FadeOut(entry, 0.8f, 0.5f);
    Tick(0.5);
    // 0.8 − 0.5 × 0.5 = 0.55: the fade-out in turn replaced the fade-in.
    EXPECT_NEAR(entry->volume, 0.55f, 1e-6) << "only the fade-out ran";

    // A replay ends a running fade-out, so 5 s of updates hand the layer nothing and the volume
    // stays where the fade left it.
    sound->PlayStream(entry);
    audio.ClearCalls();
    Tick(5.0);
    EXPECT_TRUE(audio.Calls().empty()) << "the replay ended the fade-out";
    EXPECT_NEAR(entry->volume, 0.55f, 1e-6);
}

// Starting a fade-out on an entry that is already fading restarts it: the
// rate stays what was asked for, and when it ends nothing of it lingers.
TEST_F(SoundManagerTest, AFadeOutStartedTwiceFadesAtItsRateAndEndsCompletely) {
    AudioEntry* entry = Music("Theme");
    sound->PlayStream(entry);
    sound->FadeOut(entry, 1.0f, 0.5f);
    Tick(0.5);
    // The second start resets the volume to 1.0 and keeps the rate at 0.5: 1.0 − 0.5 × 0.5 = 0.75,
    // where two fades stacked would fall faster.
    sound->FadeOut(entry, 1.0f, 0.5f);
    Tick(0.5);
    EXPECT_NEAR(entry->volume, 0.75f, 1e-6);
    Tick(1.0);
    // 0.75 falls to 0.25, then below 0, where the fade stops the stream.
    Tick(1.0);
    EXPECT_EQ(StreamOf(entry).state, FakeAudioLayer::State::Stopped);
    audio.ClearCalls();
    Tick(1.0);
    // Nothing of the ended fade is left to run on later updates.
    EXPECT_TRUE(audio.Calls().empty());
}

TEST_F(SoundManagerTest, AFadeWithRateZeroNeverEnds) {
    AudioEntry* entry = Music("Theme");
    sound->PlayStream(entry);
    audio.ClearCalls();
    sound->FadeOut(entry, 0.4f, 0.0f);
    for (int i = 0; i < 100; ++i) Tick(1.0);
    // At rate 0 every update hands the layer the same 0.4 and the fade never reaches its end.
    EXPECT_EQ(Volumes(), std::vector<double>(100, 0.4));
    EXPECT_TRUE(OtherCalls().empty());
}

// A fade request that all three fade calls should refuse.
struct RefusedFade {
    float startVolume;
    float rate;
};

TEST_F(SoundManagerTest, NegativeOrBrokenFadeValuesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const RefusedFade cases[] = {{-0.1f, 0.3f}, {1.0f, -0.3f}, {nan, 0.3f}, {1.0f, nan}};
    for (const RefusedFade& fade : cases) {
        SCOPED_TRACE(testing::Message() << fade.startVolume << " at " << fade.rate);
        // A fresh entry for each case, so each starts at full volume with no flag set.
        AudioEntry* entry = Music("Theme");
        audio.ClearCalls();
        // Each of the three fade calls gets the same refused values.
        sound->FadeOut(entry, fade.startVolume, fade.rate);
        sound->FadeOutAndPause(entry, fade.startVolume, fade.rate);
        sound->FadeIn(entry, fade.startVolume, fade.rate);
        Tick(0.5);
        EXPECT_TRUE(audio.Calls().empty());
        EXPECT_EQ(entry->volume, 1.0f);
        // FadeOutAndPause did not leave its pause flag behind either.
        EXPECT_FALSE(entry->pauseAfterFade);
    }
}

TEST_F(SoundManagerTest, AFadeOutFromZeroIsAcceptedAndEndsAtTheNextUpdate) {
    AudioEntry* entry = Music("Theme");
    sound->PlayStream(entry);
    audio.ClearCalls();
    // A start of 0 is accepted; the first step goes below 0, so the first update sets 0, stops,
    // rewinds and restores full volume.
    sound->FadeOut(entry, 0.0f, 1.0f);
    Tick(1.0 / 60.0);
    EXPECT_EQ(audio.Calls(), (std::vector<std::string>{"SetVolume " + H(entry) + " 0", "Stop " + H(entry),
                                                       "SetPosition " + H(entry) + " 0",
                                                       "SetVolume " + H(entry) + " 1"}));
}

// --- Loop points ----------------------------------------------------------------

TEST_F(SoundManagerTest, PastTheLoopEndTheStreamJumpsBackToTheLoopStart) {
    AudioEntry* entry = Music("Theme", 10.0);
    sound->SetLoopPositions(entry, 1.5f, 4.0f);
    sound->PlayStream(entry);
    Tick(4.0);
    // Exactly at the loop end no jump happens; only a position past it seeks back.
    EXPECT_DOUBLE_EQ(StreamOf(entry).position, 4.0) << "at the end point itself nothing happens";
    audio.ClearCalls();
    Tick(0.25);
    // 1.5 s × 44100 = 66150 frames, at 4 bytes each 264600 bytes.
    EXPECT_EQ(audio.Calls(), std::vector<std::string>{"SetPosition " + H(entry) + " " + std::to_string(66150 * 4)});
    EXPECT_DOUBLE_EQ(StreamOf(entry).position, 1.5);

    // It keeps looping for good.
    double highest = 0.0;
    for (int i = 0; i < 600; ++i) {
        Tick(1.0 / 60.0);
        highest = std::max(highest, StreamOf(entry).position);
    }
    // Between two updates a 1/60 s tick can overshoot the end by at most one tick, well below the
    // bound.
    EXPECT_LT(highest, 4.0 + 1.0 / 30.0);
    EXPECT_EQ(StreamOf(entry).state, FakeAudioLayer::State::Playing);
}

TEST_F(SoundManagerTest, LoopStartBelowZeroBecomesZeroAndNewPositionsReplaceOld) {
    AudioEntry* entry = Music("Theme", 10.0);
    // The negative start is clamped to 0 when it is filed.
    sound->SetLoopPositions(entry, -3.0f, 1.0f);
    EXPECT_EQ(entry->loopStart, 0.0f);
    sound->SetLoopPositions(entry, 0.5f, 2.0f);
    sound->PlayStream(entry);
    audio.ClearCalls();
    Tick(2.5);
    // Past the newer end of 2.0 the seek is to the newer start of 0.5 s: 22050 frames × 4 = 88200
    // bytes.
    EXPECT_EQ(audio.Calls(), std::vector<std::string>{"SetPosition " + H(entry) + " " + std::to_string(22050 * 4)});
}

TEST_F(SoundManagerTest, ALoopEndBeyondTheStreamNeverLoops) {
    AudioEntry* entry = Music("Short", 3.0);
    // The end of 5 s lies past a 3-second stream, so the stream ends before the update ever sees a
    // position past it.
    sound->SetLoopPositions(entry, 0.0f, 5.0f);
    sound->PlayStream(entry);
    audio.ClearCalls();
    for (int i = 0; i < 10; ++i) Tick(1.0);
    EXPECT_TRUE(audio.Calls().empty());
    EXPECT_EQ(StreamOf(entry).state, FakeAudioLayer::State::Ended);
}

// --- Suppression ----------------------------------------------------------------

TEST_F(SoundManagerTest, AnAutoSuppressedEffectRefusesToReplayUntilItsTimeHasRun) {
    AudioEntry* entry = Effect("Hit");
    // Set directly on the entry, as SM_SetAutoSuppress does for scripts.
    entry->autoSuppressTime = 0.5f;
    audio.ClearCalls();
    sound->PlayEffectByName("Hit");
    // A play with an auto-suppress time marks the entry suppressed at once.
    EXPECT_TRUE(entry->suppressed);
    // Steps that add up to 0.5 exactly in binary.
    Tick(0.25);
    sound->PlayEffectByName("Hit");
    Tick(0.125);
    sound->PlayEffectByName("Hit");
    // The replays at 0.25 s and 0.375 s are refused; only the first Play reaches the layer.
    EXPECT_EQ(OtherCalls(), std::vector<std::string>{"Play " + H(entry)});

    Tick(0.125);  // 0.5 s since the play
    EXPECT_FALSE(entry->suppressed);
    // When the time has run the counter returns to 0 and the mark is cleared, so the next play
    // goes through.
    EXPECT_EQ(entry->suppressCounter, 0.0f);
    sound->PlayEffectByName("Hit");
    EXPECT_EQ(OtherCalls(), (std::vector<std::string>{"Play " + H(entry), "Play " + H(entry)}));
}

TEST_F(SoundManagerTest, WithoutAnAutoSuppressTimeEveryPlayGoesThrough) {
    AudioEntry* entry = Effect("Hit");
    audio.ClearCalls();
    // With no auto-suppress time the entry is never marked, so replays in a row all reach the
    // layer.
    for (int i = 0; i < 3; ++i) sound->PlayStream(entry);
    EXPECT_EQ(OtherCalls(), std::vector<std::string>(3, "Play " + H(entry)));
    EXPECT_FALSE(entry->suppressed);
}

TEST_F(SoundManagerTest, SuppressingByNameHoldsPlaysBackUntilReleased) {
    AudioEntry* tick = Effect("TextTick");
    AudioEntry* theme = Music("Theme");
    audio.ClearCalls();
    sound->SetEffectSuppressed("TextTick", true);
    sound->SetMusicSuppressed("Theme", true);
    sound->PlayEffectByName("TextTick");
    sound->PlayByName("Theme");
    // A suppressed entry is held back from a fade-in's play as well.
    sound->FadeIn(theme, 0.0f, 1.0f);
    EXPECT_TRUE(OtherCalls().empty());

    // The either-list form releases entries of both lists.
    sound->SetSuppressedByName("TextTick", false);
    sound->SetSuppressedByName("Theme", false);
    sound->PlayEffectByName("TextTick");
    sound->PlayMusicByName("Theme");
    EXPECT_EQ(OtherCalls(), (std::vector<std::string>{"Play " + H(tick), "Play " + H(theme)}));
}

// --- By name ----------------------------------------------------------------------

TEST_F(SoundManagerTest, TheNoMusicSwitchHoldsOnlyMusicPlayedByName) {
    sound.reset();
    // A manager built with the no-music switch on.
    sound = std::make_unique<SoundManager>(g(), true, audio, [this] { return now; });
    AudioEntry* theme = Music("Theme");
    AudioEntry* tick = Effect("TextTick");
    audio.ClearCalls();

    // Queued actions reach the manager through its DataBlockSound face.
    DataBlockQueue queue;
    CreateDataBlock(kBlockPlayMusic, &queue, "Theme");
    CreateDataBlock(kBlockPlayEffect, &queue, "TextTick");
    bool proceed = false;
    bool end = false;
    // Each popped block is owned by the unique_ptr and freed before the next pop; the loop ends
    // when the queue returns null.
    for (std::unique_ptr<DataBlock> block(queue.Pop()); block; block.reset(queue.Pop())) {
        PerformDataBlock(block.get(), &proceed, &end, nullptr, sound.get());
    }
    sound->PlayMusicByName("Theme");
    // Both the queued music block and PlayMusicByName are held; the queued effect plays.
    EXPECT_EQ(OtherCalls(), std::vector<std::string>{"Play " + H(tick)});

    // Ambient music starts with a fade-in, which the switch does not hold.
    sound->FadeIn(theme, 0.0f, 0.3f);
    // PlayByName is not held either, so the theme plays twice: once from the fade-in, once by
    // name.
    sound->PlayByName("Theme");
    EXPECT_EQ(OtherCalls(), (std::vector<std::string>{"Play " + H(tick), "Play " + H(theme), "Play " + H(theme)}));
}

// One by-name call with a name its list does not hold, and the line it should print.
struct NameMiss {
    const char* what;
    std::function<void(SoundManager&)> call;
    const char* line;
};

TEST_F(SoundManagerTest, NamesThatNoEntryBearsDoNothing) {
    Music("Theme");
    Effect("Tick");
    const char* missLine = "SoundManager::GetAudioPointer:  Failed, Nope not found\n";
    // A name filed in the other list counts as a miss; only the either-list forms print the
    // lookup's miss line.
    const NameMiss cases[] = {
        {"music by name", [](SoundManager& s) { s.PlayMusicByName("Nope"); }, ""},
        {"an effect as music", [](SoundManager& s) { s.PlayMusicByName("Tick"); }, ""},
        {"music as an effect", [](SoundManager& s) { s.PlayEffectByName("Theme"); }, ""},
        {"stop music", [](SoundManager& s) { s.StopMusicByName("Nope"); }, ""},
        {"stop effect", [](SoundManager& s) { s.StopEffectByName("Theme"); }, ""},
        {"suppress music", [](SoundManager& s) { s.SetMusicSuppressed("Tick", true); }, ""},
        {"suppress effect", [](SoundManager& s) { s.SetEffectSuppressed("Nope", true); }, ""},
        {"play either", [](SoundManager& s) { s.PlayByName("Nope"); }, missLine},
        {"stop either", [](SoundManager& s) { s.StopByName("Nope"); }, missLine},
        {"suppress either", [](SoundManager& s) { s.SetSuppressedByName("Nope", true); }, missLine},
    };
    for (const NameMiss& miss : cases) {
        SCOPED_TRACE(miss.what);
        audio.ClearCalls();
        OutputCapture capture;
        miss.call(*sound);
        EXPECT_EQ(capture.Stderr(), miss.line);
        EXPECT_TRUE(audio.Calls().empty());
    }
    // The misses did not mark the entries the names belong to in the other list.
    EXPECT_FALSE(sound->GetMusic("Theme")->suppressed);
    EXPECT_FALSE(sound->GetEffect("Tick")->suppressed);
}

TEST_F(SoundManagerTest, StopByNameAndStopAllStopAndRewind) {
    AudioEntry* theme = Music("Theme");
    AudioEntry* battle = Music("Battle");
    AudioEntry* tick = Effect("Tick");
    audio.ClearCalls();
    sound->StopEffectByName("Tick");
    sound->StopMusicByName("Battle");
    sound->StopByName("Theme");
    // Each by-name stop rewinds as a plain stop does, in the order called.
    EXPECT_EQ(audio.Calls(),
              (std::vector<std::string>{"Stop " + H(tick), "SetPosition " + H(tick) + " 0", "Stop " + H(battle),
                                        "SetPosition " + H(battle) + " 0", "Stop " + H(theme),
                                        "SetPosition " + H(theme) + " 0"}));
    audio.ClearCalls();
    sound->StopAll();
    // StopAll goes through music in the order filed, then effects.
    EXPECT_EQ(OtherCalls(),
              (std::vector<std::string>{"Stop " + H(theme), "SetPosition " + H(theme) + " 0", "Stop " + H(battle),
                                        "SetPosition " + H(battle) + " 0", "Stop " + H(tick),
                                        "SetPosition " + H(tick) + " 0"}));
}

}  // namespace
