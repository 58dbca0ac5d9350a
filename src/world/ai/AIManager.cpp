#include "world/ai/AIManager.h"

#include "core/EngineGlobals.h"
#include "resources/BitmapWrapper.h"
#include "world/ai/AIDrawingList.h"
#include "world/ai/AIPackages.h"
#include "world/ai/Animation.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::string_view kAnimationsList = "AnimationsList";
constexpr std::string_view kDrawingPackageList = "AIDrawingPackageList";
constexpr std::string_view kFloatingList = "FloatingAIPackageList";

// The class views of a held object, by its type code.
AIBasePackage* AsPackage(RootObject* object) noexcept {
    return object != nullptr && AIBasePackage::IsPackageType(object->GetType()) ? static_cast<AIBasePackage*>(object)
                                                                               : nullptr;
}
Animation* AsAnimation(RootObject* object) noexcept {
    return object != nullptr && object->GetType() == Animation::kTypeCode ? static_cast<Animation*>(object)
                                                                          : nullptr;
}
AIDrawingPackage* AsDrawingPackage(RootObject* object) noexcept {
    return object != nullptr && object->GetType() == AIDrawingPackage::kTypeCode
               ? static_cast<AIDrawingPackage*>(object)
               : nullptr;
}

}  // namespace

AIManager::AIManager(EngineGlobals& engine) : engine_(engine) {
    type = kTypeCode;
    PropertyManager::RegisterRouter(engine_, "AIManager", &RouteAIManager);
    PropertyManager::RegisterRouter(engine_, "ActiveAIDrawingList", &RouteActiveDrawingList);
}

AIManager::~AIManager() {
    // The objects' destructors report to the manager through the engine
    // record; from here on there is nothing left to tell.
    tearingDown_ = true;
    if (engine_.aiManager == this) engine_.aiManager = nullptr;
    animations_.Clear();
    drawingPackages_.Clear();
    floatingPackages_.Clear();
    DestroyHeld(held_);
    DestroyHeld(doomed_);
}

AIManager::ObjectList* AIManager::GetList(std::string_view listName) noexcept {
    if (listName == kAnimationsList) return &animations_;
    if (listName == kDrawingPackageList) return &drawingPackages_;
    if (listName == kFloatingList) return &floatingPackages_;
    return nullptr;
}

bool AIManager::IsListName(std::string_view listName) noexcept {
    return listName == kAnimationsList || listName == kDrawingPackageList || listName == kFloatingList;
}

bool AIManager::AdoptHeld(std::string_view listName, std::string_view name, Held held) {
    ObjectList* list = GetList(listName);
    if (list == nullptr) {
        held.destroy(held.self);
        return false;
    }
    held_.push_back(std::make_unique<Held>(held));
    list->Add(name, held_.back().get());
    return true;
}

Animation* AIManager::AddAnimation(std::string_view name, std::unique_ptr<Animation> animation) {
    return AddObject(kAnimationsList, name, std::move(animation));
}

AIDrawingPackage* AIManager::AddDrawingPackage(std::string_view name, std::unique_ptr<AIDrawingPackage> package) {
    return AddObject(kDrawingPackageList, name, std::move(package));
}

AIBasePackage* AIManager::AddFloatingPackage(std::string_view name, std::unique_ptr<AIBasePackage> package) {
    return AddObject(kFloatingList, name, std::move(package));
}

Animation* AIManager::GetAnimation(std::string_view name) const {
    return AsAnimation(ObjectOf(animations_.Find(name)));
}

AIDrawingPackage* AIManager::GetDrawingPackage(std::string_view name) const {
    return AsDrawingPackage(ObjectOf(drawingPackages_.Find(name)));
}

AIBasePackage* AIManager::GetFloatingPackage(std::string_view name) const {
    return AsPackage(ObjectOf(floatingPackages_.Find(name)));
}

void AIManager::RemoveObject(std::string_view listName, std::string_view name) {
    if (ObjectList* list = GetList(listName)) list->Remove(name);
}

bool AIManager::IsListed(const Held* held) const {
    for (const ObjectList* list : {&animations_, &drawingPackages_, &floatingPackages_}) {
        for (int32_t i = 0; i < list->Count(); ++i) {
            if (list->GetAt(i) == held) return true;
        }
    }
    return false;
}

void AIManager::RemoveValue(ObjectList& list, const Held* held) {
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        if (list.GetAt(i) == held) list.RemoveAt(i);
    }
}

void AIManager::ClearFloatingPackages() {
    // Every package in the floating list, and every package whose name was
    // taken out of the lists (only a running script could still reach it).
    // Objects of other classes filed in the floating list stay: the manager
    // never updates them, and drawing lists may draw them.
    HeldList victims;
    for (auto it = held_.begin(); it != held_.end();) {
        Held* held = it->get();
        const bool floating = AsPackage(held->object) != nullptr &&
                              (floatingPackages_.ContainsValue(held) || !IsListed(held));
        if (!floating) {
            ++it;
            continue;
        }
        victims.push_back(std::move(*it));
        it = held_.erase(it);
    }
    for (const std::unique_ptr<Held>& victim : victims) {
        RemoveValue(floatingPackages_, victim.get());
        Forget(victim->self);
    }
    if (updateDepth_ > 0) {
        for (std::unique_ptr<Held>& victim : victims) doomed_.push_back(std::move(victim));
        return;
    }
    DestroyHeld(victims);
}

void AIManager::DestroyHeld(HeldList& victims) {
    HeldList dying;
    dying.swap(victims);
    for (const std::unique_ptr<Held>& victim : dying) {
        if (victim->destroy != nullptr) victim->destroy(victim->self);
    }
}

void AIManager::UpdateFloatingPackages() {
    // A package's script may add, remove or clear packages: walk a copy of
    // the list and skip whatever is no longer in it by the time its turn
    // comes; the destruction of cleared packages waits for the walk's end.
    std::vector<const Held*> walk;
    walk.reserve(static_cast<std::size_t>(floatingPackages_.Count()));
    for (int32_t i = 0; i < floatingPackages_.Count(); ++i) walk.push_back(floatingPackages_.GetAt(i));
    ++updateDepth_;
    for (const Held* held : walk) {
        if (!floatingPackages_.ContainsValue(held)) continue;
        if (AIBasePackage* package = AsPackage(held->object)) package->Update();
    }
    --updateDepth_;
    if (updateDepth_ == 0) DestroyHeld(doomed_);
}

PropertyRef AIManager::GetPropertyAddress(const std::string& object, const std::string& property) {
    if (object == "Base") {
        // The property names an object; its code follows its class, whichever
        // list it was filed in, so that nobody reads it as another kind.
        for (const ObjectList* list : {&floatingPackages_, &animations_, &drawingPackages_}) {
            RootObject* found = ObjectOf(list->Find(property));
            if (AIBasePackage* package = AsPackage(found)) return PropertyRef::Make(PropertyType::AIPackage, package);
            if (Animation* animation = AsAnimation(found)) return PropertyRef::Make(PropertyType::Animation, animation);
            if (AIDrawingPackage* package = AsDrawingPackage(found)) {
                return PropertyRef::Make(PropertyType::AIDrawingPackage, package);
            }
        }
        std::fprintf(stderr, "AIManager GetPropertyAddress:  Failed, no property %s in Base\n", property.c_str());
        return {};
    }
    if (AIBasePackage* package = GetFloatingPackage(object)) return package->GetPropertyAddress(property);
    if (GetDrawingPackage(object) != nullptr) {
        SetRoutedType(PropertyType::None);
        return {};
    }
    std::fprintf(stderr, "AIManager GetPropertyAddress:  Failed, no object %s in Manager's Lists\n", object.c_str());
    SetRoutedType(PropertyType::None);
    return {};
}

void AIManager::SetRoutedType(int32_t code) const {
    if (PropertyManager* properties = engine_.propertyManager) properties->SetType(code);
}

AIManager::StateList* AIManager::SearchForAnimationStateList(const std::string& name) {
    if (activeDrawingList_ == nullptr) {
        std::fprintf(stderr, "AIM SearchForAnimationStateList:  Failed, no Active Drawing List was set\n");
        return nullptr;
    }
    if (name == "Base") {
        activeState_ = nullptr;
        return &activeDrawingList_->GetStateLists();
    }
    AnimationState* state = activeStateList_ != nullptr ? activeStateList_->Find(name) : nullptr;
    if (state == nullptr) return nullptr;
    activeState_ = state;
    return &state->GetChildren();
}

void AIManager::Forget(const void* object) noexcept {
    if (tearingDown_ || object == nullptr) return;
    if (activeAIObject_ == object) activeAIObject_ = nullptr;
    if (activeDrawingList_ == object) activeDrawingList_ = nullptr;
    if (activeDrawingPackage_ == object) activeDrawingPackage_ = nullptr;
    if (activeAnimation_ == object) activeAnimation_ = nullptr;
    if (activeState_ == object) activeState_ = nullptr;
    if (activeStateList_ == object) activeStateList_ = nullptr;
    // An object destroyed elsewhere (DeletePointer) leaves the lists, the
    // manager's ownership, and any drawing package slot that showed it.
    const auto found = std::find_if(held_.begin(), held_.end(),
                                    [object](const std::unique_ptr<Held>& h) { return h->self == object; });
    if (found == held_.end()) return;
    std::unique_ptr<Held> held = std::move(*found);
    held_.erase(found);
    for (ObjectList* list : {&animations_, &drawingPackages_, &floatingPackages_}) RemoveValue(*list, held.get());
    if (const Animation* animation = AsAnimation(held->object)) {
        for (const std::unique_ptr<Held>& h : held_) {
            if (AIDrawingPackage* package = AsDrawingPackage(h->object)) package->ForgetAnimation(animation);
        }
    }
    // The object is on its way out already; an update walk may still hold
    // the record, so the record outlives the walk.
    held->destroy = nullptr;
    if (updateDepth_ > 0) doomed_.push_back(std::move(held));
}

// --- DeletePointer -----------------------------------------------------------------

namespace {

void ReportUnknownPointer(int32_t type) {
    std::fprintf(stderr, "DeletePointer:  Failed, could not find a pointer of type %i\n", type);
}

// Whether an object of its own code may be destroyed as the class of the
// given code.
bool CodeFits(const RootObject& object, int32_t type) {
    switch (type) {
        case 1000: case 1100: case 1103: case 1300: case 1301: case 1302: case 1400:
            return AIBasePackage::IsPackageType(object.GetType());
        case 200: case 1200: case 1201: case 1202: case 1203:
            return object.GetType() == static_cast<uint32_t>(type);
        default:
            return false;
    }
}

}  // namespace

void DeletePointer(RootObject* object, int32_t type) {
    if (object == nullptr) return;
    if (!CodeFits(*object, type)) {
        ReportUnknownPointer(type);
        return;
    }
    switch (type) {
        case 200: {
            auto* manager = static_cast<AIManager*>(object);
            // The manager's record may own it: then it destroys it (the
            // destructor clears the record's field); otherwise the caller
            // owned it.
            if (!manager->engine_.Destroy(manager)) delete manager;
            return;
        }
        case 1200: delete static_cast<AIDrawingList*>(object); return;
        case 1201: delete static_cast<AIDrawingPackage*>(object); return;
        case 1202: delete static_cast<Animation*>(object); return;
        case 1203: delete static_cast<AnimationState*>(object); return;
        default: delete static_cast<AIBasePackage*>(object); return;
    }
}

void DeletePointer(BitmapWrapper* bitmap, int32_t type) {
    if (bitmap == nullptr) return;
    if (type != 10) {
        ReportUnknownPointer(type);
        return;
    }
    delete bitmap;
}

PropertyRef RouteAIManager(EngineGlobals& g, const std::string& item, const std::string& property) {
    AIManager* manager = g.aiManager;
    return manager != nullptr ? manager->GetPropertyAddress(item, property) : PropertyRef{};
}

PropertyRef RouteActiveDrawingList(EngineGlobals& g, const std::string& item, const std::string& property) {
    const AIDrawingList* list = g.aiManager != nullptr ? g.aiManager->GetActiveDrawingList() : nullptr;
    if (list == nullptr) {
        std::fprintf(stderr, "Routing Function:  Failed, no Active Drawing List set\n");
        return {};
    }
    return list->GetPropertyAddress(item, property);
}
