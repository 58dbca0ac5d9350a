/*
 * Exercises the drop menu strip added by the fixture: 300×20 at the top level. The tests check
 * that each field gets a column of 8 pixels a character plus 4, that entries stand under their own
 * field, and that the height grows by 16 per entry of the longest column. They also cover the
 * messages for missing fields or entries, entries linked to the menu's level, and that the menu
 * takes no input.
 */
#include "gui/widgets/GUIDropMenu.h"

#include "gui/GUITestSupport.h"

#include <memory>
#include <string>

namespace {

using testsupport::PixelOf;

// Adds the menu at the top level before each test so gm->Draw renders it.
class GUIDropMenuTest : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        gm->ResetActiveList();
        menu = static_cast<GUIDropMenu*>(gm->AddObject("Menu", std::make_unique<GUIDropMenu>(g())));
        menu->SetDimensions(0, 0, 300, 20);
    }
    GUIDropMenu* menu = nullptr;
};

TEST_F(GUIDropMenuTest, ColumnsAreEightPixelsACharacterAndFour) {
    struct Case {
        const char* name;
        int32_t width;
    } cases[] = {{"File", 36}, {"Options", 60}, {"", 4}, {"Display   ", 84}};
    // Trailing spaces count: "Display   " has 10 characters, so 10 × 8 + 4 = 84. An empty name
    // still gets 4.
    for (const Case& c : cases) EXPECT_EQ(GUIDropMenu::ColumnWidth(c.name), c.width) << c.name;
}

// File's column covers x 0 to 36 (4 × 8 + 4). Options follows from 36 to 96 (36 + 60).
TEST_F(GUIDropMenuTest, EachFieldsEntriesStandInItsOwnColumn) {
    menu->AddField("File");
    menu->AddField("Options");
    menu->AddEntry("Options", "Sound", "Sound", "sound.lua", 2, false);
    auto target = BitmapWrapper::Create(400, 200, nullptr);
    gm->Draw(target.get());
    // The strip across the whole menu; the entry's box below the second
    // field only, from x 36 to 96 (right of its text).
    EXPECT_EQ(PixelOf(*target, 250, 5).r, 214);
    EXPECT_EQ(PixelOf(*target, 30, 30).r, 0) << "no entry under File";
    EXPECT_EQ(PixelOf(*target, 90, 30).r, 196);
    EXPECT_EQ(PixelOf(*target, 97, 30).r, 0);
}

// The height is 20 for the strip plus 16 per entry of the longest column. Two entries under A give
// 52, and a third under B raises it to 68. Left and width do not change.
TEST_F(GUIDropMenuTest, TheMenuGrowsWithItsLongestColumn) {
    menu->AddField("A");
    menu->AddField("B");
    const struct {
        const char* field;
        int32_t height;
    } steps[] = {{"A", 36}, {"A", 52}, {"B", 52}, {"B", 52}, {"B", 68}};
    int n = 0;
    for (const auto& step : steps) {
        menu->AddEntry(step.field, "E" + std::to_string(n++), "text", "", 0, false);
        EXPECT_EQ(menu->GetHeight(), step.height);
    }
    EXPECT_EQ(menu->GetLargestEntryCount(), 3);
    EXPECT_EQ(menu->GetRect().left, 0);
    EXPECT_EQ(menu->GetWidth(), 300);
}

TEST_F(GUIDropMenuTest, MissingFieldsAndEntriesAreReported) {
    menu->AddField("File");
    menu->AddEntry("File", "Open", "Open", "open.lua", 1, false);
    struct Case {
        const char* field;
        const char* entry;
        bool modify;
        std::string line;
    } cases[] = {
        {"Edit", "Cut", false, "GUIDropMenu AddEntry:  Failed, did not find field Edit\n"},
        {"Edit", "Open", true, "GUIDropMenu ModifyEntry:  Failed, did not find field Edit\n"},
        {"File", "Close", true, "GUIDropMenu ModifyEntry:  Failed, did not find entry Close\n"},
        {"File", "Open", true, ""},
    };
    // Each case has its own capture, so a case that succeeds must print nothing.
    for (const Case& c : cases) {
        testsupport::OutputCapture capture;
        if (c.modify) {
            // The modify passes script number 3, but the stored number stays 1.
            menu->ModifyEntry(c.field, c.entry, "Open...", "other.lua", 3, false);
        } else {
            menu->AddEntry(c.field, c.entry, "x", "x", 0, false);
        }
        EXPECT_EQ(capture.Stderr(), c.line);
    }
    const DropMenuEntry* entry = menu->FindEntry("File", "Open");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text.value_or(""), "Open...");
    EXPECT_EQ(entry->script.value_or(""), "other.lua");
    EXPECT_EQ(entry->scriptNumber, 1) << "text and script are replaced; the number stays";
}

TEST_F(GUIDropMenuTest, ALevelLinkedEntryShowsOneDashALevel) {
    // An entry added with the level flag points at the menu's own level. Modifying an entry with
    // the flag false clears that link.
    menu->AddField("Lvl");
    menu->AddEntry("Lvl", "Depth", "Depth", "", 0, true);
    menu->AddEntry("Lvl", "Plain", "Plain", "", 0, false);
    menu->ModifyEntry("Lvl", "Plain", "Plain", "", 0, false);
    EXPECT_EQ(menu->FindEntry("Lvl", "Depth")->level, &menu->Level());
    EXPECT_EQ(menu->FindEntry("Lvl", "Plain")->level, nullptr) << "a cleared flag links nothing";
    // A linked entry shows nothing at level 0 and one dash a level above it.
    auto inkInEntry = [&] {
        auto target = BitmapWrapper::Create(400, 200, nullptr);
        gm->Draw(target.get());
        int ink = 0;
        // Within the column, 28 pixels wide for "Lvl".
        for (int y = 20; y < 36; ++y)
            for (int x = 0; x < 28; ++x) ink += PixelOf(*target, x, y).r < 100;
        return ink;
    };
    EXPECT_EQ(inkInEntry(), 0);
    menu->Level() = 2;
    // Marks the menu so the next Draw renders the new level.
    menu->SetRedraw();
    EXPECT_GT(inkInEntry(), 0);
}

// The press is not taken, but the menu is still marked to be drawn again.
TEST_F(GUIDropMenuTest, TakesNoInput) {
    menu->AddField("File");
    gm->SetMousePosition(5.0f, 5.0f);
    EXPECT_FALSE(gm->HandleInput(GUIEvent::MouseDown));
    EXPECT_TRUE(menu->NeedsRedraw());
}

}  // namespace
