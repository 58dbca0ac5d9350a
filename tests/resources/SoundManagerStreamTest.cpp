// The SoundManager on the real audio layer: once on OpenAL's null device
// (real time, silent) and once with no device at all (streams run on a clock
// the test moves). A stream plays, its position moves on, the loop points
// bring it back, and a stop rewinds and holds it.

#include "platform/AllegroAudioLayer.h"
#include "resources/SoundManager.h"
#include "support/TestSupport.h"
#include "tonegen/ToneGen.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

enum class Output { Device, NoDevice };

class SoundManagerStreamTest : public testsupport::EngineTest, public ::testing::WithParamInterface<Output> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        dir.Write("tone.wav", tonegen::WavBytes(tonegen::Sweep(440.0, 440.0, 2.0, 0.2, 0.0)));
        if (GetParam() == Output::Device) {
            setenv("ALSOFT_DRIVERS", "null", 0);
            auto layer = std::make_unique<AllegroAudioLayer>();
            real = layer.get();
            sound = std::make_unique<SoundManager>(g(), g().noMusic, std::move(layer));
            ASSERT_TRUE(sound->Init(kDefaultAudioDevice, 44100));
            ASSERT_TRUE(real->HasDevice()) << "OpenAL's null device did not open";
        } else {
            auto layer = std::make_unique<AllegroAudioLayer>([this] { return now; });
            real = layer.get();
            sound = std::make_unique<SoundManager>(g(), g().noMusic, std::move(layer), [this] { return now; });
            ASSERT_TRUE(sound->Init(kSilentAudioDevice, 44100));
            ASSERT_FALSE(real->HasDevice());
        }
    }

    void TearDown() override {
        sound.reset();
        EngineTest::TearDown();
    }

    // One tick of the game: time passes, then the manager updates.
    void Tick() {
        if (GetParam() == Output::Device) {
            al_rest(1.0 / 60.0);
        } else {
            now += 1.0 / 60.0;
        }
        sound->Update();
    }

    double Position(AudioHandle stream) { return real->BytesToSeconds(stream, real->GetPosition(stream)); }

    testsupport::TempDir dir;
    double now = 0.0;
    AllegroAudioLayer* real = nullptr;
    std::unique_ptr<SoundManager> sound;
};

TEST_P(SoundManagerStreamTest, AStreamPlaysLoopsBetweenItsPointsAndStops) {
    // Registered as the catalogue registers music: prescanned, no loop flag.
    SoundFileRecord record{sound->GetAudioLayer()->CreateStream((dir.path() / "tone.wav").string(),
                                                                AudioStreamFlags{.loop = false, .prescan = true})};
    ASSERT_NE(record.stream, kNoAudioHandle);
    AudioEntry* entry = sound->AddMusic("Theme", &record);
    sound->SetLoopPositions(entry, 0.25f, 0.75f);
    sound->PlayMusicByName("Theme");

    // 1.5 s of ticks: twice through the loop.
    double highest = 0.0;
    int jumpsBack = 0;
    double last = Position(record.stream);
    for (int i = 0; i < 90; ++i) {
        Tick();
        const double position = Position(record.stream);
        ASSERT_GE(position, 0.0);
        highest = std::max(highest, position);
        if (position < last) ++jumpsBack;
        last = position;
    }
    EXPECT_GT(highest, 0.6) << "the stream moved on";
    // The real device moves on by its own buffers between ticks.
    EXPECT_LT(highest, GetParam() == Output::Device ? 1.0 : 0.75 + 1.0 / 30.0) << "the loop held it";
    EXPECT_GE(jumpsBack, 1);
    EXPECT_GE(last, 0.2);

    sound->StopMusicByName("Theme");
    EXPECT_EQ(real->GetPosition(record.stream), 0);
    for (int i = 0; i < 6; ++i) Tick();
    EXPECT_EQ(real->GetPosition(record.stream), 0) << "a stopped stream stays at its start";
}

std::string OutputName(const ::testing::TestParamInfo<Output>& param) {
    return param.param == Output::Device ? "Device" : "NoDevice";
}

INSTANTIATE_TEST_SUITE_P(Outputs, SoundManagerStreamTest, ::testing::Values(Output::Device, Output::NoDevice),
                         OutputName);

}  // namespace
