/*
 * Keeps the named-entity registry. Every registered entity goes into the all-entities list and the
 * sub list at the index of its list name in kSubListNames. The manager deletes entities through
 * Dispose, Clear and RemoveDead. While walkDepth_ is above zero, each list removal only empties a
 * slot and each deletion is parked. FinishWalk, at the end of the outermost walk, compacts the
 * lists, deletes what was parked, removes dead world objects and runs the queued tasks.
 */
#include "world/entities/EntityManager.h"

#include "resources/DrawingState.h"
#include "world/entities/EntityHooks.h"
#include "world/entities/EntityTypes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <utility>

// ---- EntityList -------------------------------------------------------------

void EntityList::Add(std::string_view name, RootEntity* entity) {
    entries_.push_back(Entry{std::string(name), entity});
    ++count_;
}

RootEntity* EntityList::Find(std::string_view name) const {
    for (const Entry& entry : entries_) {
        // Emptied slots hold null and a cleared name, so they never match, not even a lookup of
        // the empty name.
        if (entry.entity != nullptr && entry.name == name) return entry.entity;
    }
    return nullptr;
}

RootEntity* EntityList::Remove(std::string_view name, bool walking) {
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        RootEntity* entity = entries_[slot].entity;
        if (entity != nullptr && entries_[slot].name == name) {
            TakeOut(slot, walking);
            return entity;
        }
    }
    return nullptr;
}

// Goes from the last slot down, so an erase shifts only slots already checked. Every entry holding
// the pointer goes, whatever its name.
bool EntityList::RemoveEntity(const RootEntity* entity, bool walking) {
    bool found = false;
    for (std::size_t slot = entries_.size(); slot-- > 0;) {
        if (entries_[slot].entity == entity) {
            TakeOut(slot, walking);
            found = true;
        }
    }
    return found;
}

// count_ drops either way, so Count reports live entities while Slots still counts emptied ones.
// E.g. with three entries and the middle one removed during a walk, Count is 2 and Slots is 3. A
// walker at slot 1 moves on to the third entry, which an erase would have shifted under it.
void EntityList::TakeOut(std::size_t slot, bool walking) {
    --count_;
    if (walking) {
        // A walk holds slot numbers: keep the slot, empty it.
        entries_[slot].entity = nullptr;
        entries_[slot].name.clear();
        holes_ = true;
    } else {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(slot));
    }
}

void EntityList::Clear(bool walking) {
    if (walking) {
        for (Entry& entry : entries_) {
            entry.entity = nullptr;
            entry.name.clear();
        }
        holes_ = !entries_.empty();
    } else {
        entries_.clear();
        holes_ = false;
    }
    count_ = 0;
}

void EntityList::Compact() {
    if (!holes_) return;
    std::erase_if(entries_, [](const Entry& entry) { return entry.entity == nullptr; });
    holes_ = false;
}

// ---- EntityManager ----------------------------------------------------------

EntityManager::EntityManager(EngineGlobals& engine)
    : engine_(engine),
      npcTypes_(BuiltInEntityTypes(EntityKind::NPC)), objectTypes_(BuiltInEntityTypes(EntityKind::Object)) {}

EntityManager::~EntityManager() {
    Clear();
    removedDuringWalk_.clear();
}

EntityList* EntityManager::FindSubList(std::string_view list) {
    // The index found here is also the index into subLists_, which is sized from kSubListNames, so
    // the two must stay in the same order.
    for (std::size_t i = 0; i < kSubListNames.size(); ++i) {
        if (kSubListNames[i] == list) return &subLists_[i];
    }
    return nullptr;
}

const EntityList* EntityManager::FindSubList(std::string_view list) const {
    return const_cast<EntityManager*>(this)->FindSubList(list);
}

RootEntity* EntityManager::GetEntity(std::string_view name) const {
    // Checked before any list, so a registered entity named "Pemberl" is never returned.
    if (name == kPlayerName) return PlayerEntity(engine_);
    return all_.Find(name);
}

RootEntity* EntityManager::GetEntity(std::string_view list, std::string_view name) const {
    if (name == kPlayerName) return PlayerEntity(engine_);
    const EntityList* subList = FindSubList(list);
    if (subList == nullptr) {
        const std::string listName(list);
        std::fprintf(stderr, "EntityManager::GetEntity(L, N) Warning, could not find list %s\n", listName.c_str());
        return nullptr;
    }
    return subList->Find(name);
}

// No null check, because "NPC" and "Object" are entries of kSubListNames; renaming them there
// would break these lookups.
RootEntity* EntityManager::GetNPC(std::string_view name) const { return FindSubList("NPC")->Find(name); }

RootEntity* EntityManager::GetObject(std::string_view name) const { return FindSubList("Object")->Find(name); }

void EntityManager::RegisterPointer(std::string_view list, std::string_view name, RootEntity* entity) {
    if (entity == nullptr) return;
    EntityList* subList = FindSubList(list);
    if (subList != nullptr) {
        subList->Add(name, entity);
    } else {
        const std::string listName(list);
        std::fprintf(stderr, "EntityManager::RegisterPointer:  Failed, sub list %s not found\n", listName.c_str());
    }
    // Every entity registered here is in all_, which Clear, RemoveDead, Holds and UpdateAll rely
    // on.
    all_.Add(name, entity);
}

RootEntity* EntityManager::UnregisterPointer(std::string_view list, std::string_view name) {
    // The entity found in the sub list is the one taken out of the
    // all-entities list too: taking the first of that name there could hand
    // back another kind's entity of the same name and leave this one filed.
    RootEntity* entity = nullptr;
    if (EntityList* subList = FindSubList(list)) {
        entity = subList->Remove(name, IsWalking());
    } else {
        // With an unknown list name, the entity is looked up by name among all entities instead.
        entity = all_.Remove(name, IsWalking());
    }
    if (entity == nullptr) return nullptr;
    // Every other place it is filed, so that no list keeps it once the
    // caller deletes it.
    all_.RemoveEntity(entity, IsWalking());
    // This also covers the sub list it was just taken from, in case the same pointer was filed
    // there again under another name.
    for (EntityList& other : subLists_) other.RemoveEntity(entity, IsWalking());
    // The caller owns it now and may delete it at once.
    Forget(entity);
    return entity;
}

bool EntityManager::RemoveEntity(std::string_view list, std::string_view name) {
    RootEntity* entity = UnregisterPointer(list, name);
    if (entity == nullptr) return false;
    Dispose(entity);
    return true;
}

void EntityManager::Forget(const RootEntity* entity) noexcept {
    if (activeEntity_ == entity) activeEntity_ = nullptr;
    if (dialogueNPC_ == entity) dialogueNPC_ = nullptr;
}

void EntityManager::Dispose(RootEntity* entity) {
    std::unique_ptr<RootEntity> owned(entity);
    // The entity may be the one whose update is running right now.
    if (IsWalking()) removedDuringWalk_.push_back(std::move(owned));
}

void EntityManager::Clear() {
    activeEntity_ = nullptr;
    dialogueNPC_ = nullptr;
    const bool walking = IsWalking();
    // Each entity once, in list order, as its own class (virtual destructor).
    // An entity filed twice is still deleted once.
    std::vector<RootEntity*> entities;
    std::unordered_set<const RootEntity*> seen;
    // The pointers are collected before the lists are cleared, and disposal comes last, so no list
    // still holds an entity when it is deleted or parked.
    entities.reserve(all_.Slots());
    for (std::size_t slot = 0; slot < all_.Slots(); ++slot) {
        RootEntity* entity = all_.At(slot);
        if (entity != nullptr && seen.insert(entity).second) entities.push_back(entity);
    }
    all_.Clear(walking);
    for (EntityList& subList : subLists_) subList.Clear(walking);
    for (RootEntity* entity : entities) Dispose(entity);
}

std::unique_ptr<RootEntity> EntityManager::CreateOfType(EntityKind kind, std::string_view type,
                                                        std::string_view name) const {
    for (const EntityType& row : TypesOf(kind)) {
        if (row.name == type) return row.create(engine_, name);
    }
    return nullptr;
}

void EntityManager::AddEntityType(EntityKind kind, EntityType type) { TypesOf(kind).push_back(type); }

std::vector<EntityType>& EntityManager::TypesOf(EntityKind kind) noexcept {
    return kind == EntityKind::NPC ? npcTypes_ : objectTypes_;
}

const std::vector<EntityType>& EntityManager::TypesOf(EntityKind kind) const noexcept {
    return kind == EntityKind::NPC ? npcTypes_ : objectTypes_;
}

RootEntity* EntityManager::GetActiveNPC() const {
    if (activeEntity_ == nullptr) {
        std::fprintf(stderr, "EM::GetActiveNPC: Failed, rActiveEntity was NULL\n");
        return nullptr;
    }
    // Only the type number decides. E.g. 3500 passes, while 2500 or 4000 fails and prints the type
    // and the pointer.
    const uint32_t type = activeEntity_->GetType();
    if (type < 3000 || type > 3999) {
        std::fprintf(stderr, "EM::GetActiveNPC:  Failed, type %i is not a valid NPC Type on %p\n",
                     static_cast<int>(type), static_cast<const void*>(activeEntity_));
        return nullptr;
    }
    return activeEntity_;
}

RootEntity* EntityManager::GetActiveObject() const noexcept {
    if (activeEntity_ == nullptr) return nullptr;
    const uint32_t type = activeEntity_->GetType();
    return type >= 2000 && type <= 2999 ? activeEntity_ : nullptr;
}

int32_t EntityManager::GetListCount(std::string_view list) const {
    const EntityList* subList = FindSubList(list);
    return subList != nullptr ? subList->Count() : -1;
}

// ---- Walks ------------------------------------------------------------------

template <class Body>
void EntityManager::Walk(Body&& body) {
    // This is a counter, not a flag, so a walk started inside another (a script calling RunAsWalk
    // during an update) does not end the outer one. Only the return to zero runs FinishWalk.
    ++walkDepth_;
    try {
        body();
    } catch (...) {
        // On an exception the depth is restored, and at the outermost level the deferred work
        // still runs before rethrowing, so parked entities and queued tasks are not left behind.
        if (--walkDepth_ == 0) FinishWalk();
        throw;
    }
    if (--walkDepth_ == 0) FinishWalk();
}

void EntityManager::FinishWalk() {
    // Compacting first leaves no emptied slots. With the depth already zero, the parked entities
    // deleted next are in no list, and RemoveDead erases directly.
    all_.Compact();
    for (EntityList& subList : subLists_) subList.Compact();
    removedDuringWalk_.clear();
    RemoveDead();
    // A task may start a walk of its own (a map load runs scripts), which
    // ends before the next task runs.
    while (!afterWalk_.empty()) {
        // Moved out before running, so tasks queued meanwhile land in a fresh vector and are
        // picked up by the next round of the loop.
        std::vector<std::function<void()>> tasks = std::move(afterWalk_);
        afterWalk_.clear();
        for (std::function<void()>& task : tasks) task();
    }
}

void EntityManager::RemoveDead() {
    if (!deadPending_) return;
    // Reset before the scan, so a mark set later triggers the next end of a walk.
    deadPending_ = false;
    std::vector<RootEntity*> dead;
    for (std::size_t slot = 0; slot < all_.Slots(); ++slot) {
        RootEntity* entity = all_.At(slot);
        // Only entities in all_ are checked. The std::find keeps a pointer filed twice from being
        // deleted twice.
        if (entity != nullptr && IsDeadWorldObject(entity) &&
            std::find(dead.begin(), dead.end(), entity) == dead.end()) {
            dead.push_back(entity);
        }
    }
    for (RootEntity* entity : dead) {
        // false because RemoveDead runs with no walk counted, so entries are erased rather than
        // emptied.
        all_.RemoveEntity(entity, false);
        for (EntityList& subList : subLists_) subList.RemoveEntity(entity, false);
        Forget(entity);
        delete entity;
    }
}

void EntityManager::RunAsWalk(const std::function<void()>& body) {
    if (body) Walk(body);
}

void EntityManager::RunAfterWalk(std::function<void()> task) {
    if (!task) return;
    if (IsWalking()) {
        afterWalk_.push_back(std::move(task));
    } else {
        task();
    }
}

void EntityManager::UpdateAll() {
    Walk([this] {
        // Slots() is read on every step: entities added meanwhile are reached.
        for (std::size_t slot = 0; slot < all_.Slots(); ++slot) {
            if (RootEntity* entity = all_.At(slot)) entity->UpdateIfActive();
        }
    });
}

void EntityManager::UpdateNPCs() {
    // The reference stays valid across the walk because subLists_ is a fixed array. Entries
    // removed meanwhile show as null slots and are skipped.
    EntityList& npcs = *FindSubList("NPC");
    Walk([&npcs] {
        for (std::size_t slot = 0; slot < npcs.Slots(); ++slot) {
            if (RootEntity* entity = npcs.At(slot)) entity->UpdateIfActive();
        }
    });
}

void EntityManager::ForEachObject(int32_t x, int32_t y, int32_t z, float forceX, float forceY, float forceZ) {
    EntityList& objects = *FindSubList("Object");
    Walk([&] {
        for (std::size_t slot = 0; slot < objects.Slots(); ++slot) {
            // Every object slot gets the push, whether the object is active or not; emptied slots
            // are skipped.
            if (RootEntity* entity = objects.At(slot)) PushWorldObject(entity, x, y, z, forceX, forceY, forceZ);
        }
    });
}

void EntityManager::DrawSorted(BitmapWrapper* target, Camera* camera) {
    PlayerUpdateHookedAppearance(engine_);
    struct Drawable {
        int32_t depth;
        RootEntity* entity;
    };
    Walk([&] {
        std::vector<Drawable> order;
        order.reserve(all_.Slots());
        for (std::size_t slot = 0; slot < all_.Slots(); ++slot) {
            RootEntity* entity = all_.At(slot);
            if (entity == nullptr) continue;
            // E.g. depths A 5, B 2, C 5 and D -1 draw as B, A, C, and D is left out.
            const int32_t depth = entity->GetDrawDepth();
            if (depth != -1) order.push_back(Drawable{depth, entity});
        }
        // Stable: among equal depths the earlier registered draws first.
        std::stable_sort(order.begin(), order.end(),
                         [](const Drawable& a, const Drawable& b) { return a.depth < b.depth; });
        // Consecutive entities mostly draw into the same target from the
        // same atlas pages: held, they cost a few draw calls in all.
        const HeldDrawing held;
        // Drawing runs inside the walk, so an entity removed meanwhile is parked rather than
        // deleted, and its pointer in order stays valid.
        for (const Drawable& item : order) item.entity->DrawIfActive(target, camera);
    });
}

bool EntityManager::Holds(const RootEntity* entity) const noexcept {
    // A linear scan of all_, so a removed pointer (its slot emptied or erased) or one never
    // registered reads false.
    if (entity == nullptr) return false;
    for (std::size_t slot = 0; slot < all_.Slots(); ++slot) {
        if (all_.At(slot) == entity) return true;
    }
    return false;
}
