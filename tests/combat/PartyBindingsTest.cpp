// The nine PartyManager_ and Character_ script functions, driven by real
// scripts: a party script, a leap script, and the lines of wrong calls.

#include "combat/CombatTestSupport.h"
#include "core/PathManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using combattest::CombatTest;
using combattest::DecodeInstructions;
using Lines = std::vector<std::string>;

// The fixture adds nothing to CombatTest; the tests below use its party, L, lm, dir, Add, Dir,
// RunCapturing and g() helpers.
class PartyBindingsTest : public CombatTest {
protected:
};

TEST_F(PartyBindingsTest, APartyScriptBuildsItsMembers) {
    // Three known classes are added. "NoSuchClass", nil and a table add nobody and print nothing,
    // as the empty output shows. Because the refused adds leave Solvane active, the later
    // SetAttackAnimProperties call still lands on Solvane. The last line counts how many values
    // AddCharacter hands back to Lua.
    EXPECT_EQ(RunCapturing(R"(
        PartyManager_AddCharacter("Marzipel")
        Character_SetBasicProperties(80.9, 3, 9, 7.5, 5, 5, 6, -5.9)
        Character_SetAttackAnimProperties(3, 7, 4, 1, 2)
        PartyManager_AddCharacter("Solvane")
        PartyManager_AddCharacter("NoSuchClass")
        PartyManager_AddCharacter(nil)
        PartyManager_AddCharacter({})
        Character_SetAttackAnimProperties(8, 8, 5, 0, 0)
        results = select('#', PartyManager_AddCharacter("Ismeth"))
    )"),
              "");
    // select('#', ...) counting 0 shows that AddCharacter returns no values to the script.
    EXPECT_EQ(Number("results"), 0);
    ASSERT_EQ(party->GetCount(), 3);
    const Character& marzipel = *party->GetAt(0);
    // Fractional arguments are truncated toward zero: 80.9 becomes 80, 7.5 becomes 7 and -5.9
    // becomes -5, not -6. The first argument fills two entries and the second fills the next two.
    // The two zeros after them and the leading 1 come from no argument here.
    EXPECT_EQ(marzipel.GetStats(), (Character::StatsBlock{1, 80, 80, 3, 3, 0, 0, 9, 7, 5, 5, 6, -5}));
    // The call (3, 7, 4, 1, 2) gives hit frame 3, seven attack frames and 4 ticks per frame. Its
    // last two arguments are not checked here.
    EXPECT_EQ(marzipel.GetHitFrame(), 3);
    EXPECT_EQ(marzipel.GetAttackFrameCount(), 7);
    EXPECT_EQ(marzipel.GetTicksPerFrame(), 4);
    const Character& solvane = *party->GetAt(1);
    // With (8, 8, 5, 0, 0) the hit frame equals the frame count, and the stored hit frame ends as
    // 0, while the ticks per frame, 5, are kept.
    EXPECT_EQ(solvane.GetHitFrame(), 0) << "unknown names kept Solvane active; 8 of 8 frames is no hit frame";
    EXPECT_EQ(solvane.GetTicksPerFrame(), 5);
    // The successful add of Ismeth made it the active member, just as Solvane was active after its
    // own add.
    EXPECT_EQ(party->GetActiveCharacter(), party->GetAt(2));

    // Deleting by name removes Solvane. The nil name deletes nothing and prints nothing.
    // RestoreParty also prints nothing and does not bring Solvane back, as the count of 2 shows.
    EXPECT_EQ(RunCapturing(R"(
        PartyManager_DelCharacter("Solvane", 0)
        PartyManager_DelCharacter(nil, 0)
        PartyManager_RestoreParty()
    )"),
              "");
    EXPECT_EQ(party->GetCount(), 2);
    // Ismeth moves from index 2 to index 1 once Solvane is gone, so the remaining members keep
    // their order.
    EXPECT_EQ(party->GetAt(1)->GetName(), "Ismeth");
    // ClearParty empties the party and prints nothing.
    EXPECT_EQ(RunCapturing("PartyManager_ClearParty()"), "");
    EXPECT_EQ(party->GetCount(), 0);
}

TEST_F(PartyBindingsTest, WrongCallsPrintTheirLines) {
    // Each row pairs a one-line script with the exact text RunCapturing must return for it.
    struct Row {
        const char* call;
        const char* line;
    };
    // These run before any member exists, and every call has a correct argument count, so each
    // function fails on the missing active character.
    const Row noActive[] = {
        {"Character_SetBasicProperties(1, 2, 3, 4, 5, 6, 7, 8)",
         "Character_SetBasicProperties:  Failed, no Character is Active\n"},
        {"Character_SetAttackAnimProperties(1, 2, 3, 4, 5)",
         "Character_SetAttackAnimProperties:  Failed, no Character is Active\n"},
        {"Character_SetFrameWrapperSlot(1, 2, 3, 4, 5)", "Character_SetFrameWrapperSlot:  Failed, no Character is Active\n"},
        {"Character_GetMoveData()", "Character_GetMoveData:  Failed, no Character is Active\n"},
        {"Character_SetUIPortrait('a', 'b', 'c', 'd')", "Character_SetUIPortrait:  Failed, no Character is Active\n"},
    };
    // Streaming the call text names the failing row in the test output.
    for (const Row& row : noActive) EXPECT_EQ(RunCapturing(row.call), row.line) << row.call;

    // Once a member is active, the rows below get past the active check and reach the
    // argument-list check.
    Add("Corrabel");
    // Each row has one argument too few or too many. The SetUIPortrait row with nil as its fourth
    // part is also refused as an invalid list, even though it has four arguments.
    const Row counts[] = {
        {"PartyManager_AddCharacter()", "PartyManager_AddCharacter:  Failed, invalid argument list\n"},
        {"PartyManager_AddCharacter('Corrabel', 2)", "PartyManager_AddCharacter:  Failed, invalid argument list\n"},
        {"PartyManager_DelCharacter('Corrabel')", "PartyManager_DelCharacter:  Failed, invalid argument list\n"},
        {"Character_SetBasicProperties(1, 2, 3, 4, 5, 6, 7)",
         "Character_SetBasicProperties:  Failed, invalid argument list\n"},
        {"Character_SetAttackAnimProperties(1, 2, 3, 4, 5, 6)",
         "Character_SetAttackAnimProperties:  Failed, invalid argument list\n"},
        {"Character_SetFrameWrapperSlot(1, 2, 3, 4)", "Character_SetFrameWrapperSlot:  Failed, invalid argument list\n"},
        {"Character_SetUIPortrait('a', 'b', 'c')", "Character_SetUIPortrait:  Failed, invalid argument list\n"},
        {"Character_SetUIPortrait('a', 'b', 'c', nil)", "Character_SetUIPortrait:  Failed, invalid argument list\n"},
    };
    for (const Row& row : counts) EXPECT_EQ(RunCapturing(row.call), row.line) << row.call;
    // The refused calls leave the party unchanged; in particular, DelCharacter with one argument
    // does not remove Corrabel.
    EXPECT_EQ(party->GetCount(), 1) << "a wrong call removes nobody";
    // ClearParty accepts extra arguments without complaint.
    EXPECT_EQ(RunCapturing("PartyManager_ClearParty(1, 2, 3)"), "") << "counts are not tested";
}

TEST_F(PartyBindingsTest, PortraitsComeFromTheCatalogue) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    // Memory bitmaps let BitmapWrapper::Create work without a display.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    // A fresh library, owned through g(), gets the path Images/Combat/Portraits before Kit is
    // filed under it.
    g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
    DataLibrary& library = *g().dataLibrary;
    library.AddSection("Images");
    library.AddCatalogue("Images", "Combat");
    library.AddHeading("Images", "Combat", "Portraits");
    // Register hands back the pointer it filed, and that pointer is what the member's portrait
    // must equal.
    const BitmapWrapper* portrait =
        library.Register("Images", "Combat", "Portraits", "Kit", BitmapWrapper::Create(20, 10, nullptr));
    Character& member = Add("Wenmira");
    // SetUIPortrait takes the four path parts in the order section, catalogue, heading, name, and
    // stores the library's bitmap itself.
    EXPECT_EQ(RunCapturing("Character_SetUIPortrait('Images', 'Combat', 'Portraits', 'Kit')"), "");
    EXPECT_EQ(member.GetUIPortrait(), portrait);

    auto target = BitmapWrapper::Create(40, 40, nullptr);
    target->ClearToBlack();
    // Drawing into a 40x40 target only has to run; with a null target the draw does nothing.
    member.DrawPortrait(target.get(), 0, 0);
    member.DrawPortrait(nullptr, 0, 0);  // nowhere to draw: nothing

    // Something else filed at the path is no portrait: refused, the
    // portrait kept.
    TextureFileRecord texture{"Data/Grass.sif"};
    // A TextureFileRecord filed under the same heading has the right path but the wrong type.
    library.Register("Images", "Combat", "Portraits", "Texture", &texture);
    EXPECT_EQ(RunCapturing("Character_SetUIPortrait('Images', 'Combat', 'Portraits', 'Texture')"),
              "Character_SetUIPortrait:  Failed, active object is not a BitmapWrapper\n");
    EXPECT_EQ(member.GetUIPortrait(), portrait);

    // A name that was never filed makes the library warn with the full path under Root. Unlike the
    // wrong-type case above, the portrait is then cleared to null rather than kept.
    EXPECT_EQ(RunCapturing("Character_SetUIPortrait('Images', 'Combat', 'Portraits', 'Nobody')"),
              "DataLibrary:  Warning, Root/Images/Combat/Portraits/Nobody does not exist\n");
    EXPECT_EQ(member.GetUIPortrait(), nullptr);
}

// A leap script as the game has them: it reads the leap and fills its steps.
constexpr const char* kLeapScript = R"(
    count, sx, sy, tx, ty = Character_GetMoveData()
    seen = {count, sx, sy, tx, ty}
    for i = 0, count - 1 do
      local t = (i + 1) / count
      Character_SetFrameWrapperSlot(i, sx + (tx - sx) * t, sy + (ty - sy) * t, 10, i % 2)
    end
)";

// In kLeapScript, t runs from 1/count to 1, so the last slot lands exactly on the target point;
// the 10 and i % 2 go into every slot.
TEST_F(PartyBindingsTest, TheLeapScriptPlansTheLeapOfTheCombatantWhoseScriptRuns) {
    dir.Write("Leap.lua", kLeapScript);
    Character& leaper = Add("Kestivan");
    Character& previous = Add("Corrabel");
    // The target is built outside the party, so it never becomes the active member.
    Character target(g());
    leaper.SetAlgorithmScript(Dir() + "Leap.lua");
    leaper.GetFieldSprite().SetPosition(550.0f, 330.0f, 0.0f);
    target.GetFieldSprite().SetPosition(200.0f, 330.0f, 0.0f);
    // With the target at x 200 and an attack offset of 50, the leap ends at x 250.
    target.GetFieldSprite().SetAttackOffset(50.0f);
    int32_t busy = 0;
    testsupport::OutputCapture capture;
    leaper.PlayActionAnimation(Character::kAnimLeapToTarget, &target, &busy);
    EXPECT_EQ(capture.Stderr(), "");
    EXPECT_EQ(party->GetActiveCharacter(), &previous) << "the active character is back after the script";

    // The global seen table is read as entries 1 to 5. Each value is popped before the next is
    // read, and the table is popped last, so the stack is left as it was.
    lua_getglobal(L, "seen");
    std::vector<double> seen;
    for (int i = 1; i <= 5; ++i) {
        lua_rawgeti(L, -1, i);
        seen.push_back(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // GetMoveData gave 25 slots, a start of (550, 330) from the leaper's position, and an end of
    // (250, 330) from 200 + 50.
    EXPECT_EQ(seen, (std::vector<double>{25, 550, 330, 250, 330}));

    const Lines steps = DecodeInstructions(leaper.GetFieldSprite().GetInstructions());
    // The list has 3 steps before the slots, three per slot and 2 after: 3 + 75 + 2 = 80.
    ASSERT_EQ(steps.size(), 3u + 3 * 25 + 2);
    // For slot 0, t = 1/25, so x = 550 + (250 - 550) × 0.04 = 538. The step after its move carries
    // 0 % 2 = 0.
    EXPECT_EQ(steps[3], "move 538 330 10");
    EXPECT_EQ(steps[4], "101 0");
    // Slot 1 begins three steps later, at index 6, so its second step, at index 7, carries 1 % 2 =
    // 1.
    EXPECT_EQ(steps[7], "101 1");
    // Slot 24, at index 3 + 72 = 75, has t = 1 and lands exactly on 250.
    EXPECT_EQ(steps[3 + 3 * 24], "move 250 330 10");

    // Outside a leap the slots are gone: the function does nothing.
    EXPECT_EQ(RunCapturing("Character_SetFrameWrapperSlot(0, 1, 2, 3, 4)"), "");
}

TEST_F(PartyBindingsTest, LeapStepsOutsideTheLeapAreRefused) {
    // Slots 25 and -1 fall outside 0..24. They warn without stopping the script, so slot 24 is
    // still filled.
    dir.Write("Leap.lua", "Character_SetFrameWrapperSlot(25, 1, 1, 1, 1)\n"
                          "Character_SetFrameWrapperSlot(-1, 1, 1, 1, 1)\n"
                          "Character_SetFrameWrapperSlot(24, 7, 8, 9, 3)\n");
    Character& leaper = Add("Wenmira");
    leaper.SetAlgorithmScript(Dir() + "Leap.lua");
    // With kAnimLeapHome and no target, the leap's end is this screen position.
    leaper.SetScreenPosition(500, 300);
    int32_t busy = 0;
    testsupport::OutputCapture capture;
    leaper.PlayActionAnimation(Character::kAnimLeapHome, nullptr, &busy);
    EXPECT_EQ(capture.Stderr(), "Character_SetFrameWrapperSlot:  Warning, slot 25 is not between 0 and 24\n"
                                "Character_SetFrameWrapperSlot:  Warning, slot -1 is not between 0 and 24\n");
    const Lines steps = DecodeInstructions(leaper.GetFieldSprite().GetInstructions());
    // Slot 0 was never written, so it keeps the end point (500, 300) with 0 as its third value.
    EXPECT_EQ(steps[3], "move 500 300 0") << "unfilled steps stand at the leap's end";
    EXPECT_EQ(steps[3 + 3 * 24], "move 7 8 9");
    // The fifth argument, 3, lands in the step after slot 24's move.
    EXPECT_EQ(steps[4 + 3 * 24], "101 3");
}

TEST_F(PartyBindingsTest, ALeapScriptThatDeletesItsCombatantEndsTheLeap) {
    // Clearing the party inside the leap removes the leaper, so the next slot call finds no active
    // member.
    dir.Write("Leap.lua", "PartyManager_ClearParty()\n"
                          "Character_SetFrameWrapperSlot(0, 1, 1, 1, 1)\n");
    Character& leaper = Add("Ismeth");
    leaper.SetAlgorithmScript(Dir() + "Leap.lua");
    int32_t busy = 0;
    testsupport::OutputCapture capture;
    leaper.PlayActionAnimation(Character::kAnimLeapHome, nullptr, &busy);
    EXPECT_EQ(capture.Stderr(), "Character_SetFrameWrapperSlot:  Failed, no Character is Active\n");
    EXPECT_EQ(party->GetCount(), 0);
    // With its combatant gone, the leap ends with nobody active instead of restoring a member.
    EXPECT_EQ(party->GetActiveCharacter(), nullptr);
}

TEST_F(PartyBindingsTest, TheDemoPartyScriptBuildsFourMembersWithPortraits) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    // A temporary folder is registered as the "Decompress" path, and the image manager is built on
    // that path manager.
    testsupport::TempDir decompress;
    g().pathManager = g().Own(std::make_unique<PathManager>(g().localPath));
    g().pathManager->AddPath("Decompress", decompress.path().string() + "/");
    g().imageManager = g().Own(std::make_unique<ExternalImageManager>(g().pathManager, g().openGLMode));
    g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
    // These families give Party.lua the image-archive and library functions it calls.
    testsupport::RegisterFamilies(
        L, {ImageArchiveScriptRows(), DataLibraryTreeScriptRows(), DataLibraryResourceScriptRows()});
    // What the game's routing script files before: the image section and
    // its GUI catalogue.
    g().dataLibrary->AddSection("Images");
    g().dataLibrary->AddCatalogue("Images", "GUI");
    // The game runs in its folder: scripts and archives are named from there.
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory is switched so that the script's relative paths resolve. It is
    // restored before the ASSERT below, because a failed ASSERT returns at once and would
    // otherwise leave the directory changed.
    std::filesystem::current_path(VANTREL_GAME_DIR);
    {
        testsupport::OutputCapture capture;
        EXPECT_TRUE(lm->ExecuteScript("Data/Scripts/Combat/Party.lua", -1));
        EXPECT_EQ(capture.Stderr(), "");
    }
    std::filesystem::current_path(before);
    ASSERT_EQ(party->GetCount(), 4);
    const char* names[] = {"Marzipel Pie", "Kestivan", "Wenmira", "Ismeth"};
    for (int32_t i = 0; i < 4; ++i) {
        const Character& member = *party->GetAt(i);
        EXPECT_EQ(member.GetName(), names[i]);
        ASSERT_NE(member.GetUIPortrait(), nullptr) << names[i];
        // Every portrait the script files is 200 by 136.
        EXPECT_EQ(member.GetUIPortrait()->GetWidth(), 200);
        EXPECT_EQ(member.GetUIPortrait()->GetHeight(), 136);
        // The hit frame lies strictly inside the swing: above 0 and below the frame count.
        EXPECT_LT(member.GetHitFrame(), member.GetAttackFrameCount());
        EXPECT_GT(member.GetHitFrame(), 0) << "each member's blow lands during its swing";
    }
    // These labels come from the script's filing under Images/GUI/Combat, the heading the status
    // panel looks up.
    for (const char* label : {"LabelEarthTrobin", "LabelPegasus", "LabelUnicorn"}) {
        EXPECT_NE(g().dataLibrary->Peek<BitmapWrapper>("Images", "GUI", "Combat", label), nullptr) << label;
    }
}

}  // namespace
