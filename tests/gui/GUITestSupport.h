#pragma once
// A GUI on memory bitmaps without a display: a resource catalogue holding the
// system font (DejaVu Sans, size 16), a GUI manager and a keyboard manager
// wired to it, all in a fresh engine record.

#include "core/EngineGlobals.h"
#include "core/KeyboardManager.h"
#include "gui/GUIDoor.h"
#include "gui/GUIManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "support/GUIWorld.h"
#include "support/Pixels.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace guitest {

constexpr const char* kFontFile = testsupport::kSystemFontFile;

inline void PrepareAllegro() {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    al_init_font_addon();
    al_init_ttf_addon();
    al_init_primitives_addon();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}

// Builds the catalogue, the managers and the font in the current record.
inline void BuildGUIWorld(EngineGlobals& g) { ASSERT_TRUE(testsupport::BuildGUIWorld(g)) << "no font at " << kFontFile; }

inline ALLEGRO_FONT* SystemFont() {
    return EngineGlobals::Instance()->dataLibrary->Get<ALLEGRO_FONT>("Fonts", "General", "System", "SystemFont");
}

// Solid pictures for the scroll bars' track (10, 10, 10), box (250, 200, 0)
// and arrows (0, 0, 200), so that their drawings can be told apart, and for
// the check boxes, the window frames and the menus' buttons.
inline void FileWidgetPictures(DataLibrary& library) {
    auto file = [&](const char* heading, const char* name, unsigned char r, unsigned char g, unsigned char b,
                    int size = 8) {
        std::unique_ptr<BitmapWrapper> image = BitmapWrapper::Create(size, size, nullptr);
        image->Fill(r, g, b, 255);
        library.Register("Images", "GUI", heading, name, std::move(image));
    };
    file("Misc", "ScrollBarBlank", 10, 10, 10);
    file("Misc", "ScrollBarBox", 250, 200, 0);
    for (const char* name : {"ButtonArroSB0", "ButtonArroSB1", "ButtonArroSB2", "ButtonArroSBF0", "ButtonArroSBF1",
                             "ButtonArroSBF2"}) {
        file("Buttons", name, 0, 0, 200);
    }
    file("Misc", "CheckBoxChecked", 0, 200, 0);
    file("Misc", "CheckBoxUnchecked", 200, 0, 0);
    for (const char* name : {"MoonCorner", "MoonHorizontal", "MoonVertical"}) file("Windows", name, 190, 200, 235);
    for (const char* name :
         {"ButtonOptn0", "ButtonOptn1", "ButtonOptn2", "ButtonExit0", "ButtonExit1", "ButtonExit2"}) {
        file("Buttons", name, 80, 80, 160, 29);
    }
}

class GUITest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PrepareAllegro();
        BuildGUIWorld(g());
        gm = g().guiManager;
    }
    GUIManager* gm = nullptr;
};

class GUIScriptTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        PrepareAllegro();
        BuildGUIWorld(g());
        gm = g().guiManager;
    }
    GUIManager* gm = nullptr;
};

}  // namespace guitest
