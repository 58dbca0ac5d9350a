// Script functions of the AI families: "AIM_" (the manager's lists and active
// objects), "AI_" (the active AI object), "AIDL_" (the active drawing list and
// its state trees), "AIDP_" (the active drawing package), "AIS_AddState",
// "AIVR_" and "AIVSR_" (the routers) and "AIFP_FollowCoordinates"; and
// "AITP_SyncTargetPointers", which the script-function registration adds;
// and the manager's two property routings, which find it when they are called.
//
// Each one acts on one of the manager's active objects and checks its class
// before use: a script that sets the wrong kind of object active gets a
// "not set" line instead of a write into the wrong object.

#include "core/EngineGlobals.h"
#include "core/PropertyManager.h"
#include "core/script/ScriptFunction.h"
#include "world/ai/AIDrawingList.h"
#include "world/ai/AIManager.h"
#include "world/ai/AIMovementPackages.h"
#include "world/ai/AIPackages.h"
#include "world/ai/Animation.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

AIManager* Manager() { return EngineGlobals::Instance()->aiManager; }

AIBasePackage* ActiveAI() {
    const AIManager* manager = Manager();
    return manager != nullptr ? manager->GetActiveAIObject() : nullptr;
}

AIDrawingList* ActiveDrawingList() {
    const AIManager* manager = Manager();
    return manager != nullptr ? manager->GetActiveDrawingList() : nullptr;
}

AIDrawingPackage* ActiveDrawingPackage() {
    const AIManager* manager = Manager();
    return manager != nullptr ? manager->GetActiveDrawingPackage() : nullptr;
}

AIManager::StateList* ActiveStateList() {
    const AIManager* manager = Manager();
    return manager != nullptr ? manager->GetActiveStateList() : nullptr;
}

// The active AI object when it is of exactly that class.
template <class T>
T* ActiveAIAs() {
    AIBasePackage* package = ActiveAI();
    return package != nullptr && package->GetType() == T::kTypeCode ? static_cast<T*>(package) : nullptr;
}

template <class T>
void* FindActiveAIAs() {
    return ActiveAIAs<T>();
}

bool IsFollowingPackage(const void* object) {
    return static_cast<const AIBasePackage*>(object)->GetType() == AIFollowingPackage::kTypeCode;
}

// What the functions act on. A missing manager reads as a missing object.
constexpr ScriptTarget kManager = ManagerTarget<&EngineData::aiManager>();
constexpr ScriptTarget kActiveAI{.find = []() -> void* { return ActiveAI(); }};
constexpr ScriptTarget kActiveDrawingList{
    .find = []() -> void* { return ActiveDrawingList(); },
    .whenMissing = MissingTarget::Reason,
    .missingReason = "Active Drawing List was not set",
};
constexpr ScriptTarget kActiveDrawingPackage{
    .find = []() -> void* { return ActiveDrawingPackage(); },
    .whenMissing = MissingTarget::Reason,
    .missingReason = "Active Package not set",
};
constexpr ScriptTarget kScaleRouter{.find = FindActiveAIAs<AIValueScaleRouter>, .whenMissing = MissingTarget::Silent};
// The follower is checked before the argument count.
constexpr ScriptTarget kFollower{
    .find = []() -> void* { return ActiveAI(); },
    .whenMissing = MissingTarget::Reason,
    .missingReason = "ActiveAI was not set",
    .isKind = IsFollowingPackage,
    .wrongKindReason = "ActiveAI was the wrong type",
    .order = TargetOrder::BeforeCount,
};
constexpr ScriptTarget kTrailer{.find = FindActiveAIAs<AITrailingPackage>, .whenMissing = MissingTarget::Silent};

PropertyRef Route(const std::string& list, const std::string& item, const std::string& property) {
    PropertyManager* properties = EngineGlobals::Instance()->propertyManager;
    return properties != nullptr ? properties->RoutingFunction(list, item, property) : PropertyRef{};
}

// The three texts of a routed address, from stack position `first` on.
struct RouteTexts {
    std::string list, item, property;
};

RouteTexts ReadRoute(ScriptArgs& args, int first) {
    return RouteTexts{std::string(args.Text(first)), std::string(args.Text(first + 1)),
                      std::string(args.Text(first + 2))};
}

PropertyRef Route(const RouteTexts& texts) { return Route(texts.list, texts.item, texts.property); }

// --- AIM_ -----------------------------------------------------------------------

// The routed type each kind of active object must carry.
struct ActiveKind {
    const char* name;
    int32_t code;
};
constexpr ActiveKind kActiveKinds[] = {
    {"DrawingList", PropertyType::AIDrawingList},
    {"FloatingAI", PropertyType::AIPackage},
    {"DrawingPackage", PropertyType::AIDrawingPackage},
    {"Animation", PropertyType::Animation},
};

void SetActiveOfKind(AIManager& manager, int32_t code, const PropertyRef& ref) {
    switch (code) {
        case PropertyType::AIDrawingList: manager.SetActiveDrawingList(ref.As<AIDrawingList>(code)); break;
        case PropertyType::AIPackage: manager.SetActiveAIObject(ref.As<AIBasePackage>(code)); break;
        case PropertyType::AIDrawingPackage: manager.SetActiveDrawingPackage(ref.As<AIDrawingPackage>(code)); break;
        case PropertyType::Animation: manager.SetActiveAnimation(ref.As<Animation>(code)); break;
        default: break;
    }
}

int SetActiveAIObject(ScriptCall& call) {
    const std::string kind(call.args.Text(1));
    const RouteTexts texts = ReadRoute(call.args, 2);
    if (call.args.Failed()) return kInvalidArguments;
    const PropertyRef ref = Route(texts);
    for (const ActiveKind& candidate : kActiveKinds) {
        if (kind != candidate.name) continue;
        // Nothing found clears the active object of that kind (the routing
        // said why); a field of another kind is refused and changes nothing.
        if (ref.Found() && ref.type != candidate.code) return call.Failf("the property was not a %s", kind.c_str());
        SetActiveOfKind(call.Target<AIManager>(), candidate.code, ref);
        return 0;
    }
    return call.Failf("could not discern type %s", kind.c_str());
}

// Makes the object of a type name, files it and makes it active. The list
// and the type are known to be valid here.
void CreateNamedObject(EngineGlobals& engine, AIManager& manager, const std::string& name, const std::string& list,
                       const std::string& objectType, const std::string& script, int32_t code) {
    if (objectType == "AIValueRouter") {
        manager.SetActiveAIObject(manager.AddObject(list, name, std::make_unique<AIValueRouter>(engine)));
    } else if (objectType == "AIValueScaleRouter") {
        manager.SetActiveAIObject(manager.AddObject(list, name, std::make_unique<AIValueScaleRouter>(engine)));
    } else if (objectType == "AIAutoScript") {
        auto package = std::make_unique<AIAutoScriptPackage>(engine);
        package->SetScript(script, code);
        manager.SetActiveAIObject(manager.AddObject(list, name, std::move(package)));
    } else if (objectType == "AIDrawingPackage") {
        manager.SetActiveDrawingPackage(manager.AddObject(list, name, std::make_unique<AIDrawingPackage>(engine)));
    } else if (objectType == "Animation") {
        manager.SetActiveAnimation(manager.AddObject(list, name, std::make_unique<Animation>(engine)));
    }
}

bool IsCreatableType(const std::string& objectType) {
    return objectType == "AIValueRouter" || objectType == "AIValueScaleRouter" || objectType == "AIAutoScript" ||
           objectType == "AIDrawingPackage" || objectType == "Animation";
}

// Everything is checked before anything is made, so a bad call leaves
// neither an unfiled object nor a stale active pointer behind. The manager
// comes last: the list and type checks speak first.
int CreateObject(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const std::string name(args.Text(1));
    const std::string list(args.Text(2));
    const std::string objectType(args.Text(3));
    if (args.Failed()) return kInvalidArguments;
    if (!AIManager::IsListName(list)) return call.Line("AIM_CreateObject: Invalid SubList specifier\n");
    if (!IsCreatableType(objectType)) return call.Failf("invalid object specifier %s", objectType.c_str());
    std::string script;
    int32_t code = 0;
    if (objectType == "AIAutoScript") {
        if (!args.AtLeast(5)) return kInvalidArguments;
        script = std::string(args.Text(4));
        code = args.Int(5);
        if (args.Failed()) return kInvalidArguments;
    }
    AIManager* manager = Manager();
    if (manager == nullptr) return kInvalidArguments;
    CreateNamedObject(*EngineGlobals::Instance(), *manager, name, list, objectType, script, code);
    return 0;
}

int DeleteObject(ScriptCall& call) {
    const std::string list(call.args.Text(1));
    const std::string name(call.args.Text(2));
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<AIManager>().RemoveObject(list, name);
    return 0;
}

// --- AI_ ------------------------------------------------------------------------

constexpr ScriptLines kGetTypeLines{.missing = "AI_GetType:  Active AI was not set.\n"};
constexpr ScriptLines kActivateLines{.missing = "AI_Activate: Active AI was not set\n"};
constexpr ScriptLines kDeactivateLines{.missing = "AI_Deactivate: Active AI was not set\n"};

int GetType(ScriptCall& call) {
    lua_pushnumber(call.L, static_cast<lua_Number>(call.Target<AIBasePackage>().GetType()));
    return 1;
}

int Activate(ScriptCall& call) {
    call.Target<AIBasePackage>().Activate();
    return 0;
}

int Deactivate(ScriptCall& call) {
    call.Target<AIBasePackage>().Deactivate();
    return 0;
}

// --- AIDL_ ----------------------------------------------------------------------

constexpr const char* kNoActiveListLine = "Active Drawing List was not set\n";
constexpr ScriptLines kNoActiveListLines{.missing = kNoActiveListLine};

// The functions with texts read them before they look for the list: an
// unusable text is reported even when there is no list.
AIDrawingList* DrawingListAfterTexts(const ScriptCall& call) {
    AIDrawingList* list = ActiveDrawingList();
    if (list == nullptr) call.Line(kNoActiveListLine);
    return list;
}

// AIDL_AddAI and AIDL_SwitchAI: (entry name, package name).
template <void (AIDrawingList::*Action)(std::string_view, AIDrawingPackage*)>
int EntryAndPackage(ScriptCall& call) {
    const std::string entry(call.args.Text(1));
    const std::string packageName(call.args.Text(2));
    if (call.args.Failed()) return kInvalidArguments;
    AIDrawingList* list = DrawingListAfterTexts(call);
    if (list == nullptr) return 0;
    AIDrawingPackage* package = Manager()->GetDrawingPackage(packageName);
    if (package == nullptr) return call.Linef("Failed to find package %s\n", packageName.c_str());
    (list->*Action)(entry, package);
    return 0;
}

int SetAIPalette(ScriptCall& call) {
    const std::string entry(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    AIDrawingList* list = DrawingListAfterTexts(call);
    if (list != nullptr) list->SetPalette(entry, call.args.Int(2));
    return 0;
}

// AIDL_EnableAI, AIDL_DisableAI and AIDL_RemoveAI: (entry name).
template <void (AIDrawingList::*Action)(std::string_view)>
int OnEntry(ScriptCall& call) {
    const std::string entry(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    AIDrawingList* list = DrawingListAfterTexts(call);
    if (list != nullptr) (list->*Action)(entry);
    return 0;
}

int ClearAIList(ScriptCall& call) {
    call.Target<AIDrawingList>().Clear();
    return 0;
}

int SetBaseStateToActive(ScriptCall& call) {
    Manager()->SetActiveState(nullptr);
    Manager()->SetActiveStateList(&call.Target<AIDrawingList>().GetStateLists());
    return 0;
}

int SetActiveStateList(ScriptCall& call);

// --- AIDP_ ----------------------------------------------------------------------

// A package holds one slot per animation state a character shows (a few
// dozen at most); more than this is a script's mistake, not a character.
constexpr int32_t kMaxAnimationSlots = 1024;

int AllocateSpace(ScriptCall& call) {
    const int32_t count = call.args.CountAtMost(1, kMaxAnimationSlots);
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<AIDrawingPackage>().AllocateSpace(count);
    return 0;
}

// Without an active package the call does nothing, silently; the name is
// still checked first.
int SetAnimation(ScriptCall& call) {
    const std::string name(call.args.Text(2));
    if (call.args.Failed()) return kInvalidArguments;
    if (AIDrawingPackage* package = ActiveDrawingPackage()) package->SetAnimation(call.args.Int(1), name);
    return 0;
}

// --- AIS_ -----------------------------------------------------------------------

int AddState(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const std::string name(args.Text(1));
    const RouteTexts texts = ReadRoute(args, 3);
    if (args.Failed()) return kInvalidArguments;
    AIManager::StateList* states = ActiveStateList();
    if (states == nullptr) return call.Line("AID AddState: Failed, no Active State List set\n");
    const uint8_t compare = args.Number(6) != 0.0 ? 1 : 0;
    states->Add(name, std::make_unique<AnimationState>(*EngineGlobals::Instance(), args.Int(2), texts.list, texts.item,
                                                       texts.property, compare));
    lua_pushnumber(call.L, 1.0);
    return 1;
}

// --- AIVR_ and AIVSR_ -------------------------------------------------------------

struct RouterLines {
    const char* notRouter;
    const char* sourceNotInt;
    const char* destinationNotInt;
};

constexpr RouterLines kValueRouterLines = {
    "AIVR_SyncPointer: Active AI was not set, or not a Value Router.\n",
    "AIVR_SyncPointer: Source was not an integer.\n",
    "AIVR_SyncPointer: Destination was not an integer.\n",
};

constexpr RouterLines kValueScaleRouterLines = {
    "AIVSR_SyncPointer: Active AI was not set, or not a Value Scale Router.\n",
    "AIVSR_SyncPointer: Source was not an integer.\n",
    "AIVSR_SyncPointer: Destination was not an integer.\n",
};

// (source list, item, property, destination list, item, property): the texts
// are read before the router is looked for.
template <class Router, const RouterLines& Lines>
int SyncRouter(ScriptCall& call) {
    const RouteTexts source = ReadRoute(call.args, 1);
    const RouteTexts destination = ReadRoute(call.args, 4);
    if (call.args.Failed()) return kInvalidArguments;
    Router* router = ActiveAIAs<Router>();
    if (router == nullptr) return call.Line(Lines.notRouter);
    const KeptField<int32_t> from(Route(source), PropertyType::Int);
    if (from.Get() == nullptr) return call.Line(Lines.sourceNotInt);
    const KeptField<int32_t> to(Route(destination), PropertyType::Int);
    if (to.Get() == nullptr) return call.Line(Lines.destinationNotInt);
    router->SetPointers(from, to);
    lua_pushnumber(call.L, 1.0);
    return 1;
}

int SetScaler(ScriptCall& call) {
    call.Target<AIValueScaleRouter>().SetScaler(call.args.Float(1));
    lua_pushnumber(call.L, 1.0);
    return 1;
}

// --- AIFP_ ----------------------------------------------------------------------

int FollowCoordinates(ScriptCall& call) {
    const RouteTexts xTexts = ReadRoute(call.args, 1);
    const RouteTexts yTexts = ReadRoute(call.args, 4);
    if (call.args.Failed()) return kInvalidArguments;
    const PropertyRef x = Route(xTexts);
    const PropertyRef y = Route(yTexts);
    // The package reads both as doubles: anything else is no target.
    const KeptField<const double> targetX(x, PropertyType::Double);
    const KeptField<const double> targetY(y, PropertyType::Double);
    if (targetX.Get() == nullptr || targetY.Get() == nullptr) {
        call.Fail("one of the targets was invalid");
        return call.Linef("Dump: %p %p\n", x.address, y.address);
    }
    // The type was checked before; the package may have been replaced by a
    // script run during the routing, so it is asked for again.
    if (AIFollowingPackage* following = ActiveAIAs<AIFollowingPackage>()) following->SetTarget(targetX, targetY);
    return 0;
}

// --- AITP_ ----------------------------------------------------------------------

// Every failure here is silent, a wrong argument list included.
constexpr ScriptLines kSilentLines{.invalid = ""};

int SyncTargetPointers(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const std::string list(args.Text(1));
    const std::string item(args.Text(2));
    std::array<std::string, 5> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = std::string(args.Text(3 + static_cast<int>(i)));
    if (args.Failed()) return kInvalidArguments;
    // Only fields of the types the package reads are taken: the coordinate
    // record is required; a state that does not route is skipped (reads as
    // clear), but one of another type refuses the whole call.
    const KeptField<const CoordinateRecord> record(Route(list, item, names[0]), PropertyType::Coordinates);
    if (record.Get() == nullptr) return 0;
    std::array<KeptField<const bool>, 3> states{};
    for (size_t i = 0; i < states.size(); ++i) {
        const PropertyRef state = Route(list, item, names[i + 1]);
        if (state.Found() && state.type != PropertyType::Bool) return 0;
        states[i] = KeptField<const bool>(state, PropertyType::Bool);
    }
    const PropertyRef direction = Route(list, item, names[4]);
    if (direction.Found() && direction.type != PropertyType::Int) return 0;
    // A script run during the routing may have replaced the package.
    if (AITrailingPackage* trailing = ActiveAIAs<AITrailingPackage>()) {
        trailing->SetTargetPointers(record, states[0], states[1], states[2],
                                    KeptField<const int32_t>(direction, PropertyType::Int));
    }
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"AIM_SetActiveAIObject", "AIM SetActiveAIObject", 4, 4, &kManager, SetActiveAIObject},
    {"AIM_CreateObject", "AIM CreateObject", 3, kNoLimit, nullptr, CreateObject},
    {"AIM_DeleteObject", "AIM DeleteObject", 2, 2, &kManager, DeleteObject},
    {"AI_GetType", "AI_GetType", kAnyCount, kAnyCount, &kActiveAI, GetType, &kGetTypeLines},
    {"AI_Activate", "AI_Activate", kAnyCount, kAnyCount, &kActiveAI, Activate, &kActivateLines},
    {"AI_Deactivate", "AI_Deactivate", kAnyCount, kAnyCount, &kActiveAI, Deactivate, &kDeactivateLines},
    {"AIDL_AddAI", "AIDL AddAI", 2, 2, nullptr, EntryAndPackage<&AIDrawingList::AddPackage>},
    {"AIDL_SwitchAI", "AIDL SwitchAI", 2, 2, nullptr, EntryAndPackage<&AIDrawingList::SwitchPackage>},
    {"AIDL_SetAIPalette", "AIDL SetAIPalette", 2, 2, nullptr, SetAIPalette},
    {"AIDL_EnableAI", "AIDL EnableAI", 1, 1, nullptr, OnEntry<&AIDrawingList::Enable>},
    {"AIDL_DisableAI", "AIDL DisableAI", 1, 1, nullptr, OnEntry<&AIDrawingList::Disable>},
    {"AIDL_RemoveAI", "AIDL RemoveAI", 1, 1, nullptr, OnEntry<&AIDrawingList::Remove>},
    {"AIDL_ClearAIList", "AIDL ClearAIList", kAnyCount, kAnyCount, &kActiveDrawingList, ClearAIList,
     &kNoActiveListLines},
    {"AIDL_SetBaseStateToActive", "AIDL_SetBaseStateToActive", kAnyCount, kAnyCount, &kActiveDrawingList,
     SetBaseStateToActive},
    {"AIDL_SetActiveStateList", "AIDL SetActiveStateList", 1, 1, nullptr, SetActiveStateList},
    {"AIDP_AllocateSpace", "AIDP AllocateSpace", 1, 1, &kActiveDrawingPackage, AllocateSpace},
    {"AIDP_SetAnimation", "AIDP SetAnimation", 2, 2, nullptr, SetAnimation},
    {"AIS_AddState", "AIS AddState", 6, 6, nullptr, AddState},
    {"AIVR_SyncPointer", "AIVR SyncPointer", 6, 6, nullptr, SyncRouter<AIValueRouter, kValueRouterLines>},
    {"AIVSR_SyncPointer", "AIVSR SyncPointer", 6, 6, nullptr,
     SyncRouter<AIValueScaleRouter, kValueScaleRouterLines>},
    {"AIVSR_SetScaler", "AIVSR SetScaler", 1, 1, &kScaleRouter, SetScaler},
    {"AIFP_FollowCoordinates", "AIFP FollowCoordinates", 6, 6, &kFollower, FollowCoordinates},
};

constexpr ScriptFunctionRow kTrailerRows[] = {
    {"AITP_SyncTargetPointers", "AITP SyncTargetPointers", 7, 7, &kTrailer, SyncTargetPointers, &kSilentLines},
};

constexpr const ScriptFunctionRow& kSetBaseStateToActiveRow = kRows[13];
static_assert(std::string_view(kSetBaseStateToActiveRow.luaName) == "AIDL_SetBaseStateToActive");

// AIDL_SetActiveStateList (state name): "Base" does what
// AIDL_SetBaseStateToActive does; any other name steps into that state.
int SetActiveStateList(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    if (name == "Base") return RunScriptRow(call.L, kSetBaseStateToActiveRow);
    AIManager::StateList* states = ActiveStateList();
    // These two lines spell the name with its underscore, unlike the row's.
    if (states == nullptr) return call.Line("AIDL_SetActiveStateList:  Failed, no Animation State is active\n");
    AnimationState* state = states->Find(name);
    if (state == nullptr) {
        return call.Linef("AIDL_SetActiveStateList:  Failed, no state by name %s in active state\n", name.c_str());
    }
    Manager()->SetActiveState(state);
    Manager()->SetActiveStateList(&state->GetChildren());
    return 0;
}

}  // namespace


ScriptRows AIScriptRows() { return kRows; }

ScriptRows AITrailingScriptRows() { return kTrailerRows; }
