// Script functions of the AI families: "AIM_" (the manager's lists and active
// objects), "AI_" (the active AI object), "AIDL_" (the active drawing list and
// its state trees), "AIDP_" (the active drawing package), "AIS_AddState",
// "AIVR_" and "AIVSR_" (the routers) and "AIFP_FollowCoordinates"; and
// "AITP_SyncTargetPointers", which the script-function registration adds.
//
// Each one acts on one of the manager's active objects and checks its class
// before use: a script that sets the wrong kind of object active gets a
// "not set" line instead of a write into the wrong object.

#include "core/EngineGlobals.h"
#include "core/PropertyManager.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "world/ai/AIDrawingList.h"
#include "world/ai/AIManager.h"
#include "world/ai/AIMovementPackages.h"
#include "world/ai/AIPackages.h"
#include "world/ai/Animation.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

AIManager* Manager() { return EngineGlobals::Instance()->aiManager; }

// The manager, or null with the function's line.
AIManager* ManagerOr(const char* failLine) { return RequireManager(Manager(), failLine); }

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

// The active AI object when it is of exactly that class.
template <class T>
T* ActiveAIAs() {
    AIBasePackage* package = ActiveAI();
    return package != nullptr && package->GetType() == T::kTypeCode ? static_cast<T*>(package) : nullptr;
}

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

int AIM_SetActiveAIObject(lua_State* L) {
    constexpr const char* kFail = "AIM SetActiveAIObject:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(4)) return ScriptFail(kFail);
    const std::string kind(args.Text(1));
    const RouteTexts texts = ReadRoute(args, 2);
    if (args.Failed()) return ScriptFail(kFail);
    AIManager* manager = ManagerOr(kFail);
    if (manager == nullptr) return 0;
    const PropertyRef ref = Route(texts);
    for (const ActiveKind& candidate : kActiveKinds) {
        if (kind != candidate.name) continue;
        // Nothing found clears the active object of that kind (the routing
        // said why); a field of another kind is refused and changes nothing.
        if (ref.Found() && ref.type != candidate.code) {
            std::fprintf(stderr, "AIM SetActiveAIObject:  Failed, the property was not a %s\n", kind.c_str());
            return 0;
        }
        SetActiveOfKind(*manager, candidate.code, ref);
        return 0;
    }
    std::fprintf(stderr, "AIM SetActiveAIObject:  Failed, could not discern type %s\n", kind.c_str());
    return 0;
}

// Makes the object of a type name, files it and makes it active. The list
// and the type are known to be valid here.
void CreateNamedObject(AIManager& manager, const std::string& name, const std::string& list,
                       const std::string& objectType, const std::string& script, int32_t code) {
    if (objectType == "AIValueRouter") {
        manager.SetActiveAIObject(manager.AddObject(list, name, std::make_unique<AIValueRouter>()));
    } else if (objectType == "AIValueScaleRouter") {
        manager.SetActiveAIObject(manager.AddObject(list, name, std::make_unique<AIValueScaleRouter>()));
    } else if (objectType == "AIAutoScript") {
        auto package = std::make_unique<AIAutoScriptPackage>();
        package->SetScript(script, code);
        manager.SetActiveAIObject(manager.AddObject(list, name, std::move(package)));
    } else if (objectType == "AIDrawingPackage") {
        manager.SetActiveDrawingPackage(manager.AddObject(list, name, std::make_unique<AIDrawingPackage>()));
    } else if (objectType == "Animation") {
        manager.SetActiveAnimation(manager.AddObject(list, name, std::make_unique<Animation>()));
    }
}

bool IsCreatableType(const std::string& objectType) {
    return objectType == "AIValueRouter" || objectType == "AIValueScaleRouter" || objectType == "AIAutoScript" ||
           objectType == "AIDrawingPackage" || objectType == "Animation";
}

int AIM_CreateObject(lua_State* L) {
    constexpr const char* kFail = "AIM CreateObject:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    // Everything is checked before anything is made, so a bad call leaves
    // neither an unfiled object nor a stale active pointer behind.
    if (!args.AtLeast(3)) return ScriptFail(kFail);
    const std::string name(args.Text(1));
    const std::string list(args.Text(2));
    const std::string objectType(args.Text(3));
    if (args.Failed()) return ScriptFail(kFail);
    if (!AIManager::IsListName(list)) return ScriptFail("AIM_CreateObject: Invalid SubList specifier\n");
    if (!IsCreatableType(objectType)) {
        std::fprintf(stderr, "AIM CreateObject:  Failed, invalid object specifier %s\n", objectType.c_str());
        return 0;
    }
    std::string script;
    int32_t code = 0;
    if (objectType == "AIAutoScript") {
        if (!args.AtLeast(5)) return ScriptFail(kFail);
        script = std::string(args.Text(4));
        code = args.Int(5);
        if (args.Failed()) return ScriptFail(kFail);
    }
    AIManager* manager = ManagerOr(kFail);
    if (manager == nullptr) return 0;
    CreateNamedObject(*manager, name, list, objectType, script, code);
    return 0;
}

int AIM_DeleteObject(lua_State* L) {
    constexpr const char* kFail = "AIM DeleteObject:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(kFail);
    const std::string list(args.Text(1));
    const std::string name(args.Text(2));
    if (args.Failed()) return ScriptFail(kFail);
    AIManager* manager = ManagerOr(kFail);
    if (manager == nullptr) return 0;
    manager->RemoveObject(list, name);
    return 0;
}

// --- AI_ ------------------------------------------------------------------------

int AI_GetType(lua_State* L) {
    const AIBasePackage* package = ActiveAI();
    if (package == nullptr) return ScriptFail("AI_GetType:  Active AI was not set.\n");
    lua_pushnumber(L, static_cast<lua_Number>(package->GetType()));
    return 1;
}

int AI_Activate(lua_State*) {
    AIBasePackage* package = ActiveAI();
    if (package == nullptr) return ScriptFail("AI_Activate: Active AI was not set\n");
    package->Activate();
    return 0;
}

int AI_Deactivate(lua_State*) {
    AIBasePackage* package = ActiveAI();
    if (package == nullptr) return ScriptFail("AI_Deactivate: Active AI was not set\n");
    package->Deactivate();
    return 0;
}

// --- AIDL_ ----------------------------------------------------------------------

constexpr const char* kNoActiveList = "Active Drawing List was not set\n";

// AIDL_AddAI and AIDL_SwitchAI: (entry name, package name).
int EntryAndPackage(lua_State* L, const char* failLine, bool switching) {
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(failLine);
    const std::string entry(args.Text(1));
    const std::string packageName(args.Text(2));
    if (args.Failed()) return ScriptFail(failLine);
    AIDrawingList* list = ActiveDrawingList();
    if (list == nullptr) return ScriptFail(kNoActiveList);
    AIDrawingPackage* package = Manager()->GetDrawingPackage(packageName);
    if (package == nullptr) {
        std::fprintf(stderr, "Failed to find package %s\n", packageName.c_str());
        return 0;
    }
    if (switching) {
        list->SwitchPackage(entry, package);
    } else {
        list->AddPackage(entry, package);
    }
    return 0;
}

int AIDL_AddAI(lua_State* L) { return EntryAndPackage(L, "AIDL AddAI:  Failed, invalid argument list\n", false); }

int AIDL_SwitchAI(lua_State* L) {
    return EntryAndPackage(L, "AIDL SwitchAI:  Failed, invalid argument list\n", true);
}

int AIDL_SetAIPalette(lua_State* L) {
    constexpr const char* kFail = "AIDL SetAIPalette:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(kFail);
    const std::string entry(args.Text(1));
    if (args.Failed()) return ScriptFail(kFail);
    AIDrawingList* list = ActiveDrawingList();
    if (list == nullptr) return ScriptFail(kNoActiveList);
    list->SetPalette(entry, args.Int(2));
    return 0;
}

// AIDL_EnableAI, AIDL_DisableAI and AIDL_RemoveAI: (entry name).
template <void (AIDrawingList::*Action)(std::string_view)>
int OnEntry(lua_State* L, const char* failLine) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(failLine);
    const std::string entry(args.Text(1));
    if (args.Failed()) return ScriptFail(failLine);
    AIDrawingList* list = ActiveDrawingList();
    if (list == nullptr) return ScriptFail(kNoActiveList);
    (list->*Action)(entry);
    return 0;
}

int AIDL_EnableAI(lua_State* L) {
    return OnEntry<&AIDrawingList::Enable>(L, "AIDL EnableAI:  Failed, invalid argument list\n");
}

int AIDL_DisableAI(lua_State* L) {
    return OnEntry<&AIDrawingList::Disable>(L, "AIDL DisableAI:  Failed, invalid argument list\n");
}

int AIDL_RemoveAI(lua_State* L) {
    return OnEntry<&AIDrawingList::Remove>(L, "AIDL RemoveAI:  Failed, invalid argument list\n");
}

int AIDL_ClearAIList(lua_State*) {
    AIDrawingList* list = ActiveDrawingList();
    if (list == nullptr) return ScriptFail(kNoActiveList);
    list->Clear();
    return 0;
}

void SetBaseStateToActive() {
    AIDrawingList* list = ActiveDrawingList();
    if (list == nullptr) {
        std::fprintf(stderr, "AIDL_SetBaseStateToActive:  Failed, Active Drawing List was not set\n");
        return;
    }
    Manager()->SetActiveState(nullptr);
    Manager()->SetActiveStateList(&list->GetStateLists());
}

int AIDL_SetBaseStateToActive(lua_State*) {
    SetBaseStateToActive();
    return 0;
}

int AIDL_SetActiveStateList(lua_State* L) {
    constexpr const char* kFail = "AIDL SetActiveStateList:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kFail);
    const std::string name(args.Text(1));
    if (args.Failed()) return ScriptFail(kFail);
    if (name == "Base") {
        SetBaseStateToActive();
        return 0;
    }
    AIManager* manager = Manager();
    AIManager::StateList* states = manager != nullptr ? manager->GetActiveStateList() : nullptr;
    if (states == nullptr) return ScriptFail("AIDL_SetActiveStateList:  Failed, no Animation State is active\n");
    AnimationState* state = states->Find(name);
    if (state == nullptr) {
        std::fprintf(stderr, "AIDL_SetActiveStateList:  Failed, no state by name %s in active state\n", name.c_str());
        return 0;
    }
    manager->SetActiveState(state);
    manager->SetActiveStateList(&state->GetChildren());
    return 0;
}

// --- AIDP_ ----------------------------------------------------------------------

int AIDP_AllocateSpace(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail("AIDP AllocateSpace:  Failed, invalid argument list\n");
    AIDrawingPackage* package = ActiveDrawingPackage();
    if (package == nullptr) return ScriptFail("AIDP AllocateSpace:  Failed, Active Package not set\n");
    package->AllocateSpace(args.Int(1));
    return 0;
}

int AIDP_SetAnimation(lua_State* L) {
    constexpr const char* kFail = "AIDP SetAnimation:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(kFail);
    const std::string name(args.Text(2));
    if (args.Failed()) return ScriptFail(kFail);
    AIDrawingPackage* package = ActiveDrawingPackage();
    if (package == nullptr) return 0;
    package->SetAnimation(args.Int(1), name);
    return 0;
}

// --- AIS_ -----------------------------------------------------------------------

int AIS_AddState(lua_State* L) {
    constexpr const char* kFail = "AIS AddState:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(6)) return ScriptFail(kFail);
    const std::string name(args.Text(1));
    const RouteTexts texts = ReadRoute(args, 3);
    if (args.Failed()) return ScriptFail(kFail);
    AIManager* manager = Manager();
    AIManager::StateList* states = manager != nullptr ? manager->GetActiveStateList() : nullptr;
    if (states == nullptr) return ScriptFail("AID AddState: Failed, no Active State List set\n");
    const uint8_t compare = args.Number(6) != 0.0 ? 1 : 0;
    states->Add(name, std::make_unique<AnimationState>(args.Int(2), texts.list, texts.item, texts.property, compare));
    lua_pushnumber(L, 1.0);
    return 1;
}

// --- AIVR_ and AIVSR_ -------------------------------------------------------------

struct RouterLines {
    const char* invalid;
    const char* notRouter;
    const char* sourceNotInt;
    const char* destinationNotInt;
};

template <class Router>
int SyncRouter(lua_State* L, const RouterLines& lines) {
    ScriptArgs args(L);
    if (!args.Exactly(6)) return ScriptFail(lines.invalid);
    const RouteTexts source = ReadRoute(args, 1);
    const RouteTexts destination = ReadRoute(args, 4);
    if (args.Failed()) return ScriptFail(lines.invalid);
    Router* router = ActiveAIAs<Router>();
    if (router == nullptr) return ScriptFail(lines.notRouter);
    int32_t* from = Route(source).template As<int32_t>(PropertyType::Int);
    if (from == nullptr) return ScriptFail(lines.sourceNotInt);
    int32_t* to = Route(destination).template As<int32_t>(PropertyType::Int);
    if (to == nullptr) return ScriptFail(lines.destinationNotInt);
    router->SetPointers(from, to);
    lua_pushnumber(L, 1.0);
    return 1;
}

int AIVR_SyncPointer(lua_State* L) {
    static constexpr RouterLines kLines = {
        "AIVR SyncPointer:  Failed, invalid argument list\n",
        "AIVR_SyncPointer: Active AI was not set, or not a Value Router.\n",
        "AIVR_SyncPointer: Source was not an integer.\n",
        "AIVR_SyncPointer: Destination was not an integer.\n",
    };
    return SyncRouter<AIValueRouter>(L, kLines);
}

int AIVSR_SyncPointer(lua_State* L) {
    static constexpr RouterLines kLines = {
        "AIVSR SyncPointer:  Failed, invalid argument list\n",
        "AIVSR_SyncPointer: Active AI was not set, or not a Value Scale Router.\n",
        "AIVSR_SyncPointer: Source was not an integer.\n",
        "AIVSR_SyncPointer: Destination was not an integer.\n",
    };
    return SyncRouter<AIValueScaleRouter>(L, kLines);
}

int AIVSR_SetScaler(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail("AIVSR SetScaler:  Failed, invalid argument list\n");
    AIValueScaleRouter* router = ActiveAIAs<AIValueScaleRouter>();
    if (router == nullptr) return 0;
    router->SetScaler(args.Float(1));
    lua_pushnumber(L, 1.0);
    return 1;
}

// --- AIFP_ ----------------------------------------------------------------------

constexpr uint32_t kFollowingPackageType = 1103;

int AIFP_FollowCoordinates(lua_State* L) {
    constexpr const char* kFail = "AIFP FollowCoordinates:  Failed, invalid argument list\n";
    const AIBasePackage* package = ActiveAI();
    if (package == nullptr) return ScriptFail("AIFP FollowCoordinates:  Failed, ActiveAI was not set\n");
    if (package->GetType() != kFollowingPackageType) {
        return ScriptFail("AIFP FollowCoordinates:  Failed, ActiveAI was the wrong type\n");
    }
    ScriptArgs args(L);
    if (!args.Exactly(6)) return ScriptFail(kFail);
    const RouteTexts xTexts = ReadRoute(args, 1);
    const RouteTexts yTexts = ReadRoute(args, 4);
    if (args.Failed()) return ScriptFail(kFail);
    const PropertyRef x = Route(xTexts);
    const PropertyRef y = Route(yTexts);
    // The package reads both as doubles: anything else is no target.
    const double* targetX = x.As<double>(PropertyType::Double);
    const double* targetY = y.As<double>(PropertyType::Double);
    if (targetX == nullptr || targetY == nullptr) {
        std::fprintf(stderr, "AIFP FollowCoordinates:  Failed, one of the targets was invalid\n");
        std::fprintf(stderr, "Dump: %p %p\n", x.address, y.address);
        return 0;
    }
    // The type was checked above; the package may have been replaced by a
    // script run during the routing, so it is asked for again.
    if (AIFollowingPackage* following = ActiveAIAs<AIFollowingPackage>()) following->SetTarget(targetX, targetY);
    return 0;
}

// --- AITP_ ----------------------------------------------------------------------

constexpr uint32_t kTrailingPackageType = 1104;

int AITP_SyncTargetPointers(lua_State* L) {
    // Every failure here is silent.
    ScriptArgs args(L);
    if (!args.Exactly(7)) return 0;
    const AIBasePackage* package = ActiveAI();
    if (package == nullptr || package->GetType() != kTrailingPackageType) return 0;
    const std::string list(args.Text(1));
    const std::string item(args.Text(2));
    std::array<std::string, 5> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = std::string(args.Text(3 + static_cast<int>(i)));
    if (args.Failed()) return 0;
    // Only fields of the types the package reads are taken: the coordinate
    // record is required; a state that does not route is skipped (reads as
    // clear), but one of another type refuses the whole call.
    const PropertyRef coordinates = Route(list, item, names[0]);
    const auto* record = coordinates.As<CoordinateRecord>(PropertyType::Coordinates);
    if (record == nullptr) return 0;
    std::array<const bool*, 3> states{};
    for (size_t i = 0; i < states.size(); ++i) {
        const PropertyRef state = Route(list, item, names[i + 1]);
        if (state.Found() && state.type != PropertyType::Bool) return 0;
        states[i] = state.As<bool>(PropertyType::Bool);
    }
    const PropertyRef direction = Route(list, item, names[4]);
    if (direction.Found() && direction.type != PropertyType::Int) return 0;
    if (AITrailingPackage* trailing = ActiveAIAs<AITrailingPackage>()) {
        trailing->SetTargetPointers(record, states[0], states[1], states[2], direction.As<int32_t>(PropertyType::Int));
    }
    return 0;
}

}  // namespace

void AIManager::RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "AIM_SetActiveAIObject", AIM_SetActiveAIObject);
    RegisterScriptFunction(state, "AIM_CreateObject", AIM_CreateObject);
    RegisterScriptFunction(state, "AIM_DeleteObject", AIM_DeleteObject);
    RegisterScriptFunction(state, "AI_GetType", AI_GetType);
    RegisterScriptFunction(state, "AI_Activate", AI_Activate);
    RegisterScriptFunction(state, "AI_Deactivate", AI_Deactivate);
    RegisterScriptFunction(state, "AIDL_AddAI", AIDL_AddAI);
    RegisterScriptFunction(state, "AIDL_SwitchAI", AIDL_SwitchAI);
    RegisterScriptFunction(state, "AIDL_SetAIPalette", AIDL_SetAIPalette);
    RegisterScriptFunction(state, "AIDL_EnableAI", AIDL_EnableAI);
    RegisterScriptFunction(state, "AIDL_DisableAI", AIDL_DisableAI);
    RegisterScriptFunction(state, "AIDL_RemoveAI", AIDL_RemoveAI);
    RegisterScriptFunction(state, "AIDL_ClearAIList", AIDL_ClearAIList);
    RegisterScriptFunction(state, "AIDL_SetBaseStateToActive", AIDL_SetBaseStateToActive);
    RegisterScriptFunction(state, "AIDL_SetActiveStateList", AIDL_SetActiveStateList);
    RegisterScriptFunction(state, "AIDP_AllocateSpace", AIDP_AllocateSpace);
    RegisterScriptFunction(state, "AIDP_SetAnimation", AIDP_SetAnimation);
    RegisterScriptFunction(state, "AIS_AddState", AIS_AddState);
    RegisterScriptFunction(state, "AIVR_SyncPointer", AIVR_SyncPointer);
    RegisterScriptFunction(state, "AIVSR_SyncPointer", AIVSR_SyncPointer);
    RegisterScriptFunction(state, "AIVSR_SetScaler", AIVSR_SetScaler);
    RegisterScriptFunction(state, "AIFP_FollowCoordinates", AIFP_FollowCoordinates);
}

void AITP_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "AITP_SyncTargetPointers", AITP_SyncTargetPointers);
}
