/*
 * Implements the package classes: a base that unregisters itself from the AI manager when
 * destroyed and offers shared helpers for linking and setting a character's movement state, plus
 * four behaviours that act on each Update call. The auto-script package makes itself the manager's
 * active AI object and runs its stored script through the Lua manager. The value routers copy one
 * int field into another, optionally scaled. The frame setter writes forced values into a frame
 * field and a direction field. Each Update does nothing while the addresses or name it needs are
 * unset, so it is harmless before linking.
 */
#include "world/ai/AIPackages.h"

#include "core/NumberConversion.h"

#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "world/ai/AIManager.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

// --- AIBasePackage ----------------------------------------------------------------

AIBasePackage::AIBasePackage(EngineGlobals& engine) noexcept : engine_(engine) { type = kTypeCode; }

AIBasePackage::~AIBasePackage() {
    // The manager is told only while the engine still has one; if the manager was torn down first
    // there is nothing to clear.
    if (AIManager* manager = engine_.aiManager) manager->Forget(this);
}

PropertyRef AIBasePackage::GetPropertyAddress(const std::string& name) {
    const PropertyRef ref = ResolveProperty(name);
    // A miss also resets the property manager's current type to None, so a caller reading that
    // type afterwards never sees the type left by an earlier lookup.
    if (!ref.Found()) {
        if (PropertyManager* properties = engine_.propertyManager) {
            properties->SetType(PropertyType::None);
        }
        return {};
    }
    return ref;
}

void AIBasePackage::LinkStateProperties(PackedAddressList& addresses, const SubjectRouting& route) {
    static const std::array<const char*, 7> kNames = {"St|Stationary", "St|Walking", "St|Trotting", "St|Running",
                                                      "Dimensions",    "AnimDirection", "AnimTimer"};
    // There is one slot per name in this fixed order, so builders and SyncPointers readers agree
    // on positions; with no routing function each slot still gets a null, keeping later slots at
    // their index.
    for (const char* name : kNames) addresses.Append(route ? route(name).address : nullptr);
}

void AIBasePackage::SetMovementState(const MovementState& state, std::string_view name) noexcept {
    // All four flags are cleared first, so at most one ends up true; a null pointer is skipped.
    for (bool* flag : {state.stationary, state.walking, state.trotting, state.running}) {
        if (flag != nullptr) *flag = false;
    }
    bool* chosen = nullptr;
    if (name == "Standing") {
        chosen = state.stationary;
        // Only Standing rewinds the timer; the other states keep the current animation time.
        if (state.timer != nullptr) *state.timer = 0;
    } else if (name == "Walking") {
        chosen = state.walking;
    } else if (name == "Trotting") {
        chosen = state.trotting;
    } else if (name == "Running") {
        chosen = state.running;
    }
    // An unknown name, or a known name whose flag is null, leaves all four cleared.
    if (chosen != nullptr) *chosen = true;
}

bool AIBasePackage::IsPackageType(uint32_t code) noexcept {
    switch (code) {
        // These include the kTypeCode values of the package classes here (1000, 1300, 1301, 1302,
        // 1400); a new package class needs its code added to this list.
        case 1000: case 1100: case 1103: case 1104: case 1150:
        case 1300: case 1301: case 1302: case 1400:
            return true;
        default:
            return false;
    }
}

// --- AIAutoScriptPackage -------------------------------------------------------------

AIAutoScriptPackage::AIAutoScriptPackage(EngineGlobals& engine) noexcept : AIBasePackage(engine) {
    type = kTypeCode;
}

void AIAutoScriptPackage::SetScript(std::string_view name, int32_t code) {
    // Replaces any earlier script; the name is copied, so the caller's view need not outlive the
    // call.
    scriptName_ = std::string(name);
    scriptCode_ = code;
}

void AIAutoScriptPackage::Update() {
    // With no script set, the package neither becomes active nor runs anything.
    if (!scriptName_) return;
    // The script finds the package that runs it as the active AI object.
    if (engine_.aiManager != nullptr) engine_.aiManager->SetActiveAIObject(this);
    // The active object is set even when there is no Lua manager to run the script.
    if (engine_.luaManager == nullptr) return;
    // A copy: the script may give the package another script while it runs.
    const std::string script = *scriptName_;
    engine_.luaManager->ExecuteScript(script, scriptCode_);
}

// --- AIValueRouter and AIValueScaleRouter ---------------------------------------------

AIValueRouter::AIValueRouter(EngineGlobals& engine) noexcept : AIBasePackage(engine) { type = kTypeCode; }

void AIValueRouter::SetPointers(KeptField<int32_t> source, KeptField<int32_t> destination) {
    // The pair is stored whatever the warnings say, replacing any earlier pair, so a null address
    // only makes Update skip the copy.
    if (source.Get() == nullptr) std::fprintf(stderr, "AIVR:  Warning, Source pointer is NULL\n");
    if (destination.Get() == nullptr) std::fprintf(stderr, "AIVR:  Warning, Destination pointer is NULL\n");
    source_ = source;
    destination_ = destination;
}

void AIValueRouter::Update() {
    // Both fields are read afresh on every tick rather than cached.
    const int32_t* source = source_.Get();
    int32_t* destination = destination_.Get();
    if (source != nullptr && destination != nullptr) *destination = *source;
}

AIValueScaleRouter::AIValueScaleRouter(EngineGlobals& engine) noexcept : AIValueRouter(engine) {
    type = kTypeCode;
}

void AIValueScaleRouter::Update() {
    const int32_t* source = source_.Get();
    int32_t* destination = destination_.Get();
    // Worked example: source 7 with scaler 1.5f gives 10.5, truncated toward zero to 10; source -7
    // gives -10.
    if (source == nullptr || destination == nullptr) return;
    // Multiplied in single precision, as an int times a float scaler is.
    const double scaled = std::trunc(static_cast<double>(static_cast<float>(*source) * scaler_));
    // A scaler from a script may push the value past the int range (or make
    // it NaN); the field then takes the nearest value it can hold.
    *destination = ClampToInt(scaled);
}

// --- AIFrameSetter ---------------------------------------------------------------------

AIFrameSetter::AIFrameSetter(EngineGlobals& engine) noexcept : AIBasePackage(engine) { type = kTypeCode; }

void AIFrameSetter::SetPointers(int32_t* frame, int32_t* direction) noexcept {
    // The addresses are stored unchecked; a null one disables that half of Update.
    frame_ = frame;
    direction_ = direction;
}

void AIFrameSetter::SetFrame(int32_t frame, int32_t direction) noexcept {
    forcedFrame_ = frame;
    forcedDirection_ = direction;
}

void AIFrameSetter::Update() {
    // Because -1 is the leave-alone value, a frame or direction of -1 cannot itself be forced; the
    // two fields are handled independently.
    if (forcedFrame_ != -1 && frame_ != nullptr) *frame_ = forcedFrame_;
    if (forcedDirection_ != -1 && direction_ != nullptr) *direction_ = forcedDirection_;
}
