// The audio layer's contract, checked on three implementations that must
// agree: the Allegro layer on OpenAL's null device (real streams in real
// time), the same layer with no device (streams run on a clock the test
// moves), and the recording double that sound-driving code is tested with.

#include "platform/AllegroAudioLayer.h"
#include "platform/OggToneFixture.h"
#include "support/FakeAudioLayer.h"
#include "support/TestSupport.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 16-bit PCM WAV file holding a quiet sine.
std::string WavBytes(double seconds, unsigned frequency, unsigned channels) {
    auto put16 = [](std::string& out, unsigned value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& out, std::uint32_t value) {
        put16(out, value & 0xFFFF);
        put16(out, value >> 16);
    };
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * frequency));
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<std::int16_t>(4000.0 * std::sin(i * 0.05));
        for (unsigned c = 0; c < channels; ++c) put16(data, static_cast<std::uint16_t>(sample));
    }
    std::string out = "RIFF";
    put32(out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, frequency);
    put32(out, frequency * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

// The sound files every test can open, made once per process.
struct Fixtures {
    testsupport::TempDir dir;
    std::string Path(const char* name) const { return (dir.path() / name).string(); }
    Fixtures() {
        dir.Write("tone.wav", WavBytes(1.0, 22050, 1));
        dir.Write("stereo.wav", WavBytes(0.5, 44100, 2));
        const auto* ogg = reinterpret_cast<const char*>(audiofixtures::kOggTone);
        dir.Write("tone.ogg", std::string(ogg, sizeof audiofixtures::kOggTone));
        dir.Write("garbage.wav", "RIFF this is no sound at all, only text");
        // The first kilobyte of the Ogg file: headers cut short.
        dir.Write("cut.ogg", std::string(ogg, 1000));
    }
};

const Fixtures& Files() {
    static const Fixtures fixtures;
    return fixtures;
}

enum class Kind { Device, Silent, Fake };

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    switch (info.param) {
        case Kind::Device: return "Device";
        case Kind::Silent: return "Silent";
        case Kind::Fake: return "Fake";
    }
    return "Unknown";
}

class AudioLayerTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::EnsureAllegro());
        switch (GetParam()) {
            case Kind::Device: {
                // The null device plays in real time without sound hardware.
                setenv("ALSOFT_DRIVERS", "null", 0);
                auto real = std::make_unique<AllegroAudioLayer>();
                testsupport::OutputCapture capture;
                ASSERT_TRUE(real->Init(kDefaultAudioDevice, 44100));
                // The device probe must keep the libraries' chatter off the log.
                EXPECT_EQ(capture.Stderr(), "");
                ASSERT_TRUE(real->HasDevice()) << "OpenAL's null device did not open";
                layer_ = std::move(real);
                break;
            }
            case Kind::Silent: {
                auto silent = std::make_unique<AllegroAudioLayer>([this] { return now_; });
                ASSERT_TRUE(silent->Init(kSilentAudioDevice, 44100));
                EXPECT_FALSE(silent->HasDevice());
                layer_ = std::move(silent);
                break;
            }
            case Kind::Fake: {
                auto fake = std::make_unique<testsupport::FakeAudioLayer>();
                fake->AddFile(Files().Path("tone.wav"), 1.0, 22050, 1);
                fake->AddFile(Files().Path("stereo.wav"), 0.5, 44100, 2);
                fake->AddFile(Files().Path("tone.ogg"), 1.0, 8000, 1);
                fake->FailFile(Files().Path("garbage.wav"), AudioError::FileFormat);
                fake->FailFile(Files().Path("cut.ogg"), AudioError::FileFormat);
                ASSERT_TRUE(fake->Init(kDefaultAudioDevice, 44100));
                fake_ = fake.get();
                layer_ = std::move(fake);
                break;
            }
        }
    }

    AudioLayer& layer() { return *layer_; }

    AudioHandle Open(const char* name, AudioStreamFlags flags = {}) {
        const AudioHandle handle = layer_->CreateStream(Files().Path(name), flags);
        EXPECT_NE(handle, kNoAudioHandle) << name << " error " << static_cast<int>(layer_->LastError());
        return handle;
    }

    // Lets time pass for the streams: really on the device, by hand otherwise.
    void Wait(double seconds) {
        switch (GetParam()) {
            case Kind::Device: al_rest(seconds); break;
            case Kind::Silent: now_ += seconds; break;
            case Kind::Fake: fake_->Advance(seconds); break;
        }
    }

    double PositionSeconds(AudioHandle handle) {
        const std::int64_t bytes = layer_->GetPosition(handle);
        EXPECT_GE(bytes, 0);
        return layer_->BytesToSeconds(handle, bytes);
    }

    // On the device the reported position leads what is heard by the queued
    // buffers and the wait itself is approximate; elsewhere it is exact.
    void ExpectPositionAbout(AudioHandle handle, double seconds) {
        const double position = PositionSeconds(handle);
        if (GetParam() == Kind::Device) {
            EXPECT_GE(position, seconds - 0.1);
            EXPECT_LE(position, seconds + 0.45);
        } else {
            EXPECT_NEAR(position, seconds, 1e-3);
        }
    }

    double now_ = 100.0;
    std::unique_ptr<AudioLayer> layer_;
    testsupport::FakeAudioLayer* fake_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(AudioLayer, AudioLayerTest, ::testing::Values(Kind::Device, Kind::Silent, Kind::Fake),
                         KindName);

TEST_P(AudioLayerTest, PlaysReportsPositionPausesAndResumes) {
    const AudioHandle tone = Open("tone.wav");
    Wait(0.2);
    EXPECT_EQ(layer().GetPosition(tone), 0) << "a stream that was never played must not move";

    ASSERT_TRUE(layer().Play(tone));
    Wait(0.3);
    ExpectPositionAbout(tone, 0.3);

    ASSERT_TRUE(layer().Pause(tone));
    const std::int64_t paused = layer().GetPosition(tone);
    Wait(0.2);
    EXPECT_EQ(layer().GetPosition(tone), paused);

    ASSERT_TRUE(layer().Play(tone));
    Wait(0.2);
    EXPECT_GT(layer().GetPosition(tone), paused) << "a paused stream resumes, it does not restart";
}

TEST_P(AudioLayerTest, StopHoldsThePositionAndARewoundStreamPlaysFromTheStart) {
    const AudioHandle tone = Open("tone.wav");
    ASSERT_TRUE(layer().Play(tone));
    Wait(0.3);
    ASSERT_TRUE(layer().Stop(tone));
    const std::int64_t stopped = layer().GetPosition(tone);
    EXPECT_GT(stopped, 0);
    Wait(0.2);
    EXPECT_EQ(layer().GetPosition(tone), stopped);

    ASSERT_TRUE(layer().SetPosition(tone, 0));
    EXPECT_EQ(layer().GetPosition(tone), 0);
    ASSERT_TRUE(layer().Play(tone));
    Wait(0.1);
    ExpectPositionAbout(tone, 0.1);
}

TEST_P(AudioLayerTest, AStreamThatRanOutStaysAtItsEndThenReplaysFromTheStart) {
    const AudioHandle tone = Open("tone.wav");
    const std::int64_t end = layer().SecondsToBytes(tone, 1.0);
    ASSERT_TRUE(layer().SetPosition(tone, layer().SecondsToBytes(tone, 0.8)));
    ASSERT_TRUE(layer().Play(tone));
    Wait(0.7);
    EXPECT_EQ(layer().GetPosition(tone), end);
    Wait(0.3);
    EXPECT_EQ(layer().GetPosition(tone), end) << "without the loop flag a stream stops at its end";

    ASSERT_TRUE(layer().Play(tone));
    Wait(0.1);
    ExpectPositionAbout(tone, 0.1);
}

TEST_P(AudioLayerTest, TheLoopFlagWrapsAroundTheEnd) {
    const AudioHandle looped = Open("tone.wav", AudioStreamFlags{true, false});
    ASSERT_TRUE(layer().SetPosition(looped, layer().SecondsToBytes(looped, 0.8)));
    ASSERT_TRUE(layer().Play(looped));
    Wait(0.5);
    ExpectPositionAbout(looped, 0.3);

    // The flag set later does the same, and cleared again lets it run out.
    const AudioHandle tone = Open("tone.wav");
    ASSERT_TRUE(layer().SetLoop(tone, true));
    ASSERT_TRUE(layer().SetPosition(tone, layer().SecondsToBytes(tone, 0.8)));
    ASSERT_TRUE(layer().Play(tone));
    Wait(0.5);
    ExpectPositionAbout(tone, 0.3);
    ASSERT_TRUE(layer().SetLoop(tone, false));
    Wait(0.9);
    EXPECT_EQ(layer().GetPosition(tone), layer().SecondsToBytes(tone, 1.0));
}

TEST_P(AudioLayerTest, OggVorbisStreamsPlayAndSeek) {
    const AudioHandle ogg = Open("tone.ogg", AudioStreamFlags{false, true});
    // Mono at 8000 Hz: 16000 bytes a second.
    EXPECT_EQ(layer().SecondsToBytes(ogg, audiofixtures::kOggToneSeconds), 16000);
    ASSERT_TRUE(layer().SetPosition(ogg, 8000));
    EXPECT_EQ(layer().GetPosition(ogg), 8000);
    ASSERT_TRUE(layer().SetPosition(ogg, 0));
    ASSERT_TRUE(layer().Play(ogg));
    Wait(0.2);
    EXPECT_GT(layer().GetPosition(ogg), 0);
}

TEST_P(AudioLayerTest, PositionsCountSixteenBitFramesOfEveryChannel) {
    const AudioHandle stereo = Open("stereo.wav");  // 44100 Hz, 2 channels
    const AudioHandle mono = Open("tone.wav");      // 22050 Hz, 1 channel
    EXPECT_EQ(layer().SecondsToBytes(stereo, 0.5), 88200);
    EXPECT_DOUBLE_EQ(layer().BytesToSeconds(stereo, 88200), 0.5);
    EXPECT_EQ(layer().SecondsToBytes(mono, 0.5), 22050);
    EXPECT_DOUBLE_EQ(layer().BytesToSeconds(mono, 22050), 0.5);

    // A position inside a frame goes to the frame's start.
    ASSERT_TRUE(layer().SetPosition(stereo, 40003));
    EXPECT_EQ(layer().GetPosition(stereo), 40000);
    // The last frame is a position; the end is not, and a refusal moves nothing.
    EXPECT_TRUE(layer().SetPosition(stereo, 88196));
    EXPECT_EQ(layer().GetPosition(stereo), 88196);
    for (const std::int64_t pastEnd : {88200, 88204, 1 << 30}) {
        EXPECT_FALSE(layer().SetPosition(stereo, pastEnd)) << pastEnd;
        EXPECT_EQ(layer().LastError(), AudioError::BadPosition);
    }
    EXPECT_EQ(layer().GetPosition(stereo), 88196);
    EXPECT_FALSE(layer().SetPosition(stereo, -4));
    EXPECT_EQ(layer().LastError(), AudioError::BadPosition);

    EXPECT_EQ(layer().SecondsToBytes(mono, -0.5), -1);
    EXPECT_EQ(layer().LastError(), AudioError::BadPosition);
    EXPECT_EQ(layer().SecondsToBytes(mono, std::numeric_limits<double>::quiet_NaN()), -1);
    EXPECT_EQ(layer().BytesToSeconds(mono, -2), -1.0);
    EXPECT_EQ(layer().LastError(), AudioError::BadPosition);
}

TEST_P(AudioLayerTest, VolumesAreClampedToZeroToOne) {
    const AudioHandle tone = Open("tone.wav");
    EXPECT_FLOAT_EQ(layer().GetVolume(tone), 1.0f);
    struct Case {
        float requested;
        float kept;
    };
    const Case cases[] = {
        {0.25f, 0.25f}, {-0.01f, 0.0f}, {-7.0f, 0.0f}, {1.0f, 1.0f}, {1.0001f, 1.0f},
        {42.0f, 1.0f},  {0.0f, 0.0f},   {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(layer().SetVolume(tone, c.requested));
        EXPECT_FLOAT_EQ(layer().GetVolume(tone), c.kept) << "requested " << c.requested;
    }
}

TEST_P(AudioLayerTest, HandleZeroAndUnknownHandlesFailEverywhere) {
    const AudioHandle tone = Open("tone.wav");
    for (const AudioHandle bad : {kNoAudioHandle, static_cast<AudioHandle>(tone + 1000)}) {
        SCOPED_TRACE(bad);
        const std::function<bool()> calls[] = {
            [&] { return layer().Play(bad); },
            [&] { return layer().Pause(bad); },
            [&] { return layer().Stop(bad); },
            [&] { return layer().GetPosition(bad) != -1; },
            [&] { return layer().SetPosition(bad, 0); },
            [&] { return layer().BytesToSeconds(bad, 100) != -1.0; },
            [&] { return layer().SecondsToBytes(bad, 1.0) != -1; },
            [&] { return layer().SetVolume(bad, 0.5f); },
            [&] { return layer().GetVolume(bad) != -1.0f; },
            [&] { return layer().SetLoop(bad, true); },
        };
        for (std::size_t i = 0; i < std::size(calls); ++i) {
            ASSERT_TRUE(layer().SetVolume(tone, 1.0f));  // clears the last error
            EXPECT_FALSE(calls[i]()) << "call " << i;
            EXPECT_EQ(layer().LastError(), AudioError::BadHandle) << "call " << i;
        }
    }
}

TEST_P(AudioLayerTest, FilesThatCannotBeOpenedOrDecodedGiveNoHandle) {
    struct Case {
        const char* name;
        AudioError error;
    };
    const Case cases[] = {
        {"missing.wav", AudioError::FileOpen},
        {"", AudioError::FileOpen},
        {"garbage.wav", AudioError::FileFormat},
        {"cut.ogg", AudioError::FileFormat},
    };
    for (const Case& c : cases) {
        const std::string path = *c.name ? Files().Path(c.name) : std::string();
        EXPECT_EQ(layer().CreateStream(path, {}), kNoAudioHandle) << c.name;
        EXPECT_EQ(layer().LastError(), c.error) << c.name;
    }
    // A failure does not stick: the next good call reports success.
    EXPECT_NE(layer().CreateStream(Files().Path("tone.wav"), {}), kNoAudioHandle);
    EXPECT_EQ(layer().LastError(), AudioError::None);
}

// The layer reads each sound through a file it opened itself: a stream that
// does not load leaves no descriptor open, nor does a silent stream, which
// is closed once its format is known.
TEST_P(AudioLayerTest, OpeningFilesLeavesNoDescriptorOpen) {
    if (GetParam() == Kind::Fake) return;  // the fake opens no files
    const auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    const auto before = openDescriptors();
    std::vector<std::string> names = {"garbage.wav", "cut.ogg", ""};
    if (GetParam() == Kind::Silent) names.insert(names.end(), {"tone.wav", "tone.ogg"});
    for (int round = 0; round < 3; ++round) {
        for (const std::string& name : names) layer().CreateStream(Files().Path(name.c_str()), {});
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST_P(AudioLayerTest, HandlesAreDistinctAndNeverZero) {
    const AudioHandle a = Open("tone.wav");
    const AudioHandle b = Open("tone.wav");
    EXPECT_NE(a, kNoAudioHandle);
    EXPECT_NE(b, kNoAudioHandle);
    EXPECT_NE(a, b);
    // Two streams of one file move independently.
    ASSERT_TRUE(layer().SetPosition(a, 1000));
    EXPECT_EQ(layer().GetPosition(b), 0);
}

// Start-up failures are the same for every implementation.
TEST(AudioLayerInit, RefusesBadArgumentsAndStreamsBeforeInit) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    AllegroAudioLayer real([] { return 0.0; });
    testsupport::FakeAudioLayer fake;
    for (AudioLayer* layer : {static_cast<AudioLayer*>(&real), static_cast<AudioLayer*>(&fake)}) {
        EXPECT_EQ(layer->CreateStream(Files().Path("tone.wav"), {}), kNoAudioHandle);
        EXPECT_EQ(layer->LastError(), AudioError::NotInitialised);
        EXPECT_FALSE(layer->Init(3, 44100));
        EXPECT_EQ(layer->LastError(), AudioError::BadDevice);
        EXPECT_FALSE(layer->Init(kSilentAudioDevice, 0));
        EXPECT_EQ(layer->LastError(), AudioError::BadFrequency);
        EXPECT_TRUE(layer->Init(kSilentAudioDevice, 44100));
        EXPECT_EQ(layer->LastError(), AudioError::None);
        EXPECT_FALSE(layer->Init(kSilentAudioDevice, 44100));
        EXPECT_EQ(layer->LastError(), AudioError::AlreadyInitialised);
    }
}

// Without a device the clock alone drives the streams: a long jump of time
// lands on the right place of a looping stream and ends a plain one.
TEST(AudioLayerSilent, LongJumpsOfTimeLoopAndEndLikeRealPlayback) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    double now = 5.0;
    AllegroAudioLayer layer([&now] { return now; });
    ASSERT_TRUE(layer.Init(kSilentAudioDevice, 44100));
    const AudioHandle looped = layer.CreateStream(Files().Path("tone.wav"), {true, false});
    const AudioHandle plain = layer.CreateStream(Files().Path("tone.wav"), {});
    ASSERT_TRUE(layer.Play(looped));
    ASSERT_TRUE(layer.Play(plain));
    now += 7.25;
    EXPECT_EQ(layer.GetPosition(looped), layer.SecondsToBytes(looped, 0.25));
    EXPECT_EQ(layer.GetPosition(plain), layer.SecondsToBytes(plain, 1.0));
    // A stopped stream that ran out still starts over when played.
    ASSERT_TRUE(layer.Stop(plain));
    ASSERT_TRUE(layer.Play(plain));
    now += 0.5;
    EXPECT_EQ(layer.GetPosition(plain), layer.SecondsToBytes(plain, 0.5));
}

// On a machine without sound hardware the default device cannot open: the
// layer must then run silently on its clock and keep the sound libraries'
// complaints off standard error. OpenAL picks its backend once per process,
// so this runs in a child process of this test program with ALSA as the only
// backend (which finds no sound card here).
constexpr const char* kFallbackChildVariable = "VANTREL_AUDIO_FALLBACK_CHILD";

TEST(AudioLayerFallback, ChildDefaultDeviceWithoutSoundHardware) {
    if (std::getenv(kFallbackChildVariable) == nullptr) GTEST_SKIP() << "runs only inside the fallback test";
    ASSERT_TRUE(testsupport::EnsureAllegro());
    double now = 0.0;
    AllegroAudioLayer layer([&now] { return now; });
    testsupport::OutputCapture capture;
    ASSERT_TRUE(layer.Init(kDefaultAudioDevice, 44100));
    EXPECT_EQ(capture.Stderr(), "");
    if (layer.HasDevice()) GTEST_SKIP() << "this machine has a sound device";
    const AudioHandle tone = layer.CreateStream(Files().Path("tone.wav"), {});
    ASSERT_NE(tone, kNoAudioHandle);
    ASSERT_TRUE(layer.Play(tone));
    now += 0.5;
    EXPECT_EQ(layer.GetPosition(tone), layer.SecondsToBytes(tone, 0.5));
}

TEST(AudioLayerFallback, DefaultDeviceWithoutSoundHardwarePlaysSilently) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string variable = std::string(kFallbackChildVariable) + "=1";
    const testsupport::ProcessResult child = testsupport::RunProcess(
        {"/usr/bin/env", "ALSOFT_DRIVERS=alsa", variable, self,
         "--gtest_filter=AudioLayerFallback.ChildDefaultDeviceWithoutSoundHardware"},
        std::filesystem::temp_directory_path(), 60.0);
    ASSERT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    if (child.out.find("this machine has a sound device") != std::string::npos) GTEST_SKIP() << child.out;
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

// Each device stream has a decoder thread of its own, and the device its
// mixing thread; letting go of the layer must end them all at once rather
// than after the music has played out or a sleep has run its course.
TEST(AudioLayerShutdown, ALayerWithPlayingStreamsGoesPromptly) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto layer = std::make_unique<AllegroAudioLayer>();
    testsupport::OutputCapture capture;
    ASSERT_TRUE(layer->Init(kDefaultAudioDevice, 44100));
    ASSERT_TRUE(layer->HasDevice()) << "OpenAL's null device did not open";
    for (const char* name : {"tone.ogg", "tone.wav", "stereo.wav", "tone.ogg", "tone.wav", "stereo.wav"}) {
        const AudioHandle stream = layer->CreateStream(Files().Path(name), AudioStreamFlags{true, false});
        ASSERT_NE(stream, kNoAudioHandle) << name;
        ASSERT_TRUE(layer->Play(stream));
    }
    al_rest(0.2);
    const double start = al_get_time();
    layer.reset();
    // The threads end within milliseconds; the bound leaves room for
    // sanitizer builds on a busy machine.
    EXPECT_LT(al_get_time() - start, 1.0);
}

}  // namespace
