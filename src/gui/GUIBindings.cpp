// The script functions with which scripts build and configure windows. They
// act on the GUI manager's active list, owner and object: a script selects a
// list, adds objects to it by name and type, selects an object and sets its
// data.
//
// Every function is one row of kRows. What it acts on is its target: the
// manager itself, or the manager's active object of a class (one target per
// class, shared by that class's rows). The dispatcher checks the count first,
// then the target: without a manager (an early start-up script) the object
// functions say the active object is not set, the counted manager functions
// print their invalid-argument line and the uncounted one stays silent.

#include "gui/GUIBindings.h"

#include "core/script/ScriptFunction.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIDropMenu.h"
#include "gui/widgets/GUIEnvironmentWindow.h"
#include "gui/widgets/GUIImage.h"
#include "gui/widgets/GUIList.h"
#include "gui/widgets/GUIResources.h"
#include "gui/widgets/GUIScrollBar.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::string TextArg(ScriptCall& call, int index) { return std::string(call.args.Text(index)); }

// ---- targets ----

constexpr ScriptTarget kManager = ManagerTarget<&EngineData::guiManager>();
// For the functions that take any count: without a manager they do nothing.
constexpr ScriptTarget kManagerOrNothing = ManagerTarget<&EngineData::guiManager>(MissingTarget::Silent);

// The active object, missing while there is no manager or nothing is active.
void* FindActiveObject() {
    GUIManager* manager = CurrentGUIManager(*EngineGlobals::Instance());
    return manager != nullptr ? static_cast<void*>(manager->GetActiveObject()) : nullptr;
}

// A class is a range of type codes; most classes are one code, so a subclass
// with its own code is refused.
template <uint32_t Low, uint32_t High = Low>
bool HasTypeIn(const void* object) {
    const uint32_t type = static_cast<const GUIBaseObject*>(object)->GetType();
    return type >= Low && type <= High;
}

constexpr ScriptTarget ActiveObject(bool (*isKind)(const void*) = nullptr, const char* wrongKindReason = nullptr) {
    ScriptTarget target;
    target.find = FindActiveObject;
    target.whenMissing = MissingTarget::Reason;
    target.missingReason = "Active Object not set";
    target.isKind = isKind;
    target.wrongKindReason = wrongKindReason;
    return target;
}

// The text-line family: the plain line and every line built on it.
constexpr uint32_t kLastTextLineType = 3299;

constexpr ScriptTarget kAnyObject = ActiveObject();
constexpr ScriptTarget kButton =
    ActiveObject(HasTypeIn<GUIType::Button>, "Active Object is not a GUIButton");
constexpr ScriptTarget kCheckBox =
    ActiveObject(HasTypeIn<GUIType::CheckBox>, "Active Object is not a GUICheckBox");
constexpr ScriptTarget kColorBox =
    ActiveObject(HasTypeIn<GUIType::ColorBox>, "Active Object is not a GUIColorBox");
constexpr ScriptTarget kInputTextBox =
    ActiveObject(HasTypeIn<GUIType::InputTextBox>, "Active Object is not a GUIInputTextBox");
constexpr ScriptTarget kAnyTextLine =
    ActiveObject(HasTypeIn<GUIType::TextLine, kLastTextLineType>, "object is not a Text Line");
constexpr ScriptTarget kSmartTextLine =
    ActiveObject(HasTypeIn<GUIType::SmartTextLine>, "Active Object is not a GUISmartTextLine");
constexpr ScriptTarget kWindow =
    ActiveObject(HasTypeIn<GUIType::Window>, "Active Object is not a GUIWindow");
constexpr ScriptTarget kScrollableWindow =
    ActiveObject(HasTypeIn<GUIType::ScrollableWindow>, "Active Object is not a GUIScrollableWindow");
constexpr ScriptTarget kResizeWindow =
    ActiveObject(HasTypeIn<GUIType::ResizeWindow>, "Active Object is not a GUIResizeWindow");
constexpr ScriptTarget kDropMenu =
    ActiveObject(HasTypeIn<GUIType::DropMenu>, "Active Object is not a GUIDropMenu");
constexpr ScriptTarget kImage = ActiveObject(HasTypeIn<GUIType::Image>, "Active Object is not a GUIImage");
constexpr ScriptTarget kSmartImage =
    ActiveObject(HasTypeIn<GUIType::SmartImage>, "Active Object is not a SmartImage");
constexpr ScriptTarget kList = ActiveObject(HasTypeIn<GUIType::List>, "Active Object is not a GUIList");
constexpr ScriptTarget kScrollBar =
    ActiveObject(HasTypeIn<GUIType::ScrollBar>, "Active Object was not a GUIScrollbar");

// The image function words its lines with one blank after the colon.
constexpr ScriptLines kImageLines = {
    "GUII SetImage: Failed, invalid argument list\n",
    "GUII SetImage: Failed, Active Object not set\n",
    "GUII SetImage: Failed, Active Object is not a GUIImage\n",
};

GUIManager& Manager(ScriptCall& call) { return call.Target<GUIManager>(); }

// The active object as its class; the row's target has checked the class.
template <class T = GUIBaseObject>
T& Active(ScriptCall& call) {
    return static_cast<T&>(call.Target<GUIBaseObject>());
}

// The functions that only call a method of the active object.
template <void (GUIBaseObject::*Method)()>
constexpr ScriptBody ObjectCall = CallOnTarget<GUIBaseObject, Method>;

// ---- the manager: lists and the active object ----

int SetActiveObject(ScriptCall& call) {
    const std::string name = TextArg(call, 1);
    if (call.args.Failed()) return kInvalidArguments;
    GUIManager& manager = Manager(call);
    GUIManager::ObjectList* list = manager.GetActiveList();
    if (list == nullptr) return call.Fail("Active Object List was not set");
    // The active list itself only, not the subtrees below it.
    GUIBaseObject* found = list->Find(name);
    manager.SetActiveObject(found);
    if (found == nullptr) call.Warnf("Object %s not found", name.c_str());
    return 0;
}

int SetActiveObjectList(ScriptCall& call) {
    const std::string name = TextArg(call, 1);
    if (call.args.Failed()) return kInvalidArguments;
    GUIManager& manager = Manager(call);
    GUIManager::ObjectList* list = manager.GetObjectList(name);
    manager.SetActiveList(list);
    if (list == nullptr) call.Warnf("list owner %s not found", name.c_str());
    return 0;
}

int SetActiveObjectAndListFromBase(ScriptCall& call) {
    const std::string name = TextArg(call, 1);
    if (call.args.Failed()) return kInvalidArguments;
    GUIManager& manager = Manager(call);
    manager.ResetActiveList();
    GUIBaseObject* found = manager.FindObject(name);
    manager.SetActiveObject(found);
    if (found == nullptr) return call.Warnf("object %s not found", name.c_str());
    manager.SetActiveOwner(found);
    manager.SetActiveList(&found->GetChildList());
    return 0;
}

// The widget types scripts can create, compared in this order; each is made
// in the record of the manager it is added to.
struct WidgetType {
    std::string_view name;
    std::unique_ptr<GUIBaseObject> (*make)(EngineGlobals& engine);
};

template <class T>
std::unique_ptr<GUIBaseObject> Make(EngineGlobals& engine) {
    return std::make_unique<T>(engine);
}

constexpr std::array<WidgetType, 15> kWidgetTypes = {{
    {"GUISmartText", Make<GUISmartTextLine>},
    {"GUITextLine", Make<GUITextLine>},
    {"GUIButton", Make<GUIButton>},
    {"GUISmartImage", Make<GUISmartImage>},
    {"GUIScrollBar", Make<GUIScrollBar>},
    {"GUICheckBox", Make<GUICheckBox>},
    {"GUIImage", Make<GUIImage>},
    {"GUIColorBox", Make<GUIColorBox>},
    {"GUIInputBox", Make<GUIInputTextBox>},
    {"GUIWindow", Make<GUIWindow>},
    {"GUIScrollableWindow", Make<GUIScrollableWindow>},
    {"GUIResizeWindow", Make<GUIResizeWindow>},
    {"GUIEnvironmentWindow", Make<GUIEnvironmentWindow>},
    {"GUIList", Make<GUIList>},
    {"GUIDropMenu", Make<GUIDropMenu>},
}};

int AddObject(ScriptCall& call) {
    const std::string name = TextArg(call, 1);
    const std::string typeName = TextArg(call, 2);
    if (call.args.Failed()) return kInvalidArguments;
    GUIManager& manager = Manager(call);
    // One blank after the colon: scripts' logs have always shown it so.
    if (manager.GetActiveList() == nullptr) return call.Line("GUIOL AddObject: Failed, Active Object List not set\n");
    for (const WidgetType& widget : kWidgetTypes) {
        if (widget.name != typeName) continue;
        manager.AddActiveObject(name, widget.make(manager.GetEngine()));
        return 0;
    }
    return call.Failf("could not discern type %s", typeName.c_str());
}

// ---- every widget ----

int SetLock(ScriptCall& call) {
    Active(call).SetLock(call.args.Int(1));
    return 0;
}

// A size the object refuses is answered like a wrong argument list.
int SetDimensions(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    const bool sized = Active(call).SetDimensions(a.Int(1), a.Int(2), a.Int(3), a.Int(4));
    return sized ? 0 : kInvalidArguments;
}

int SetBorderImages(ScriptCall& call) {
    const std::string corner = TextArg(call, 1);
    const std::string horizontal = TextArg(call, 2);
    const std::string vertical = TextArg(call, 3);
    if (call.args.Failed()) return kInvalidArguments;
    const DataLibrary* library = EngineGlobals::Instance()->dataLibrary;
    Active(call).SetBorderImages(FindGUIImage(library, "Windows", corner),
                                 FindGUIImage(library, "Windows", horizontal),
                                 FindGUIImage(library, "Windows", vertical));
    return 0;
}

int AddToStandardUI(ScriptCall& call) {
    // The active object was found through the manager, so it exists.
    CurrentGUIManager(*EngineGlobals::Instance())->AddToStandardUI(&Active(call));
    return 0;
}

// ---- buttons, check boxes, colour boxes ----

int ButtonSetImages(ScriptCall& call) {
    const std::string normal = TextArg(call, 1);
    const std::string hover = TextArg(call, 2);
    const std::string pressed = TextArg(call, 3);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUIButton>(call).SetImages(normal, hover, pressed);
    return 0;
}

int ButtonSetDisplayData(ScriptCall& call) {
    Active<GUIButton>(call).SetDisplayData(call.args.Float(1), call.args.Int(2));
    return 0;
}

int ButtonSetScriptData(ScriptCall& call) {
    const std::string script = TextArg(call, 1);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUIButton>(call).SetScriptData(script.c_str(), call.args.Int(2));
    return 0;
}

int ButtonSetFunctionData(ScriptCall& call) {
    const std::string callback = TextArg(call, 1);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUIButton>(call).SetFunctionData(callback.c_str());
    return 0;
}

int CheckBoxSetFiringData(ScriptCall& call) {
    const std::string onCheck = TextArg(call, 1);
    const std::string onUncheck = TextArg(call, 3);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUICheckBox>(call).SetFiringData(onCheck.c_str(), call.args.Int(2), onUncheck.c_str(), call.args.Int(4));
    return 0;
}

int ColorBoxSetColorData(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Active<GUIColorBox>(call).SetColorData(a.Int(1), a.Int(2), a.Int(3), a.Int(4));
    return 0;
}

// ---- text lines and the input box ----

int InputBoxSetSystemData(ScriptCall& call) {
    const bool set = Active<GUIInputTextBox>(call).SetSystemData(call.args.Int(1), call.args.Int(2));
    return set ? 0 : kInvalidArguments;
}

int TextSetString(ScriptCall& call) {
    const std::string text = TextArg(call, 1);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUITextLine>(call).SetString(text);
    return 0;
}

int SmartTextWatchProperty(ScriptCall& call) {
    const std::string list = TextArg(call, 1);
    const std::string item = TextArg(call, 2);
    const std::string property = TextArg(call, 3);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUISmartTextLine>(call).WatchProperty(list, item, property);
    return 0;
}

// ---- windows ----

int WindowSetBackgroundColor(ScriptCall& call) {
    Active<GUIWindow>(call).SetBackgroundColor(call.args.Int(1), call.args.Int(2), call.args.Int(3));
    return 0;
}

// The picture windows share these bodies; each has its own rows and target.
template <class Window>
int PictureSetBackgroundPic(ScriptCall& call) {
    const std::string name = TextArg(call, 1);
    if (call.args.Failed()) return kInvalidArguments;
    Active<Window>(call).SetBackgroundPic(name);
    return 0;
}

template <class Window>
int PictureSetPictureDimensions(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Active<Window>(call).SetPictureDimensions(a.Int(1), a.Int(2), a.Int(3), a.Int(4));
    return 0;
}

template <class Window>
int PictureSetWindowBorderWidth(ScriptCall& call) {
    Active<Window>(call).SetWindowBorderWidth(call.args.Int(1));
    return 0;
}

// ---- drop menus, images, lists and scroll bars ----

int DropMenuAddField(ScriptCall& call) {
    const std::string field = TextArg(call, 1);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUIDropMenu>(call).AddField(field);
    return 0;
}

// AddEntry and ModifyEntry take the same six arguments.
template <void (GUIDropMenu::*Method)(std::string_view, std::string_view, const char*, const char*, int32_t, bool)>
int DropMenuEntryCall(ScriptCall& call) {
    const std::string field = TextArg(call, 1);
    const std::string entry = TextArg(call, 2);
    const std::string text = TextArg(call, 3);
    const std::string script = TextArg(call, 4);
    if (call.args.Failed()) return kInvalidArguments;
    (Active<GUIDropMenu>(call).*Method)(field, entry, text.c_str(), script.c_str(), call.args.Int(5),
                                         call.args.Int(6) != 0);
    return 0;
}

int ImageSetImage(ScriptCall& call) {
    const std::string name = TextArg(call, 1);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUIImage>(call).SetImageByName(name);
    return 0;
}

int SmartImageSetImage(ScriptCall& call) {
    const std::string list = TextArg(call, 1);
    const std::string item = TextArg(call, 2);
    const std::string property = TextArg(call, 3);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUISmartImage>(call).SetImage(list, item, property);
    return 0;
}

// A negative or huge count is answered like a wrong argument list.
int ListSetListSize(ScriptCall& call) {
    return Active<GUIList>(call).SetListSize(call.args.Int(1)) ? 0 : kInvalidArguments;
}

int ListSetListEntry(ScriptCall& call) {
    std::string names[6];
    for (int i = 0; i < 6; ++i) names[i] = TextArg(call, i + 2);
    if (call.args.Failed()) return kInvalidArguments;
    Active<GUIList>(call).SetListEntry(call.args.Int(1), names[0], names[1], names[2], names[3], names[4], names[5]);
    return 0;
}

int ScrollBarSetScrollData(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Active<GUIScrollBar>(call).SetScrollData(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5) != 0);
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"GUI_HideAllObjects", "GUI HideAllObjects", kAnyCount, kNoLimit, &kManagerOrNothing,
     CallOnTarget<GUIManager, &GUIManager::HideAllObjects>},
    {"GUI_SetActiveObject", "GUI SetActiveObject", 1, 1, &kManager, SetActiveObject},
    {"GUI_SetActiveObjectList", "GUI SetActiveObjectList", 1, 1, &kManager, SetActiveObjectList},
    {"GUI_SetActiveObjectAndListFromBase", "GUI SetActiveObjectAndListFromBase", 1, 1, &kManager,
     SetActiveObjectAndListFromBase},
    {"GUIOL_AddObject", "GUIOL AddObject", 2, kNoLimit, &kManager, AddObject, nullptr,
     "not enough args to determine type"},
    {"GUIG_Show", "GUIG Show", kAnyCount, kNoLimit, &kAnyObject, ObjectCall<&GUIBaseObject::Show>},
    {"GUIG_Hide", "GUIG Hide", kAnyCount, kNoLimit, &kAnyObject, ObjectCall<&GUIBaseObject::Hide>},
    {"GUIG_Flip", "GUIG Flip", kAnyCount, kNoLimit, &kAnyObject, ObjectCall<&GUIBaseObject::Flip>},
    {"GUIG_SetLock", "GUIG SetLock", kAnyCount, kNoLimit, &kAnyObject, SetLock},
    {"GUIG_SetDimensions", "GUIG SetDimensions", 4, 4, &kAnyObject, SetDimensions},
    {"GUIG_SetBorderImages", "GUIG SetBorderImages", 3, 3, &kAnyObject, SetBorderImages},
    {"GUIG_AddToStandardUI", "GUIG_AddToStandardUI", kAnyCount, kNoLimit, &kAnyObject, AddToStandardUI},
    {"GUIB_SetImages", "GUIB SetImages", 3, 3, &kButton, ButtonSetImages},
    {"GUIB_SetDisplayData", "GUIB SetDisplayData", 2, 2, &kButton, ButtonSetDisplayData},
    {"GUIB_SetScriptData", "GUIB SetScriptData", 2, 2, &kButton, ButtonSetScriptData},
    {"GUIB_SetFunctionData", "GUIB SetFunctionData", 1, 1, &kButton, ButtonSetFunctionData},
    {"GUICB_SetFiringData", "GUICB SetFiringData", 4, 4, &kCheckBox, CheckBoxSetFiringData},
    {"GUIDM_AddField", "GUIDM AddField", 1, 1, &kDropMenu, DropMenuAddField},
    {"GUIDM_AddEntry", "GUIDM AddEntry", 6, 6, &kDropMenu, DropMenuEntryCall<&GUIDropMenu::AddEntry>},
    {"GUIDM_ModifyEntry", "GUIDM ModifyEntry", 6, 6, &kDropMenu, DropMenuEntryCall<&GUIDropMenu::ModifyEntry>},
    {"GUIColB_SetColorData", "GUIColB SetColorData", 4, 4, &kColorBox, ColorBoxSetColorData},
    {"GUII_SetImage", "GUII SetImage", 1, 1, &kImage, ImageSetImage, &kImageLines},
    {"GUISI_SetImage", "GUISI SetImage", 3, 3, &kSmartImage, SmartImageSetImage},
    {"GUIL_SetListSize", "GUIL SetListSize", 1, 1, &kList, ListSetListSize},
    {"GUIL_SetListEntry", "GUIL SetListEntry", 7, 7, &kList, ListSetListEntry},
    {"GUISB_SetScrollData", "GUISB SetScrollData", 5, 5, &kScrollBar, ScrollBarSetScrollData},
    {"GUIITB_SetSystemData", "GUIITB SetSystemData", 2, 2, &kInputTextBox, InputBoxSetSystemData, nullptr,
     "Invalid argument list"},
    {"GUIT_SetString", "GUIT SetString", 1, 1, &kAnyTextLine, TextSetString},
    {"GUISTL_WatchProperty", "GUISTL WatchProperty", 3, 3, &kSmartTextLine, SmartTextWatchProperty},
    {"GUIRSW_SetBackgroundPic", "GUIRSW SetBackgroundPic", 1, 1, &kResizeWindow,
     PictureSetBackgroundPic<GUIResizeWindow>},
    {"GUIRSW_SetWindowDimensions", "GUIRSW SetWindowDimensions", 4, 4, &kResizeWindow, SetDimensions},
    {"GUIRSW_SetPictureDimensions", "GUIRSW SetPictureDimensions", 4, 4, &kResizeWindow,
     PictureSetPictureDimensions<GUIResizeWindow>},
    {"GUIRSW_SetWindowBorderWidth", "GUIRSW SetWindowBorderWidth", 1, 1, &kResizeWindow,
     PictureSetWindowBorderWidth<GUIResizeWindow>},
    {"GUISW_SetBackgroundPic", "GUISW SetBackgroundPic", 1, 1, &kScrollableWindow,
     PictureSetBackgroundPic<GUIScrollableWindow>},
    {"GUISW_SetWindowDimensions", "GUISW SetWindowDimentions", 4, 4, &kScrollableWindow, SetDimensions},
    {"GUISW_SetPictureDimensions", "GUISW SetPictureDimentions", 4, 4, &kScrollableWindow,
     PictureSetPictureDimensions<GUIScrollableWindow>},
    {"GUISW_SetWindowBorderWidth", "GUISW SetWindowBorderWidth", 1, 1, &kScrollableWindow,
     PictureSetWindowBorderWidth<GUIScrollableWindow>},
    {"GUIW_SetBackgroundColor", "GUIW SetBackgroundColor", 3, 3, &kWindow, WindowSetBackgroundColor},
};

}  // namespace

ScriptRows GUIScriptRows() { return kRows; }
