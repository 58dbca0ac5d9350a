#pragma once
// The dialogue window in a GUI on memory bitmaps: the window made by the GUI
// manager as at start-up, the dialogue font in the catalogue, a player that
// holds input locks, an entity manager for the dialogue character, and a
// sound manager over the recording audio layer with the "TextTick" effect, so
// that every tick sound is seen.

#include "gui/dialogue/DialogueHooks.h"
#include "gui/dialogue/GUIDialogueManager.h"
#include "gui/GUITestSupport.h"
#include "resources/SoundManager.h"
#include "support/FakeAudioLayer.h"
#include "world/entities/EntityManager.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/StubEntities.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dialoguetest {

// The script a stand-in character answers with (the reader must be a plain
// function).
inline std::string& CharacterScriptPath() {
    static std::string path;
    return path;
}
inline std::optional<std::string> ReadStandInScript(RootEntity*) {
    if (CharacterScriptPath().empty()) return std::nullopt;
    return CharacterScriptPath();
}

class DialogueTest : public guitest::GUIScriptTest {
protected:
    void SetUp() override {
        GUIScriptTest::SetUp();
        DataLibrary& library = *g().dataLibrary;
        library.AddHeading("Fonts", "General", "Dialogue");
        if (withFont) {
            AllegroFontPtr font(al_load_ttf_font(guitest::kFontFile, 16, 0));
            library.Register("Fonts", "General", "Dialogue", "DialogueFont", std::move(font));
        }
        library.AddCatalogue("Images", "Portraits");
        library.AddHeading("Images", "Portraits", "People");
        library.AddHeading("Images", "GUI", "Bubbles");
        library.AddHeading("Images", "GUI", "Chat");

        ASSERT_TRUE(audio.Init(kDefaultAudioDevice, 44100));
        g().soundManager = g().Own(std::make_unique<SoundManager>(g(), g().noMusic, audio, [this] { return now; }));
        audio.AddFile("TextTick", 0.05);
        tickRecord.stream = audio.CreateStream("TextTick", {});
        g().soundManager->AddEffect("TextTick", &tickRecord);

        g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
        g().entityManager = g().Own(std::make_unique<EntityManager>(g()));
        testsupport::RegisterFamilies(L, {DialogueScriptRows()});
        CharacterScriptPath().clear();
        PrepareCatalogue();
        dm = static_cast<GUIDialogueManager*>(gm->CreateDialogueManager());
        dm->SetDialogueScriptReader(ReadStandInScript);
        audio.ClearCalls();
    }

    void TearDown() override {
        CharacterScriptPath().clear();
        GUIScriptTest::TearDown();
    }

    // Files what a test wants the window to find when it is made.
    virtual void PrepareCatalogue() {}

    // One GUI tick, through the manager as the game sends it.
    void Tick() { gm->HandleInput(GUIEvent::Tick); }
    // Ticks until the queue is empty (at most `limit` ticks); returns how many.
    int PlayAll(int limit = 2000) {
        int ticks = 0;
        while (dm->GetActionQueue().GetCount() > 0 && ticks < limit) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    // A press and a release at a screen point; true when the release was taken.
    bool Click(int x, int y) {
        gm->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
        gm->HandleInput(GUIEvent::MouseDown);
        return gm->HandleInput(GUIEvent::MouseUp);
    }
    // A screen point on text line `row` of the window.
    int RowY(int row) const { return dm->GetY() + GUIDialogueManager::kTextTop + row * 18 + 4; }
    static constexpr int kTextX = 300;

    int TickSounds() const {
        return static_cast<int>(std::count_if(audio.Calls().begin(), audio.Calls().end(),
                                              [](const std::string& call) { return call.rfind("Play ", 0) == 0; }));
    }
    bool TickSuppressed() { return g().soundManager->GetEffect("TextTick")->suppressed; }

    // The text of a line without its trailing blanks.
    std::string LineText(int index) const {
        std::string text(dm->GetLine(index)->GetText());
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    // A character registered under "NPC" that the window takes as the one
    // whose conversation runs.
    RootEntity* AddCharacter(const std::string& name) {
        auto* character = new entitytest::StubEntity(name, entitytest::kNPCType, 0);
        g().entityManager->RegisterPointer("NPC", name, character);
        return character;
    }

    bool withFont = true;
    double now = 0.0;
    testsupport::FakeAudioLayer audio;
    SoundFileRecord tickRecord;
    GUIDialogueManager* dm = nullptr;
};

}  // namespace dialoguetest
