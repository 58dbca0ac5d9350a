// SM_SetLoopPositions and SM_SetAutoSuppress as scripts call them, after the
// registration that makes their entry the catalogue's active object.

#include "app/ScriptFamilies.h"
#include "resources/DataLibrary.h"
#include "resources/SoundManager.h"
#include "support/FakeAudioLayer.h"
#include "support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for the script bindings: one catalogue and one SoundManager over the recording audio
// layer, the three script families registered, and the Sounds / Music / Ambient path made ready
// for music to be registered under it.
class SoundBindingsTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The catalogue is set in g() before the manager is built, because a manager becomes the
        // sound registrar of whatever catalogue g() holds when it is constructed; the other order
        // would leave DL_RegisterMusic with no manager to file into.
        library = g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        auto layer = std::make_unique<testsupport::FakeAudioLayer>();
        // The raw pointer is taken before the layer's ownership moves into the manager; the
        // fixture then reaches the fake through it.
        audio = layer.get();
        sound = g().soundManager =
            g().Own(std::make_unique<SoundManager>(g(), g().noMusic, std::move(layer), [] { return 0.0; }));
        ASSERT_TRUE(sound->Init(kSilentAudioDevice, 44100));
        testsupport::RegisterFamilies(L, {DataLibraryTreeScriptRows(), DataLibraryResourceScriptRows(), SoundScriptRows()});
        dir.Write("theme.wav", "stands in for a sound file");
        // The fake layer opens only paths it was told about, here as a 10-second stream under the
        // same path the script passes.
        audio->AddFile(Dir() + "theme.wav", 10.0);
        // RunCapturing returns what the script printed; an empty string means every call went
        // through without a failure line.
        ASSERT_EQ(RunCapturing("DL_AddSection('Sounds') DL_AddCatalogue('Sounds', 'Music') "
                               "DL_AddHeading('Sounds', 'Music', 'Ambient')"),
                  "");
    }

    // Returns the manager's music entry named Theme, or nullptr if registration did not file one.
    AudioEntry* RegisterTheme() {
        EXPECT_EQ(RunCapturing("DL_RegisterMusic('Sounds', 'Music', 'Ambient', 'Theme', DIR .. 'theme.wav')"), "");
        return sound->GetMusic("Theme");
    }

    DataLibrary* library = nullptr;
    SoundManager* sound = nullptr;
    testsupport::FakeAudioLayer* audio = nullptr;
};

TEST_F(SoundBindingsTest, ARegisteredTrackGetsItsLoopPointsAndSuppressTime) {
    AudioEntry* theme = RegisterTheme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(library->GetActiveObjectAs<AudioEntry>(), theme);
    EXPECT_EQ(RunCapturing("SM_SetLoopPositions(0.25, '7.5') SM_SetAutoSuppress(0.5)"), "");
    EXPECT_EQ(theme->loopStart, 0.25f);
    EXPECT_EQ(theme->loopEnd, 7.5f);
    EXPECT_EQ(theme->autoSuppressTime, 0.5f);

    // The loop points are live: past 7.5 s the track goes back to 0.25 s.
    sound->PlayMusicByName("Theme");
    // 7.75 s is past the loop end of 7.5 s, so the next Update seeks back to 0.25 s: 0.25 × 44100
    // = 11025 frames, at 4 bytes each 44100 bytes, the number in the expected call.
    audio->Advance(7.75);
    // Cleared so the comparison sees only what the single Update hands the layer.
    audio->ClearCalls();
    sound->Update();
    EXPECT_EQ(audio->Calls(),
              std::vector<std::string>{"SetPosition " + std::to_string(theme->record->stream) + " 44100"});
}

// Each wrong count prints one failure line and files nothing, which the play below checks at the
// layer.
TEST_F(SoundBindingsTest, WrongCountsPrintTheirLineAndChangeNothing) {
    AudioEntry* theme = RegisterTheme();
    ASSERT_NE(theme, nullptr);
    const struct {
        const char* call;
        const char* line;
    } cases[] = {
        {"SM_SetLoopPositions()", "SM_SetLoopPositions:  Failed, invalid argument list\n"},
        {"SM_SetLoopPositions(1)", "SM_SetLoopPositions:  Failed, invalid argument list\n"},
        {"SM_SetLoopPositions(1, 2, 3)", "SM_SetLoopPositions:  Failed, invalid argument list\n"},
        {"SM_SetAutoSuppress()", "SM_SetAutoSuppress:  Failed, invalid argument list\n"},
        {"SM_SetAutoSuppress(1, 2)", "SM_SetAutoSuppress:  Failed, invalid argument list\n"},
    };
    // Every case is run against the same entry, so a case that did file something would show in
    // the checks after the loop.
    for (const auto& c : cases) EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    // 0.0 is the loop end an entry starts with.
    EXPECT_EQ(theme->loopEnd, 0.0f);
    EXPECT_EQ(theme->autoSuppressTime, 0.0f);
    audio->ClearCalls();
    sound->PlayStream(theme);
    sound->Update();
    // The one call is PlayStream's own Play; an Update with a filed loop end could add a
    // SetPosition.
    EXPECT_EQ(audio->Calls().size(), 1u) << "no loop point was filed";
}

// Whatever else is active (here the catalogue's own sound record, the most
// likely mix-up) is never written to as if it were an audio entry.
TEST_F(SoundBindingsTest, WithoutAnActiveAudioEntryTheyReportNoActiveObject) {
    // Run before any registration, when nothing is active.
    const std::string calls = "SM_SetLoopPositions(1, 2) SM_SetAutoSuppress(3)";
    const std::string lines =
        "SM_SetLoopPositions:  Failed, no active object\nSM_SetAutoSuppress:  Failed, no active object\n";
    EXPECT_EQ(RunCapturing(calls), lines);

    RegisterTheme();
    SoundFileRecord* record = library->Get<SoundFileRecord>("Sounds", "Music", "Ambient", "Theme");
    ASSERT_NE(record, nullptr);
    const SoundFileRecord before = *record;
    // The active object is now a SoundFileRecord, not an AudioEntry, so both bindings must treat
    // it as no active object.
    library->SetActiveObject(record);
    EXPECT_EQ(RunCapturing(calls), lines);
    // An unchanged stream handle shows the bindings did not write into the record as though it
    // were an entry.
    EXPECT_EQ(record->stream, before.stream);

    library->SetActiveObject(sound->GetMusic("Theme"));
    // The right entry is active, but with no catalogue in g() the bindings cannot reach it; the
    // pointer is put back before the test ends.
    g().dataLibrary = nullptr;
    EXPECT_EQ(RunCapturing(calls), lines);
    g().dataLibrary = library;
}

TEST_F(SoundBindingsTest, TheCentralRegistrationProvidesThem) {
    // A separate Lua state, so the check sees only what the named central registration installs
    // and nothing the fixture registered.
    lua_State* fresh = luaL_newstate();
    RegisterScriptFamilies("RegisterScriptBindings", fresh);
    for (const char* name : {"SM_SetLoopPositions", "SM_SetAutoSuppress"}) {
        lua_getfield(fresh, LUA_GLOBALSINDEX, name);
        EXPECT_TRUE(lua_iscfunction(fresh, -1)) << name;
        lua_pop(fresh, 1);
    }
    lua_close(fresh);
}

}  // namespace
