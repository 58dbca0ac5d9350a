// The dialogue script functions as scripts call them: every function's lines
// (window missing, wrong count, unusable text), and what the calls do.

#include "gui/dialogue/DialogueTestSupport.h"

#include <string>
#include <vector>

namespace {

using dialoguetest::DialogueTest;
using testsupport::OutputCapture;

// Files one real portrait, "Face" (a PortraitHolder around a 20×20 bitmap), and one bare bitmap,
// "Plain", under the same heading, so the portrait and background calls can be tried against a
// portrait, a plain image and a missing entry.
class DialogueBindingsTest : public DialogueTest {
protected:
    // Called from DialogueTest::SetUp before the GUI manager makes the window, so these entries
    // are already in the catalogue when the window is created.
    void PrepareCatalogue() override {
        DataLibrary& library = *g().dataLibrary;
        auto face = std::make_unique<PortraitHolder>();
        face->image = BitmapWrapper::Create(20, 20, nullptr);
        library.Register("Images", "Portraits", "People", "Face", std::move(face));
        library.Register("Images", "Portraits", "People", "Plain", BitmapWrapper::Create(8, 8, nullptr));
    }
};

// One row per script function. The call with goodArgs must print no "Failed", and the calls with
// wrongCountArgs and nilArgs must print exactly that function's "invalid argument list" line.
struct FunctionCase {
    const char* name;
    const char* goodArgs;
    // An empty string is not null: it means the call with no arguments at all is the wrong count.
    const char* wrongCountArgs;  // null: the function takes any count
    const char* nilArgs;         // null: the function reads no text
    const char* missingLine;     // printed without the window ("" for nothing)
};

// The test asserts there are exactly 22 rows, so a row added here needs that count raised too. The
// two deprecated functions print their line whether or not a window exists.
const FunctionCase kCases[] = {
    {"DM_SetDialogueNPC", "'Oswin'", "", "nil", ""},
    {"DM_ManualActivate", "", nullptr, nullptr, ""},
    {"DM_SetPortrait", "'Dev', 'Null'", "'a', 'b', 'c', 'd', 'e'", "'Dev', nil",
     "DM_SetPortrait:  Failed, could not find DialogueManager!\n"},
    {"DM_SetBackground", "'Images', 'Portraits', 'People', 'Face'", "", "nil",
     "DM_SetBackground:  Failed, could not find DialogueManager!\n"},
    {"DM_QueueSetPortrait", "'a', 'b', 'c', 'd'", "", "'a', nil",
     "DM_QueueSetPortrait:  Failed, could not find DialogueManager!\n"},
    {"DM_QueueSetBackground", "'a', 'b', 'c', 'd'", "", "'a', nil",
     "DM_QueueSetBackground:  Failed, could not find DialogueManager!\n"},
    {"DM_AddText", "'Hi'", "'a', 'b'", "nil", "DM_AddText:  Failed, could not find DialogueManager!\n"},
    {"DM_AddResponse", "'Yes', 2", "'Yes'", "nil, 2", "DM_AddResponse:  Failed, could not find DialogueManager!\n"},
    {"DM_AddDelay", "5", "", nullptr, "DM_AddDelay:  Failed, could not find DialogueManager!\n"},
    {"DM_SetCursor", "1, 2", "1", nullptr, "DM_SetCursor:  Failed, could not find DialogueManager!\n"},
    {"DM_BreakLine", "", nullptr, nullptr, "DM_BreakLine:  Failed, could not find DialogueManager!\n"},
    {"DM_ResetCursor", "", nullptr, nullptr, "DM_ResetCursor:  Failed, could not find DialogueManager!\n"},
    {"DM_SetTextSpeed", "1", "", nullptr, "DM_SetTextSpeed:  Failed, could not find DialogueManager!\n"},
    {"DM_SetTextSpeedToDefault", "", nullptr, nullptr,
     "DM_SetTextSpeedToDefault:  Failed, could not find DialogueManager!\n"},
    {"SetPortrait", "'a'", nullptr, nullptr,
     "SetPortrait:  This function is deprecated.  Please replace it with DM_SetPortrait.\n"},
    {"SetPortraitBackground", "", nullptr, nullptr,
     "SetPortraitBackground:  This function is deprecated.  Please replace it with DM_SetBackground.\n"},
    {"SetDialogueLine", "1, 'x'", "1", "1, nil", "SetDialogueLine:  Failed, no Dialogue Manager found\n"},
    {"SetDialogueLineIncr", "1, 'x'", "1", "1, nil", "SetDialogueLineIncr:  Failed, no Dialogue Manager found\n"},
    {"SetDialogueResponse", "1, 'x', 2", "1, 'x'", "1, nil, 2",
     "SetDialogueResponse:  Failed, no Dialogue Manager found\n"},
    {"SetDialogueResponseIncr", "1, 'x', 2", "1, 'x'", "1, {}, 2",
     "SetDialogueResponseIncr:  Failed, no Dialogue Manager found\n"},
    {"GetLastChatResponse", "", nullptr, nullptr, "GetLastChatResponse:  Failed, no Dialogue Manager found\n"},
    {"ClearDialogue", "", nullptr, nullptr, "ClearDialogue:  Failed, could not find DialogueManager!\n"},
};

// Builds the script text, e.g. "DM_AddText('Hi')", or "DM_AddText()" for empty arguments.
std::string CallOf(const FunctionCase& c, const char* args) { return std::string(c.name) + "(" + args + ")"; }

// Runs twice over the table: first with the window present, checking the argument errors, then
// with the window deleted, checking that each good call prints only its missingLine.
TEST_F(DialogueBindingsTest, EveryFunctionSaysWhatIsWrongAndOnlyThat) {
    // Registered so that DM_SetDialogueNPC('Oswin') in the good arguments finds a character and
    // prints nothing.
    AddCharacter("Oswin");
    ASSERT_EQ(std::size(kCases), 22u);
    for (const FunctionCase& c : kCases) {
        // Deprecated rows are picked out by the word in their expected line; their good call must
        // print that line even with the window present, and their other arguments are not tried.
        const bool deprecated = std::string(c.missingLine).find("deprecated") != std::string::npos;
        const std::string invalid = std::string(c.name) + ":  Failed, invalid argument list\n";
        const std::string good = RunCapturing(CallOf(c, c.goodArgs));
        if (deprecated) {
            EXPECT_EQ(good, c.missingLine) << c.name;
            continue;
        }
        EXPECT_EQ(good.find("Failed"), std::string::npos) << c.name << ": " << good;
        if (c.wrongCountArgs != nullptr) {
            EXPECT_EQ(RunCapturing(CallOf(c, c.wrongCountArgs)), invalid) << c.name;
        }
        if (c.nilArgs != nullptr) {
            EXPECT_EQ(RunCapturing(CallOf(c, c.nilArgs)), invalid) << c.name;
        }
    }

    // After this the bindings must find no window; dm is nulled so no later fixture code reaches
    // the deleted object.
    delete dm;
    dm = nullptr;
    ASSERT_EQ(FindDialogueManager(g()), nullptr);
    // For DM_SetDialogueNPC and DM_ManualActivate missingLine is empty, so without a window these
    // calls must print nothing at all.
    for (const FunctionCase& c : kCases) EXPECT_EQ(RunCapturing(CallOf(c, c.goodArgs)), c.missingLine) << c.name;
}

TEST_F(DialogueBindingsTest, TextSpeedsOfZeroOrLessMeanTheDefault) {
    struct Case {
        const char* call;
        const char* line;
    };
    // The window is shown first; each speed line is expected on the following Tick, not during
    // Run.
    dm->Show();
    // Zero, a negative value and the reset all report 0.5; only the last case, 2, sticks, which
    // the final check reads back.
    for (const Case c : {Case{"DM_SetTextSpeed(0)", "Speed set to 0.500000\n"},
                         Case{"DM_SetTextSpeed(-1)", "Speed set to 0.500000\n"},
                         Case{"DM_SetTextSpeedToDefault()", "Speed set to 0.500000\n"},
                         Case{"DM_SetTextSpeed(2)", "Speed set to 2.000000\n"}}) {
        Run(c.call);
        // Capture starts after Run, so only what the one Tick prints is compared.
        OutputCapture capture;
        Tick();
        EXPECT_EQ(capture.Stderr(), c.line) << c.call;
    }
    EXPECT_EQ(dm->GetSpeed(), 2.0f);
}

TEST_F(DialogueBindingsTest, QueueingFunctionsFillTheQueueAndPlayOut) {
    // Called before the window is activated and shown, and the queue is checked to stay empty.
    Run("DM_AddDelay(0)");
    EXPECT_EQ(dm->GetActionQueue().GetCount(), 0);
    Run("GUI_SetActiveObjectAndListFromBase('DialogueManager') GUIG_Show()\n"
        "DM_SetTextSpeed(0.0001) DM_AddText('Hi') DM_BreakLine() DM_AddResponse('Sure', 2.9)\n"
        "DM_SetCursor(5, 3) DM_AddText('x') DM_ResetCursor() DM_AddText('y')");
    EXPECT_TRUE(dm->IsVisible());
    PlayAll();
    EXPECT_EQ(LineText(0), "yi");
    EXPECT_EQ(dm->GetLine(1)->GetText(), "Sure");
    EXPECT_EQ(dm->GetResponseId(1), 2);
    EXPECT_EQ(LineText(5), "   x");
}

// Each Incr call writes at the given line and returns the next index: 3 gives 4, and 4 gives 5.
TEST_F(DialogueBindingsTest, OlderFunctionsSetLinesAtOnce) {
    Run("Next = SetDialogueLineIncr(3, 'Three')\n"
        "After = SetDialogueResponseIncr(Next, 'Four', 9)\n"
        "SetDialogueLine(0, '~BLANK')\n"
        "SetDialogueResponse(12, 'nowhere', 1)\n"
        "Last = GetLastChatResponse()");
    EXPECT_EQ(Number("Next"), 4.0);
    EXPECT_EQ(Number("After"), 5.0);
    EXPECT_EQ(dm->GetLine(3)->GetText(), "Three");
    EXPECT_EQ(dm->GetResponseId(4), 9);
    EXPECT_EQ(dm->GetLine(0)->GetText(), std::string(79, ' '));
    // -1 is what comes back when no response has been chosen.
    EXPECT_EQ(Number("Last"), -1.0);
    Run("ClearDialogue()");
    EXPECT_EQ(dm->GetResponseId(4), -1);
}

TEST_F(DialogueBindingsTest, PortraitsAndBackgroundsChangeAtOnce) {
    const PortraitHolder* face = g().dataLibrary->Get<PortraitHolder>("Images", "Portraits", "People", "Face");
    struct Case {
        const char* call;
        bool expectFace;  // else none
        const char* line;
    };
    // Every failing or clearing call follows a successful "Face" call, so each shows that the
    // portrait is reset to none. 'Dev','NULL' clears silently while 'dev','null' is not found, so
    // the match is case-sensitive.
    const Case cases[] = {
        {"DM_SetPortrait('Images', 'Portraits', 'People', 'Face')", true, ""},
        {"DM_SetPortrait('Dev', 'NULL')", false, ""},
        {"DM_SetPortrait('Images', 'Portraits', 'People', 'Face')", true, ""},
        {"DM_SetPortrait('Images', 'Portraits', 'People')", false, "DM_SetPortrait:  Failed, portrait not found\n"},
        {"DM_SetPortrait('Images', 'Portraits', 'People', 'Face')", true, ""},
        {"DM_SetPortrait('dev', 'null')", false, "DM_SetPortrait:  Failed, portrait not found\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
        EXPECT_EQ(dm->GetPortrait(), c.expectFace ? face : nullptr) << c.call;
    }
    // A plain image is no portrait.
    EXPECT_NE(RunCapturing("DM_SetPortrait('Images', 'Portraits', 'People', 'Plain')")
                  .find("DM_SetPortrait:  Failed, portrait not found\n"),
              std::string::npos);
    EXPECT_EQ(dm->GetPortrait(), nullptr);

    // Unlike the portrait, a failed background call leaves the previous background in place.
    EXPECT_EQ(RunCapturing("DM_SetBackground('Images', 'Portraits', 'People', 'Face')"), "");
    EXPECT_EQ(dm->GetBackground(), face);
    EXPECT_EQ(RunCapturing("DM_SetBackground('Images', 'Portraits')"),
              "DM_SetBackground:  Failed, portrait not found\n");
    EXPECT_EQ(dm->GetBackground(), face);
}

TEST_F(DialogueBindingsTest, ManualActivationRunsTheDialogueCharactersScript) {
    // With no dialogue character set, activation only warns.
    EXPECT_EQ(RunCapturing("DM_ManualActivate()"),
              "DialogueManager::SubUpdate:  Warning, Dialogue NPC wasn't set during response!\n");
    EXPECT_EQ(RunCapturing("DM_SetDialogueNPC('Ghost')"), "DM_SetDialogueNPC:  Failed, NPC Ghost not found\n");

    RootEntity* oswin = AddCharacter("Oswin");
    EXPECT_EQ(RunCapturing("DM_SetDialogueNPC('Oswin')"), "");
    EXPECT_EQ(g().entityManager->GetDialogueNPC(), oswin);
    EXPECT_EQ(RunCapturing("DM_ManualActivate()"),
              "DialogueManager::SubUpdate:  Warning, Dialogue NPC has no dialogue path!\n");

    dir.Write("Oswin.lua", "Seen = GetScriptCode() .. '/' .. GetLastChatResponse()\n");
    dialoguetest::CharacterScriptPath() = Dir() + "Oswin.lua";
    Run("DM_ManualActivate() After = GetLastChatResponse()");
    // While the script runs, GetScriptCode gives -100 and the last response is -2; after
    // activation returns, the last response reads -1.
    EXPECT_EQ(Text("Seen"), "-100/-2");
    EXPECT_EQ(Number("After"), -1.0);
}

}  // namespace
