// The script functions with which scripts build and configure windows. They
// act on the GUI manager's active list, owner and object: a script selects a
// list, adds objects to it by name and type, selects an object and sets its
// data.
//
// Every function is one row of kFunctions: its name, the prefix of its lines,
// its argument count, the class it needs, and its action. One dispatcher
// applies the checks in the same order for all of them (count, manager,
// active object, class, then the action's own texts), so the lines a script
// sees depend only on the row.

#include "gui/GUIBindings.h"

#include "core/script/ScriptArgs.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIEnvironmentWindow.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIResources.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"

#include <array>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kNoCheck = -1;
constexpr int kNoLimit = INT_MAX;

// What an action reports: done, or the function's invalid-argument line is
// due (an unusable text or a value the object refuses).
enum class Outcome { Done, Invalid };

using Action = Outcome (*)(GUIManager& manager, GUIBaseObject* object, ScriptArgs& args);

struct GUIFunction {
    const char* luaName;
    const char* prefix;        // the lines are this, ":  Failed, " and the reason
    int minArgs;               // kNoCheck: no count check
    int maxArgs;
    bool needsObject;          // acts on the active object
    uint32_t typeLow;          // accepted type codes; 0: any class
    uint32_t typeHigh;
    const char* className;     // named in the wrong-class line
    const char* invalidLine;   // replaces the usual line where the function words it differently
    const char* notSetLine;
    const char* wrongClassLine;
    Action action;
};

std::string InvalidLine(const GUIFunction& f) {
    if (f.invalidLine != nullptr) return f.invalidLine;
    return std::string(f.prefix) + ":  Failed, invalid argument list\n";
}

std::string NotSetLine(const GUIFunction& f) {
    if (f.notSetLine != nullptr) return f.notSetLine;
    return std::string(f.prefix) + ":  Failed, Active Object not set\n";
}

std::string WrongClassLine(const GUIFunction& f) {
    if (f.wrongClassLine != nullptr) return f.wrongClassLine;
    return std::string(f.prefix) + ":  Failed, Active Object is not a " + f.className + "\n";
}

std::string TextArg(ScriptArgs& args, int index) { return std::string(args.Text(index)); }

// ---- the manager: lists and the active object ----

Outcome HideAllObjects(GUIManager& manager, GUIBaseObject*, ScriptArgs&) {
    manager.HideAllObjects();
    return Outcome::Done;
}

Outcome SetActiveObject(GUIManager& manager, GUIBaseObject*, ScriptArgs& args) {
    const std::string name = TextArg(args, 1);
    if (args.Failed()) return Outcome::Invalid;
    GUIManager::ObjectList* list = manager.GetActiveList();
    if (list == nullptr) {
        std::fprintf(stderr, "GUI SetActiveObject:  Failed, Active Object List was not set\n");
        return Outcome::Done;
    }
    // The active list itself only, not the subtrees below it.
    GUIBaseObject* found = list->Find(name);
    manager.SetActiveObject(found);
    if (found == nullptr) std::fprintf(stderr, "GUI SetActiveObject:  Warning, Object %s not found\n", name.c_str());
    return Outcome::Done;
}

Outcome SetActiveObjectList(GUIManager& manager, GUIBaseObject*, ScriptArgs& args) {
    const std::string name = TextArg(args, 1);
    if (args.Failed()) return Outcome::Invalid;
    GUIManager::ObjectList* list = manager.GetObjectList(name);
    manager.SetActiveList(list);
    if (list == nullptr) {
        std::fprintf(stderr, "GUI SetActiveObjectList:  Warning, list owner %s not found\n", name.c_str());
    }
    return Outcome::Done;
}

Outcome SetActiveObjectAndListFromBase(GUIManager& manager, GUIBaseObject*, ScriptArgs& args) {
    const std::string name = TextArg(args, 1);
    if (args.Failed()) return Outcome::Invalid;
    manager.ResetActiveList();
    GUIBaseObject* found = manager.FindObject(name);
    manager.SetActiveObject(found);
    if (found == nullptr) {
        std::fprintf(stderr, "GUI SetActiveObjectAndListFromBase:  Warning, object %s not found\n", name.c_str());
        return Outcome::Done;
    }
    manager.SetActiveOwner(found);
    manager.SetActiveList(&found->GetChildList());
    return Outcome::Done;
}

// The widget types scripts can create, compared in this order. Types whose
// widget family is not built yet keep their place without a maker and are
// not discerned.
struct WidgetType {
    std::string_view name;
    std::unique_ptr<GUIBaseObject> (*make)();
};

template <class T>
std::unique_ptr<GUIBaseObject> Make() {
    return std::make_unique<T>();
}

constexpr std::array<WidgetType, 15> kWidgetTypes = {{
    {"GUISmartText", Make<GUISmartTextLine>},
    {"GUITextLine", Make<GUITextLine>},
    {"GUIButton", Make<GUIButton>},
    {"GUISmartImage", nullptr},
    {"GUIScrollBar", nullptr},
    {"GUICheckBox", Make<GUICheckBox>},
    {"GUIImage", nullptr},
    {"GUIColorBox", Make<GUIColorBox>},
    {"GUIInputBox", Make<GUIInputTextBox>},
    {"GUIWindow", Make<GUIWindow>},
    {"GUIScrollableWindow", Make<GUIScrollableWindow>},
    {"GUIResizeWindow", Make<GUIResizeWindow>},
    {"GUIEnvironmentWindow", Make<GUIEnvironmentWindow>},
    {"GUIList", nullptr},
    {"GUIDropMenu", nullptr},
}};

Outcome AddObject(GUIManager& manager, GUIBaseObject*, ScriptArgs& args) {
    const std::string name = TextArg(args, 1);
    const std::string typeName = TextArg(args, 2);
    if (args.Failed()) return Outcome::Invalid;
    if (manager.GetActiveList() == nullptr) {
        std::fprintf(stderr, "GUIOL AddObject: Failed, Active Object List not set\n");
        return Outcome::Done;
    }
    for (const WidgetType& widget : kWidgetTypes) {
        if (widget.name != typeName) continue;
        if (widget.make == nullptr) break;
        manager.AddActiveObject(name, widget.make());
        return Outcome::Done;
    }
    std::fprintf(stderr, "GUIOL AddObject:  Failed, could not discern type %s\n", typeName.c_str());
    return Outcome::Done;
}

// ---- every widget ----

Outcome Show(GUIManager&, GUIBaseObject* object, ScriptArgs&) {
    object->Show();
    return Outcome::Done;
}

Outcome Hide(GUIManager&, GUIBaseObject* object, ScriptArgs&) {
    object->Hide();
    return Outcome::Done;
}

Outcome Flip(GUIManager&, GUIBaseObject* object, ScriptArgs&) {
    object->Flip();
    return Outcome::Done;
}

Outcome SetLock(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    object->SetLock(args.Int(1));
    return Outcome::Done;
}

Outcome SetDimensions(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const bool sized = object->SetDimensions(args.Int(1), args.Int(2), args.Int(3), args.Int(4));
    return sized ? Outcome::Done : Outcome::Invalid;
}

Outcome SetBorderImages(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const std::string corner = TextArg(args, 1);
    const std::string horizontal = TextArg(args, 2);
    const std::string vertical = TextArg(args, 3);
    if (args.Failed()) return Outcome::Invalid;
    object->SetBorderImages(FindGUIImage("Windows", corner), FindGUIImage("Windows", horizontal),
                            FindGUIImage("Windows", vertical));
    return Outcome::Done;
}

Outcome AddToStandardUI(GUIManager& manager, GUIBaseObject* object, ScriptArgs&) {
    manager.AddToStandardUI(object);
    return Outcome::Done;
}

// ---- buttons, check boxes, colour boxes ----

Outcome ButtonSetImages(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const std::string normal = TextArg(args, 1);
    const std::string hover = TextArg(args, 2);
    const std::string pressed = TextArg(args, 3);
    if (args.Failed()) return Outcome::Invalid;
    static_cast<GUIButton*>(object)->SetImages(normal, hover, pressed);
    return Outcome::Done;
}

Outcome ButtonSetDisplayData(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    static_cast<GUIButton*>(object)->SetDisplayData(args.Float(1), args.Int(2));
    return Outcome::Done;
}

Outcome ButtonSetScriptData(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const std::string script = TextArg(args, 1);
    if (args.Failed()) return Outcome::Invalid;
    static_cast<GUIButton*>(object)->SetScriptData(script.c_str(), args.Int(2));
    return Outcome::Done;
}

Outcome ButtonSetFunctionData(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const std::string callback = TextArg(args, 1);
    if (args.Failed()) return Outcome::Invalid;
    static_cast<GUIButton*>(object)->SetFunctionData(callback.c_str());
    return Outcome::Done;
}

Outcome CheckBoxSetFiringData(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const std::string onCheck = TextArg(args, 1);
    const std::string onUncheck = TextArg(args, 3);
    if (args.Failed()) return Outcome::Invalid;
    static_cast<GUICheckBox*>(object)->SetFiringData(onCheck.c_str(), args.Int(2), onUncheck.c_str(), args.Int(4));
    return Outcome::Done;
}

Outcome ColorBoxSetColorData(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    static_cast<GUIColorBox*>(object)->SetColorData(args.Int(1), args.Int(2), args.Int(3), args.Int(4));
    return Outcome::Done;
}

// ---- text lines and the input box ----

Outcome InputBoxSetSystemData(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const bool set = static_cast<GUIInputTextBox*>(object)->SetSystemData(args.Int(1), args.Int(2));
    return set ? Outcome::Done : Outcome::Invalid;
}

Outcome TextSetString(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const std::string text = TextArg(args, 1);
    if (args.Failed()) return Outcome::Invalid;
    static_cast<GUITextLine*>(object)->SetString(text);
    return Outcome::Done;
}

Outcome SmartTextWatchProperty(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const std::string list = TextArg(args, 1);
    const std::string item = TextArg(args, 2);
    const std::string property = TextArg(args, 3);
    if (args.Failed()) return Outcome::Invalid;
    static_cast<GUISmartTextLine*>(object)->WatchProperty(list, item, property);
    return Outcome::Done;
}

// ---- windows ----

Outcome WindowSetBackgroundColor(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    static_cast<GUIWindow*>(object)->SetBackgroundColor(args.Int(1), args.Int(2), args.Int(3));
    return Outcome::Done;
}

// The picture windows: the row's class check guarantees the type.
template <class Window>
Outcome PictureSetBackgroundPic(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    const std::string name = TextArg(args, 1);
    if (args.Failed()) return Outcome::Invalid;
    static_cast<Window*>(object)->SetBackgroundPic(name);
    return Outcome::Done;
}

template <class Window>
Outcome PictureSetPictureDimensions(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    static_cast<Window*>(object)->SetPictureDimensions(args.Int(1), args.Int(2), args.Int(3), args.Int(4));
    return Outcome::Done;
}

template <class Window>
Outcome PictureSetWindowBorderWidth(GUIManager&, GUIBaseObject* object, ScriptArgs& args) {
    static_cast<Window*>(object)->SetWindowBorderWidth(args.Int(1));
    return Outcome::Done;
}

using namespace GUIType;

// Shorthands for the rows: a manager function, a function on any active
// object, and one on an active object of a class (a range of type codes).
constexpr GUIFunction OnManager(const char* lua, const char* prefix, int minArgs, int maxArgs, Action action,
                                const char* invalid = nullptr) {
    return {lua, prefix, minArgs, maxArgs, false, 0, 0, nullptr, invalid, nullptr, nullptr, action};
}
constexpr GUIFunction OnObject(const char* lua, const char* prefix, int args, Action action,
                               const char* notSet = nullptr) {
    return {lua, prefix, args, args, true, 0, 0, nullptr, nullptr, notSet, nullptr, action};
}
constexpr GUIFunction OnClass(const char* lua, const char* prefix, int args, uint32_t low, uint32_t high,
                              const char* className, Action action, const char* invalid = nullptr,
                              const char* wrongClass = nullptr) {
    return {lua, prefix, args, args, true, low, high, className, invalid, nullptr, wrongClass, action};
}

const std::array<GUIFunction, 30> kFunctions = {{
    OnManager("GUI_HideAllObjects", "GUI HideAllObjects", kNoCheck, kNoCheck, HideAllObjects),
    OnManager("GUI_SetActiveObject", "GUI SetActiveObject", 1, 1, SetActiveObject),
    OnManager("GUI_SetActiveObjectList", "GUI SetActiveObjectList", 1, 1, SetActiveObjectList),
    OnManager("GUI_SetActiveObjectAndListFromBase", "GUI SetActiveObjectAndListFromBase", 1, 1,
              SetActiveObjectAndListFromBase),
    OnManager("GUIOL_AddObject", "GUIOL AddObject", 2, kNoLimit, AddObject,
              "GUIOL AddObject:  Failed, not enough args to determine type\n"),
    OnObject("GUIG_Show", "GUIG Show", kNoCheck, Show),
    OnObject("GUIG_Hide", "GUIG Hide", kNoCheck, Hide),
    OnObject("GUIG_Flip", "GUIG Flip", kNoCheck, Flip),
    OnObject("GUIG_SetLock", "GUIG SetLock", kNoCheck, SetLock),
    OnObject("GUIG_SetDimensions", "GUIG SetDimensions", 4, SetDimensions),
    OnObject("GUIG_SetBorderImages", "GUIG SetBorderImages", 3, SetBorderImages),
    OnObject("GUIG_AddToStandardUI", "GUIG_AddToStandardUI", kNoCheck, AddToStandardUI,
             "GUIG_AddToStandardUI:  Failed, Active Object not set\n"),
    OnClass("GUIB_SetImages", "GUIB SetImages", 3, Button, Button, "GUIButton", ButtonSetImages),
    OnClass("GUIB_SetDisplayData", "GUIB SetDisplayData", 2, Button, Button, "GUIButton", ButtonSetDisplayData),
    OnClass("GUIB_SetScriptData", "GUIB SetScriptData", 2, Button, Button, "GUIButton", ButtonSetScriptData),
    OnClass("GUIB_SetFunctionData", "GUIB SetFunctionData", 1, Button, Button, "GUIButton", ButtonSetFunctionData),
    OnClass("GUICB_SetFiringData", "GUICB SetFiringData", 4, CheckBox, CheckBox, "GUICheckBox",
            CheckBoxSetFiringData),
    OnClass("GUIColB_SetColorData", "GUIColB SetColorData", 4, ColorBox, ColorBox, "GUIColorBox",
            ColorBoxSetColorData),
    OnClass("GUIITB_SetSystemData", "GUIITB SetSystemData", 2, InputTextBox, InputTextBox, "GUIInputTextBox",
            InputBoxSetSystemData, "GUIITB SetSystemData:  Failed, Invalid argument list\n"),
    OnClass("GUIT_SetString", "GUIT SetString", 1, 3200, 3299, "Text Line", TextSetString, nullptr,
            "GUIT SetString:  Failed, object is not a Text Line\n"),
    OnClass("GUISTL_WatchProperty", "GUISTL WatchProperty", 3, SmartTextLine, SmartTextLine, "GUISmartTextLine",
            SmartTextWatchProperty),
    OnClass("GUIRSW_SetBackgroundPic", "GUIRSW SetBackgroundPic", 1, ResizeWindow, ResizeWindow, "GUIResizeWindow",
            PictureSetBackgroundPic<GUIResizeWindow>),
    OnClass("GUIRSW_SetWindowDimensions", "GUIRSW SetWindowDimensions", 4, ResizeWindow, ResizeWindow,
            "GUIResizeWindow", SetDimensions),
    OnClass("GUIRSW_SetPictureDimensions", "GUIRSW SetPictureDimensions", 4, ResizeWindow, ResizeWindow,
            "GUIResizeWindow", PictureSetPictureDimensions<GUIResizeWindow>),
    OnClass("GUIRSW_SetWindowBorderWidth", "GUIRSW SetWindowBorderWidth", 1, ResizeWindow, ResizeWindow,
            "GUIResizeWindow", PictureSetWindowBorderWidth<GUIResizeWindow>),
    OnClass("GUISW_SetBackgroundPic", "GUISW SetBackgroundPic", 1, ScrollableWindow, ScrollableWindow,
            "GUIScrollableWindow", PictureSetBackgroundPic<GUIScrollableWindow>),
    OnClass("GUISW_SetWindowDimensions", "GUISW SetWindowDimentions", 4, ScrollableWindow, ScrollableWindow,
            "GUIScrollableWindow", SetDimensions),
    OnClass("GUISW_SetPictureDimensions", "GUISW SetPictureDimentions", 4, ScrollableWindow, ScrollableWindow,
            "GUIScrollableWindow", PictureSetPictureDimensions<GUIScrollableWindow>),
    OnClass("GUISW_SetWindowBorderWidth", "GUISW SetWindowBorderWidth", 1, ScrollableWindow, ScrollableWindow,
            "GUIScrollableWindow", PictureSetWindowBorderWidth<GUIScrollableWindow>),
    OnClass("GUIW_SetBackgroundColor", "GUIW SetBackgroundColor", 3, Window, Window, "GUIWindow",
            WindowSetBackgroundColor),
}};

int Fail(const std::string& line) { return ScriptFail(line.c_str()); }

bool CountFits(const GUIFunction& f, const ScriptArgs& args) {
    if (f.minArgs == kNoCheck) return true;
    return args.Count() >= f.minArgs && args.Count() <= f.maxArgs;
}

// The one body of every function; its row is the closure's upvalue.
int Dispatch(lua_State* L) {
    const auto& f = *static_cast<const GUIFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    ScriptArgs args(L);
    if (!CountFits(f, args)) return Fail(InvalidLine(f));
    GUIManager* manager = CurrentGUIManager();
    if (manager == nullptr) {
        // Called before the manager exists (an early start-up script).
        if (f.needsObject) return Fail(NotSetLine(f));
        return f.minArgs == kNoCheck ? 0 : Fail(InvalidLine(f));
    }
    GUIBaseObject* object = nullptr;
    if (f.needsObject) {
        object = manager->GetActiveObject();
        if (object == nullptr) return Fail(NotSetLine(f));
        if (f.typeLow != 0 && (object->GetType() < f.typeLow || object->GetType() > f.typeHigh)) {
            return Fail(WrongClassLine(f));
        }
    }
    if (f.action(*manager, object, args) == Outcome::Invalid) return Fail(InvalidLine(f));
    return 0;
}

void Register(lua_State* state, const GUIFunction& f) {
    lua_pushlightuserdata(state, const_cast<GUIFunction*>(&f));
    lua_pushcclosure(state, Dispatch, 1);
    lua_setfield(state, LUA_GLOBALSINDEX, f.luaName);
}

}  // namespace

void RegisterGUIBindings(lua_State* state) {
    if (state == nullptr) return;
    for (const GUIFunction& f : kFunctions) Register(state, f);
}
