/*
 * Tests the GUI script functions that the GUIScriptTest fixture registers in a Lua state, reaching
 * the GUI manager through gm. The kCases table records, for each of the 38 functions, which bad
 * calls it refuses and the exact line it prints. One test drives every row through a wrong count,
 * a missing active object, a wrong class and a nil text. The other tests run scripts that build
 * widgets and send mouse input through gm, then check the objects, their paths and the scripts the
 * widgets fire. gm's active object and active list carry over from one call to the next, so each
 * step sets them before it calls.
 */
#include "gui/GUITestSupport.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIDropMenu.h"
#include "gui/widgets/GUIImage.h"
#include "gui/widgets/GUIList.h"
#include "gui/widgets/GUIScrollBar.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using guitest::GUIScriptTest;

// One row per script function: how a wrong count, a missing or wrong active
// object and a nil text are answered.
struct FunctionCase {
    const char* name;
    const char* wrongCountArgs;  // null: the function takes any count
    // Printed both for the wrong count and, when nilArgs is set, for the nil text. The spacing and
    // wording differ from row to row, and the comparison is byte for byte.
    const char* invalidLine;
    const char* notSetLine;      // null: the function needs no active object
    uint32_t goodType;           // the class the function accepts (0: any)
    const char* wrongClassLine;  // null: any class will do
    // Arguments the function accepts. The not-set and wrong-class checks use them so that the
    // count check cannot fail first.
    const char* goodArgs;
    const char* nilArgs;         // null: the function reads no text
};

// Each row's lines are copied exactly as that function prints them, for example GUII's single
// space before "Failed" and GUIITB's capital "Invalid".
const FunctionCase kCases[] = {
    {"GUI_HideAllObjects", nullptr, nullptr, nullptr, 0, nullptr, "", nullptr},
    {"GUI_SetActiveObject", "", "GUI SetActiveObject:  Failed, invalid argument list\n", nullptr, 0, nullptr, "'x'",
     "nil"},
    {"GUI_SetActiveObjectList", "'a', 'b'", "GUI SetActiveObjectList:  Failed, invalid argument list\n", nullptr, 0,
     nullptr, "'Base'", "{}"},
    {"GUI_SetActiveObjectAndListFromBase", "", "GUI SetActiveObjectAndListFromBase:  Failed, invalid argument list\n",
     nullptr, 0, nullptr, "'x'", "nil"},
    {"GUIOL_AddObject", "'a'", "GUIOL AddObject:  Failed, not enough args to determine type\n", nullptr, 0, nullptr,
     "'a', 'GUIWindow'", "'a', nil"},
    {"GUIG_Show", nullptr, nullptr, "GUIG Show:  Failed, Active Object not set\n", 0, nullptr, "", nullptr},
    {"GUIG_Hide", nullptr, nullptr, "GUIG Hide:  Failed, Active Object not set\n", 0, nullptr, "", nullptr},
    {"GUIG_Flip", nullptr, nullptr, "GUIG Flip:  Failed, Active Object not set\n", 0, nullptr, "", nullptr},
    {"GUIG_SetLock", nullptr, nullptr, "GUIG SetLock:  Failed, Active Object not set\n", 0, nullptr, "0", nullptr},
    {"GUIG_SetDimensions", "1, 2, 3", "GUIG SetDimensions:  Failed, invalid argument list\n",
     "GUIG SetDimensions:  Failed, Active Object not set\n", 0, nullptr, "0, 0, 10, 10", nullptr},
    {"GUIG_SetBorderImages", "'a'", "GUIG SetBorderImages:  Failed, invalid argument list\n",
     "GUIG SetBorderImages:  Failed, Active Object not set\n", 0, nullptr, "'a', 'b', 'c'", "'a', nil, 'c'"},
    {"GUIG_AddToStandardUI", nullptr, nullptr, "GUIG_AddToStandardUI:  Failed, Active Object not set\n", 0, nullptr,
     "", nullptr},
    {"GUIB_SetImages", "'a', 'b'", "GUIB SetImages:  Failed, invalid argument list\n",
     "GUIB SetImages:  Failed, Active Object not set\n", GUIType::Button,
     "GUIB SetImages:  Failed, Active Object is not a GUIButton\n", "'a', 'b', 'c'", "'a', 'b', nil"},
    {"GUIB_SetDisplayData", "1", "GUIB SetDisplayData:  Failed, invalid argument list\n",
     "GUIB SetDisplayData:  Failed, Active Object not set\n", GUIType::Button,
     "GUIB SetDisplayData:  Failed, Active Object is not a GUIButton\n", "1.5, 1", nullptr},
    {"GUIB_SetScriptData", "'s.lua'", "GUIB SetScriptData:  Failed, invalid argument list\n",
     "GUIB SetScriptData:  Failed, Active Object not set\n", GUIType::Button,
     "GUIB SetScriptData:  Failed, Active Object is not a GUIButton\n", "'s.lua', 1", "nil, 1"},
    {"GUIB_SetFunctionData", "", "GUIB SetFunctionData:  Failed, invalid argument list\n",
     "GUIB SetFunctionData:  Failed, Active Object not set\n", GUIType::Button,
     "GUIB SetFunctionData:  Failed, Active Object is not a GUIButton\n", "'Button_Show_Parent'", "nil"},
    {"GUICB_SetFiringData", "'a', 1, 'b'", "GUICB SetFiringData:  Failed, invalid argument list\n",
     "GUICB SetFiringData:  Failed, Active Object not set\n", GUIType::CheckBox,
     "GUICB SetFiringData:  Failed, Active Object is not a GUICheckBox\n", "'a', 1, 'b', 2", "'a', 1, nil, 2"},
    {"GUIDM_AddField", "", "GUIDM AddField:  Failed, invalid argument list\n",
     "GUIDM AddField:  Failed, Active Object not set\n", GUIType::DropMenu,
     "GUIDM AddField:  Failed, Active Object is not a GUIDropMenu\n", "'File'", "nil"},
    {"GUIDM_AddEntry", "'F'", "GUIDM AddEntry:  Failed, invalid argument list\n",
     "GUIDM AddEntry:  Failed, Active Object not set\n", GUIType::DropMenu,
     "GUIDM AddEntry:  Failed, Active Object is not a GUIDropMenu\n", "'F', 'E', 'T', 'S', 1, 0",
     "'F', nil, 'T', 'S', 1, 0"},
    {"GUIDM_ModifyEntry", "'F', 'E', 'T', 'S', 1", "GUIDM ModifyEntry:  Failed, invalid argument list\n",
     "GUIDM ModifyEntry:  Failed, Active Object not set\n", GUIType::DropMenu,
     "GUIDM ModifyEntry:  Failed, Active Object is not a GUIDropMenu\n", "'F', 'E', 'T', 'S', 1, 0",
     "'F', 'E', 'T', {}, 1, 0"},
    {"GUII_SetImage", "", "GUII SetImage: Failed, invalid argument list\n",
     "GUII SetImage: Failed, Active Object not set\n", GUIType::Image,
     "GUII SetImage: Failed, Active Object is not a GUIImage\n", "'x'", "nil"},
    {"GUISI_SetImage", "'a', 'b'", "GUISI SetImage:  Failed, invalid argument list\n",
     "GUISI SetImage:  Failed, Active Object not set\n", GUIType::SmartImage,
     "GUISI SetImage:  Failed, Active Object is not a SmartImage\n", "'a', 'b', 'c'", "'a', nil, 'c'"},
    {"GUIL_SetListSize", "", "GUIL SetListSize:  Failed, invalid argument list\n",
     "GUIL SetListSize:  Failed, Active Object not set\n", GUIType::List,
     "GUIL SetListSize:  Failed, Active Object is not a GUIList\n", "3", nullptr},
    {"GUIL_SetListEntry", "0, 'a'", "GUIL SetListEntry:  Failed, invalid argument list\n",
     "GUIL SetListEntry:  Failed, Active Object not set\n", GUIType::List,
     "GUIL SetListEntry:  Failed, Active Object is not a GUIList\n", "0, 'a', 'b', 'c', 'd', 'e', 'f'",
     "0, 'a', nil, 'c', 'd', 'e', 'f'"},
    {"GUISB_SetScrollData", "1, 2, 3, 4", "GUISB SetScrollData:  Failed, invalid argument list\n",
     "GUISB SetScrollData:  Failed, Active Object not set\n", GUIType::ScrollBar,
     "GUISB SetScrollData:  Failed, Active Object was not a GUIScrollbar\n", "0, 0, 8, 100, 1", nullptr},
    {"GUIColB_SetColorData", "1, 2, 3", "GUIColB SetColorData:  Failed, invalid argument list\n",
     "GUIColB SetColorData:  Failed, Active Object not set\n", GUIType::ColorBox,
     "GUIColB SetColorData:  Failed, Active Object is not a GUIColorBox\n", "1, 2, 3, 4", nullptr},
    {"GUIITB_SetSystemData", "10", "GUIITB SetSystemData:  Failed, Invalid argument list\n",
     "GUIITB SetSystemData:  Failed, Active Object not set\n", GUIType::InputTextBox,
     "GUIITB SetSystemData:  Failed, Active Object is not a GUIInputTextBox\n", "10, 0", nullptr},
    {"GUIT_SetString", "", "GUIT SetString:  Failed, invalid argument list\n",
     "GUIT SetString:  Failed, Active Object not set\n", GUIType::TextLine,
     "GUIT SetString:  Failed, object is not a Text Line\n", "'x'", "nil"},
    {"GUISTL_WatchProperty", "'a', 'b'", "GUISTL WatchProperty:  Failed, invalid argument list\n",
     "GUISTL WatchProperty:  Failed, Active Object not set\n", GUIType::SmartTextLine,
     "GUISTL WatchProperty:  Failed, Active Object is not a GUISmartTextLine\n", "'a', 'b', 'c'", "nil, 'b', 'c'"},
    {"GUIRSW_SetBackgroundPic", "", "GUIRSW SetBackgroundPic:  Failed, invalid argument list\n",
     "GUIRSW SetBackgroundPic:  Failed, Active Object not set\n", GUIType::ResizeWindow,
     "GUIRSW SetBackgroundPic:  Failed, Active Object is not a GUIResizeWindow\n", "'x'", "nil"},
    {"GUIRSW_SetWindowDimensions", "1, 2, 3", "GUIRSW SetWindowDimensions:  Failed, invalid argument list\n",
     "GUIRSW SetWindowDimensions:  Failed, Active Object not set\n", GUIType::ResizeWindow,
     "GUIRSW SetWindowDimensions:  Failed, Active Object is not a GUIResizeWindow\n", "0, 0, 10, 10", nullptr},
    {"GUIRSW_SetPictureDimensions", "1, 2, 3", "GUIRSW SetPictureDimensions:  Failed, invalid argument list\n",
     "GUIRSW SetPictureDimensions:  Failed, Active Object not set\n", GUIType::ResizeWindow,
     "GUIRSW SetPictureDimensions:  Failed, Active Object is not a GUIResizeWindow\n", "1, 2, 3, 4", nullptr},
    {"GUIRSW_SetWindowBorderWidth", "1, 2", "GUIRSW SetWindowBorderWidth:  Failed, invalid argument list\n",
     "GUIRSW SetWindowBorderWidth:  Failed, Active Object not set\n", GUIType::ResizeWindow,
     "GUIRSW SetWindowBorderWidth:  Failed, Active Object is not a GUIResizeWindow\n", "4", nullptr},
    {"GUISW_SetBackgroundPic", "", "GUISW SetBackgroundPic:  Failed, invalid argument list\n",
     "GUISW SetBackgroundPic:  Failed, Active Object not set\n", GUIType::ScrollableWindow,
     "GUISW SetBackgroundPic:  Failed, Active Object is not a GUIScrollableWindow\n", "'x'", "nil"},
    {"GUISW_SetWindowDimensions", "1, 2, 3", "GUISW SetWindowDimentions:  Failed, invalid argument list\n",
     "GUISW SetWindowDimentions:  Failed, Active Object not set\n", GUIType::ScrollableWindow,
     "GUISW SetWindowDimentions:  Failed, Active Object is not a GUIScrollableWindow\n", "0, 0, 10, 10", nullptr},
    {"GUISW_SetPictureDimensions", "1, 2, 3", "GUISW SetPictureDimentions:  Failed, invalid argument list\n",
     "GUISW SetPictureDimentions:  Failed, Active Object not set\n", GUIType::ScrollableWindow,
     "GUISW SetPictureDimentions:  Failed, Active Object is not a GUIScrollableWindow\n", "1, 2, 3, 4", nullptr},
    {"GUISW_SetWindowBorderWidth", "1, 2", "GUISW SetWindowBorderWidth:  Failed, invalid argument list\n",
     "GUISW SetWindowBorderWidth:  Failed, Active Object not set\n", GUIType::ScrollableWindow,
     "GUISW SetWindowBorderWidth:  Failed, Active Object is not a GUIScrollableWindow\n", "4", nullptr},
    {"GUIW_SetBackgroundColor", "1, 2", "GUIW SetBackgroundColor:  Failed, invalid argument list\n",
     "GUIW SetBackgroundColor:  Failed, Active Object not set\n", GUIType::Window,
     "GUIW SetBackgroundColor:  Failed, Active Object is not a GUIWindow\n", "1, 2, 3", nullptr},
};

// Builds a widget for a GUIType code. Window, 0 and any code not listed all fall to the default
// and give a plain GUIWindow.
std::unique_ptr<GUIBaseObject> MakeOfType(EngineGlobals& engine, uint32_t type) {
    switch (type) {
        case GUIType::Button: return std::make_unique<GUIButton>(engine);
        case GUIType::CheckBox: return std::make_unique<GUICheckBox>(engine);
        case GUIType::ColorBox: return std::make_unique<GUIColorBox>(engine);
        case GUIType::InputTextBox: return std::make_unique<GUIInputTextBox>(engine);
        case GUIType::TextLine: return std::make_unique<GUITextLine>(engine);
        case GUIType::SmartTextLine: return std::make_unique<GUISmartTextLine>(engine);
        case GUIType::ScrollableWindow: return std::make_unique<GUIScrollableWindow>(engine);
        case GUIType::ResizeWindow: return std::make_unique<GUIResizeWindow>(engine);
        case GUIType::DropMenu: return std::make_unique<GUIDropMenu>(engine);
        case GUIType::Image: return std::make_unique<GUIImage>(engine);
        case GUIType::SmartImage: return std::make_unique<GUISmartImage>(engine);
        case GUIType::List: return std::make_unique<GUIList>(engine);
        case GUIType::ScrollBar: return std::make_unique<GUIScrollBar>(engine);
        default: return std::make_unique<GUIWindow>(engine);
    }
}

class GUIBindingsTest : public GUIScriptTest {
protected:
    void SetUp() override {
        GUIScriptTest::SetUp();
        guitest::FileWidgetPictures(*g().dataLibrary);
    }

    // Runs one call and returns what it wrote to standard error.
    std::string Call(const std::string& name, const std::string& args) { return RunCapturing(name + "(" + args + ")"); }
    // A fresh top-level object of the type becomes the active object.
    GUIBaseObject* Activate(uint32_t type, const char* name = "Obj") {
        // Resetting the active list first makes the new object a top-level one, whatever list an
        // earlier script left active.
        gm->ResetActiveList();
        // The manager takes the unique_ptr. The raw pointer returned stays usable while the
        // manager keeps the object.
        return gm->AddActiveObject(name, MakeOfType(g(), type));
    }
};

TEST_F(GUIBindingsTest, AllThirtyEightFunctionsAreRegistered) {
    // Keep the literal count in step with the table when rows are added.
    EXPECT_EQ(std::size(kCases), 38u);
    for (const FunctionCase& c : kCases) {
        // Run reports whether the chunk ran without a Lua error, so a missing global makes the
        // assert raise and the check fail.
        EXPECT_TRUE(Run(std::string("assert(type(") + c.name + ") == 'function')")) << c.name;
    }
}

TEST_F(GUIBindingsTest, EveryFunctionAnswersBadCallsWithItsOwnLine) {
    for (const FunctionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.wrongCountArgs != nullptr) {
            // With no active object, a wrong count must still print the invalid line, which shows
            // the count is checked before the object.
            gm->SetActiveObject(nullptr);
            EXPECT_EQ(Call(c.name, c.wrongCountArgs), c.invalidLine) << "the count is checked first";
        }
        if (c.notSetLine != nullptr) {
            gm->SetActiveObject(nullptr);
            EXPECT_EQ(Call(c.name, c.goodArgs), c.notSetLine);
        }
        if (c.wrongClassLine != nullptr) {
            // Picks a class the row cannot accept: a ColorBox, or a Button for the one row whose
            // goodType is ColorBox.
            Activate(c.goodType == GUIType::ColorBox ? GUIType::Button : GUIType::ColorBox);
            EXPECT_EQ(Call(c.name, c.goodArgs), c.wrongClassLine);
        }
        if (c.nilArgs != nullptr) {
            GUIBaseObject* object = Activate(c.goodType);
            // Hiding the object makes its visibility the witness. The call is refused on the nil
            // text, and the object must still be hidden afterwards.
            object->Hide();
            EXPECT_EQ(Call(c.name, c.nilArgs), c.invalidLine);
            EXPECT_FALSE(object->IsVisible()) << "a refused call changes nothing";
        }
    }
}

TEST_F(GUIBindingsTest, WithoutAGUIManagerFunctionsFailWithTheirLine) {
    // With no GUI manager, the object functions print their not-set line and list functions print
    // the invalid line, while HideAllObjects prints nothing.
    g().Destroy(g().guiManager);
    ASSERT_EQ(g().guiManager, nullptr);
    EXPECT_EQ(Call("GUIG_Show", ""), "GUIG Show:  Failed, Active Object not set\n");
    EXPECT_EQ(Call("GUI_SetActiveObjectList", "'Base'"), "GUI SetActiveObjectList:  Failed, invalid argument list\n");
    EXPECT_EQ(Call("GUI_HideAllObjects", ""), "");
}

TEST_F(GUIBindingsTest, AScriptBuildsAWindowWithAButtonThatRunsAScript) {
    // GetScriptCode returns the code the button was given, here 7, so CLICKED records that the
    // button ran this file.
    dir.Write("clicked.lua", "CLICKED = GetScriptCode()\n");
    // SetActiveObjectAndListFromBase makes Win both the active object and the owner of the active
    // list, so Btn and Caption are added inside it.
    const std::string err = RunCapturing(R"(
        GUI_SetActiveObjectList("Base")
        GUIOL_AddObject("Win", "GUIWindow")
        GUIG_SetDimensions(100, 100, 200, 100)
        GUIW_SetBackgroundColor(300, 0, 0)
        GUI_SetActiveObjectAndListFromBase("Win")
        GUIOL_AddObject("Btn", "GUIButton")
        GUIG_SetDimensions(10, 10, 80, 20)
        GUIB_SetScriptData(DIR .. "clicked.lua", 7)
        GUIOL_AddObject("Caption", "GUITextLine")
        GUIT_SetString("Hello")
    )");
    EXPECT_EQ(err, "");
    auto* window = static_cast<GUIWindow*>(gm->FindObject("Win"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetPath(), "Root/Win");
    const ALLEGRO_COLOR colour = window->GetBackgroundColor();
    unsigned char r = 0, gr = 0, b = 0;
    al_unmap_rgb(colour, &r, &gr, &b);
    // The script passed a red value of 300, and the expected 44 is 300 less 256, the low byte of
    // that value.
    EXPECT_EQ(r, 44);
    GUIBaseObject* button = gm->FindObject("Btn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPath(), "Root/Win/Btn");
    EXPECT_EQ(gm->FindObject("Caption")->GetWidth(), 50);

    // Dimensions are x, y, width, height. The button's 10,10 is relative to the window at 100,100,
    // so it covers 110–190 across and 110–130 down, and 120,120 falls inside it.
    gm->SetMousePosition(120.0f, 120.0f);
    gm->HandleInput(GUIEvent::MouseDown);
    // MouseUp over the button is what fires its script, and HandleInput returns true when the
    // event was taken.
    EXPECT_TRUE(gm->HandleInput(GUIEvent::MouseUp));
    EXPECT_EQ(Number("CLICKED"), 7.0);
}

TEST_F(GUIBindingsTest, CheckBoxScriptsRunOnEachChange) {
    dir.Write("on.lua", "STATE = 'on'\n");
    dir.Write("off.lua", "STATE = 'off'\n");
    ASSERT_TRUE(Run(R"(
        GUI_SetActiveObjectList("Base")
        GUIOL_AddObject("Box", "GUICheckBox")
        GUIG_SetDimensions(0, 0, 16, 16)
        GUICB_SetFiringData(DIR .. "on.lua", 1, DIR .. "off.lua", 2)
    )"));
    // Each down-and-up click on the box changes its state. The first click runs off.lua and the
    // second runs on.lua.
    for (const char* expected : {"off", "on"}) {
        gm->SetMousePosition(5.0f, 5.0f);
        gm->HandleInput(GUIEvent::MouseDown);
        gm->HandleInput(GUIEvent::MouseUp);
        EXPECT_EQ(Text("STATE"), expected);
    }
}

// Each prepare step sets the active list before its script runs. A missing list is a failure, and
// a name that is not found is only a warning.
TEST_F(GUIBindingsTest, ListLookupsAndTheirWarnings) {
    struct Case {
        std::function<void()> prepare;
        std::string script;
        std::string expected;
    } cases[] = {
        {[this] { gm->SetActiveList(nullptr); }, "GUI_SetActiveObject('X')",
         "GUI SetActiveObject:  Failed, Active Object List was not set\n"},
        {[this] { gm->ResetActiveList(); }, "GUI_SetActiveObject('Missing')",
         "GUI SetActiveObject:  Warning, Object Missing not found\n"},
        {[] {}, "GUI_SetActiveObjectList('Nobody')", "GUI SetActiveObjectList:  Warning, list owner Nobody not found\n"},
        {[] {}, "GUI_SetActiveObjectAndListFromBase('Nobody')",
         "GUI SetActiveObjectAndListFromBase:  Warning, object Nobody not found\n"},
        {[this] { gm->SetActiveList(nullptr); }, "GUIOL_AddObject('A', 'GUIWindow')",
         "GUIOL AddObject: Failed, Active Object List not set\n"},
        {[this] { gm->ResetActiveList(); }, "GUIOL_AddObject('A', 'GUIGadget')",
         "GUIOL AddObject:  Failed, could not discern type GUIGadget\n"},
    };
    for (Case& c : cases) {
        c.prepare();
        testsupport::OutputCapture capture;
        EXPECT_TRUE(Run(c.script));
        EXPECT_EQ(capture.Stderr(), c.expected) << c.script;
    }
}

TEST_F(GUIBindingsTest, SetActiveObjectSearchesOnlyTheActiveList) {
    GUIBaseObject* outer = Activate(GUIType::Window, "Outer");
    // Inner is registered under Outer, not in the top-level list that SetActiveObject searches.
    outer->RegisterObject("Inner", new GUIWindow(g()));
    gm->ResetActiveList();
    testsupport::OutputCapture capture;
    ASSERT_TRUE(Run("GUI_SetActiveObject('Inner')"));
    EXPECT_EQ(gm->GetActiveObject(), nullptr);
    // From base, Inner is found without a warning; switching back to Base then lets
    // SetActiveObject find Outer.
    ASSERT_TRUE(Run("GUI_SetActiveObjectAndListFromBase('Inner') GUI_SetActiveObjectList('Base') "
                    "GUI_SetActiveObject('Outer')"));
    EXPECT_EQ(gm->GetActiveObject(), outer);
    EXPECT_EQ(capture.Stderr(), "GUI SetActiveObject:  Warning, Object Inner not found\n");
}

// Pairs each type name a script may pass with the type code it must produce. Some names, such as
// GUISmartText and GUIInputBox, differ from the widget class names.
TEST_F(GUIBindingsTest, AddObjectMakesEachOfTheFifteenTypes) {
    const std::pair<const char*, uint32_t> types[] = {
        {"GUISmartText", GUIType::SmartTextLine},
        {"GUITextLine", GUIType::TextLine},
        {"GUIButton", GUIType::Button},
        {"GUISmartImage", GUIType::SmartImage},
        {"GUIScrollBar", GUIType::ScrollBar},
        {"GUICheckBox", GUIType::CheckBox},
        {"GUIImage", GUIType::Image},
        {"GUIColorBox", GUIType::ColorBox},
        {"GUIInputBox", GUIType::InputTextBox},
        {"GUIWindow", GUIType::Window},
        {"GUIScrollableWindow", GUIType::ScrollableWindow},
        {"GUIResizeWindow", GUIType::ResizeWindow},
        {"GUIEnvironmentWindow", GUIType::EnvironmentWindow},
        {"GUIList", GUIType::List},
        {"GUIDropMenu", GUIType::DropMenu},
    };
    gm->ResetActiveList();
    for (const auto& [typeName, code] : types) {
        EXPECT_EQ(Call("GUIOL_AddObject", std::string("'Obj") + typeName + "', '" + typeName + "'"), "");
        GUIBaseObject* made = gm->GetActiveObject();
        ASSERT_NE(made, nullptr) << typeName;
        EXPECT_EQ(made->GetType(), code) << typeName;
        EXPECT_EQ(made->GetName(), std::string("Obj") + typeName);
        // Each new object becomes the active object and starts hidden until its dimensions are
        // set.
        EXPECT_FALSE(made->IsVisible()) << "nothing shows before its dimensions are set";
    }
    // With all fifteen added to the top-level list, 'guiwindow' shows that type names are matched
    // case by case.
    EXPECT_EQ(gm->GetTopLevelList().Count(), 15);
    EXPECT_EQ(Call("GUIOL_AddObject", "'Odd', 'guiwindow'"),
              "GUIOL AddObject:  Failed, could not discern type guiwindow\n");
}

TEST_F(GUIBindingsTest, UnknownTypeLeavesTheActiveObjectAlone) {
    GUIBaseObject* object = Activate(GUIType::Window);
    testsupport::OutputCapture capture;
    ASSERT_TRUE(Run("GUIOL_AddObject('X', 'GUIGadget')"));
    // The refused type adds nothing and keeps the previous object active.
    EXPECT_EQ(gm->GetActiveObject(), object);
}

TEST_F(GUIBindingsTest, RefusedValuesPrintTheInvalidLine) {
    GUIBaseObject* window = Activate(GUIType::Window);
    // A width of 0 is refused, so no surface is made.
    EXPECT_EQ(Call("GUIG_SetDimensions", "0, 0, 0, 10"), "GUIG SetDimensions:  Failed, invalid argument list\n");
    EXPECT_EQ(window->GetSurface(), nullptr);
    auto* box = static_cast<GUIInputTextBox*>(Activate(GUIType::InputTextBox));
    EXPECT_EQ(Call("GUIITB_SetSystemData", "-5, 0"), "GUIITB SetSystemData:  Failed, Invalid argument list\n");
    // Refusing -5 keeps the box's maximum at the 80 it already had.
    EXPECT_EQ(box->GetMaximum(), 80);
    auto* list = static_cast<GUIList*>(Activate(GUIType::List));
    EXPECT_EQ(Call("GUIL_SetListSize", "4"), "");
    EXPECT_EQ(Call("GUIL_SetListSize", "-1"), "GUIL SetListSize:  Failed, invalid argument list\n");
    // Refusing -1 leaves the earlier size of 4.
    EXPECT_EQ(list->GetRowCount(), 4);
}

TEST_F(GUIBindingsTest, TextLineFamilyAndExtraArgumentsAreAccepted) {
    auto* box = static_cast<GUIInputTextBox*>(Activate(GUIType::InputTextBox));
    box->SetDimensions(0, 0, 100, 20);
    // GUIT_SetString accepts an input text box as well as a text line, writing into its buffer.
    EXPECT_EQ(Call("GUIT_SetString", "'typed'"), "");
    EXPECT_EQ(box->GetBuffer(), "typed");
    box->Hide();
    // Extra arguments are ignored, so a call with three arguments still shows the box.
    EXPECT_EQ(Call("GUIG_Show", "1, 2, 3"), "");
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(Call("GUIG_AddToStandardUI", ""), "");
    EXPECT_EQ(gm->GetStandardUIList().Count(), 1);
}

TEST_F(GUIBindingsTest, ScrollableWindowIsNotAWindowForTheColour) {
    // A subclass with its own code is refused: the test is for exactly 3300.
    Activate(GUIType::ScrollableWindow);
    EXPECT_EQ(Call("GUIW_SetBackgroundColor", "1, 2, 3"),
              "GUIW SetBackgroundColor:  Failed, Active Object is not a GUIWindow\n");
    // The reverse case: a plain window is refused by the GUISW_ functions.
    Activate(GUIType::Window);
    EXPECT_EQ(Call("GUISW_SetWindowBorderWidth", "4"),
              "GUISW SetWindowBorderWidth:  Failed, Active Object is not a GUIScrollableWindow\n");
}

TEST_F(GUIBindingsTest, ScriptsMakeAndSetUpThePictureAndWorldWindows) {
    testsupport::OutputCapture capture;
    // A picture that cannot be found prints a line but does not stop the script, so every later
    // call still runs.
    ASSERT_TRUE(Run("GUI_SetActiveObjectList('Base')\n"
                    "GUIOL_AddObject('Scroll', 'GUIScrollableWindow')\n"
                    "GUISW_SetWindowDimensions(10, 20, 30, 40)\n"
                    "GUISW_SetPictureDimensions(1, 2, 3, 4)\n"
                    "GUISW_SetWindowBorderWidth(6)\n"
                    "GUISW_SetBackgroundPic('NoSuchPicture')\n"
                    "GUIOL_AddObject('Resize', 'GUIResizeWindow')\n"
                    "GUIRSW_SetWindowDimensions(5, 6, 70, 80)\n"
                    "GUIRSW_SetPictureDimensions(9, 8, 7, 6)\n"
                    "GUIRSW_SetWindowBorderWidth(3)\n"
                    "GUIRSW_SetBackgroundPic('NoSuchPicture')\n"
                    "GUIOL_AddObject('World', 'GUIEnvironmentWindow')\n"));
    EXPECT_EQ(capture.Stderr(),
              "GUIScrollableWindow::setBackgroundPic: rBgPic file NoSuchPicture not found\n"
              "GUIRSW SetDisplay: rBgPic file NoSuchPicture not found\n");
    auto* scroll = static_cast<GUIScrollableWindow*>(gm->FindObject("Scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->GetType(), GUIType::ScrollableWindow);
    // Worked example: x 10 plus width 30 gives a right edge of 40, and the height is the 40
    // passed.
    EXPECT_EQ(scroll->GetRect().right, 40);
    EXPECT_EQ(scroll->GetHeight(), 40);
    EXPECT_EQ(scroll->GetPictureX(), 1);
    EXPECT_EQ(scroll->GetPictureY2(), 4);
    EXPECT_EQ(scroll->GetEdgeWidth(), 6);
    // The picture name was not found, so the window holds no picture.
    EXPECT_EQ(scroll->GetPicture(), nullptr);
    auto* resize = static_cast<GUIResizeWindow*>(gm->FindObject("Resize"));
    ASSERT_NE(resize, nullptr);
    EXPECT_EQ(resize->GetType(), GUIType::ResizeWindow);
    EXPECT_EQ(resize->GetWidth(), 70);
    EXPECT_EQ(resize->GetPictureX(), 9);
    EXPECT_EQ(resize->GetEdgeWidth(), 3);
    GUIBaseObject* world = gm->FindObject("World");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetType(), GUIType::EnvironmentWindow);
    // The last object added, World, is left as the active object.
    EXPECT_EQ(gm->GetActiveObject(), world);
}

}  // namespace
