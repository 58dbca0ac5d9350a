#pragma once
// The registry of every world entity that scripts and maps create: characters,
// objects, transition triggers, projectiles, the enemies of a generated level.
//
// Entities are found by name (the name "Pemberl" always means the player) in
// the list of all entities and in one sub list per kind. The manager owns every
// registered entity: Clear and the remove functions delete them.
//
// Walks. UpdateAll, UpdateNPCs, ForEachObject and DrawSorted walk the lists
// while entities run scripts, and a script may remove an entity (even the one
// whose update runs it), clear everything, or add entities. So during a walk a
// removed entity leaves the lists at once (lookups no longer find it, the walk
// skips it) but is deleted only when the outermost walk ends; work handed to
// RunAfterWalk (a map change) waits for the same moment. Entities added during
// a walk are appended and are reached by that walk, as in a plain list walk.
// World objects that marked themselves dead (a bullet that left the screen)
// are removed and deleted at that moment too.

#include "core/RootObject.h"
#include "core/script/ScriptRows.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitmapWrapper;
class Camera;
struct EngineGlobals;

// Makes an entity of one scripted type for the engine record it will live
// in; the name is the one the script gave (characters keep it as their
// internal name).
using EntityFactory = std::unique_ptr<RootEntity> (*)(EngineGlobals& engine, std::string_view name);

// One type that "EM_NPC_CreateNPC" or "EM_OBJ_CreateObject" can make, with
// the factory that makes it (never null).
struct EntityType {
    std::string_view name;
    EntityFactory create;
};

enum class EntityKind { NPC, Object };

// An ordered list of named entities that stays consistent while it is walked:
// during a walk a removal only empties the slot, and Compact drops the empty
// slots afterwards. Lookups compare names exactly and find the first.
class EntityList {
public:
    void Add(std::string_view name, RootEntity* entity);
    RootEntity* Find(std::string_view name) const;
    // Takes the first entry of that name out; null when there is none.
    RootEntity* Remove(std::string_view name, bool walking);
    // Takes every entry holding that entity out; false when there is none.
    bool RemoveEntity(const RootEntity* entity, bool walking);
    void Clear(bool walking);
    void Compact();

    // Slots, empty ones included: what a walk goes over by index.
    std::size_t Slots() const noexcept { return entries_.size(); }
    // The entity in a slot; null for an emptied slot.
    RootEntity* At(std::size_t slot) const noexcept { return entries_[slot].entity; }
    int32_t Count() const noexcept { return count_; }

private:
    struct Entry {
        std::string name;
        RootEntity* entity;
    };
    void TakeOut(std::size_t slot, bool walking);

    std::vector<Entry> entries_;
    int32_t count_ = 0;
    bool holes_ = false;
};

class EntityManager {
public:
    // The name under which every lookup yields the player.
    static constexpr std::string_view kPlayerName = "Pemberl";
    // The sub lists, in the order they are filed in the index.
    static constexpr std::array<std::string_view, 5> kSubListNames = {"AIAnimation", "AIDrawing", "AIFloating",
                                                                      "NPC", "Object"};

    // Empty lists, no active entity, no dialogue character, mouse state -1,
    // and the scripted types that exist. The record is where the player is
    // found and what the entities it makes are handed.
    explicit EntityManager(EngineGlobals& engine);
    // Deletes the entities still registered.
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // Lookups. "Pemberl" yields the player (null while there is none) and is
    // never looked up in a list.
    RootEntity* GetEntity(std::string_view name) const;
    // In one sub list; a list that does not exist prints a warning.
    RootEntity* GetEntity(std::string_view list, std::string_view name) const;
    RootEntity* GetNPC(std::string_view name) const;
    RootEntity* GetObject(std::string_view name) const;

    // Files the entity under the name in the sub list and in the all-entities
    // list; the manager owns it from now on. A missing sub list prints a line
    // and the entity still goes into the all-entities list.
    void RegisterPointer(std::string_view list, std::string_view name, RootEntity* entity);
    // Takes the first entity of that name out of the sub list and the same
    // entity out of the all-entities list, and hands it back (null when none):
    // the caller owns it again. The active entity and the dialogue character
    // stop pointing to it.
    RootEntity* UnregisterPointer(std::string_view list, std::string_view name);
    // Unregisters and deletes (at the end of the walk when one runs); false
    // when no entity of that name is in the sub list.
    bool RemoveEntity(std::string_view list, std::string_view name);
    // Deletes every entity; active entity and dialogue character become null.
    // The sub lists stay filed, empty.
    void Clear();

    // Makes an entity of a scripted type by the kind's type table; null for a
    // type not in the table. Nothing is registered.
    std::unique_ptr<RootEntity> CreateOfType(EntityKind kind, std::string_view type, std::string_view name) const;
    // Adds a row to a kind's type table (a later row of the same name is never
    // found).
    void AddEntityType(EntityKind kind, EntityType type);

    // The entity the per-class script functions act on.
    RootEntity* GetActiveEntity() const noexcept { return activeEntity_; }
    void SetActiveEntity(RootEntity* entity) noexcept { activeEntity_ = entity; }
    // The active entity when it is a character (type 3000 to 3999); else null
    // with a line.
    RootEntity* GetActiveNPC() const;
    // The active entity when it is an object (type 2000 to 2999); else null.
    RootEntity* GetActiveObject() const noexcept;

    // The character whose conversation runs.
    RootEntity* GetDialogueNPC() const noexcept { return dialogueNPC_; }
    void SetDialogueNPC(RootEntity* entity) noexcept { dialogueNPC_ = entity; }

    // The world mouse state of the current event: -1 none, 0 pressed,
    // 1 released.
    void SetMouseState(int32_t state) noexcept { mouseState_ = state; }
    int32_t GetMouseState() const noexcept { return mouseState_; }

    // Each active entity's update, in list order (once per world tick).
    void UpdateAll();
    // Each active character's update (after a world click).
    void UpdateNPCs();
    // Hands the player's push to every object, active or not.
    void ForEachObject(int32_t x, int32_t y, int32_t z, float forceX, float forceY, float forceZ);
    // Draws the entities in ascending draw depth, the earlier registered first
    // among equals; depth -1 is never drawn.
    void DrawSorted(BitmapWrapper* target, Camera* camera);

    // True while a walk runs.
    bool IsWalking() const noexcept { return walkDepth_ > 0; }
    // Runs the body as a walk of its own: what it removes or hands to
    // RunAfterWalk waits for the end of the outermost walk (the scripts of
    // script-driven objects run this way).
    void RunAsWalk(const std::function<void()>& body);
    // Runs the task at once, or when the running walk ends.
    void RunAfterWalk(std::function<void()> task);
    // A world object marked itself dead: the end of the walk looks for it.
    void NoteDeadObject() noexcept { deadPending_ = true; }

    int32_t GetEntityCount() const noexcept { return all_.Count(); }
    // True while the entity is registered (a script it ran may have removed
    // it).
    bool Holds(const RootEntity* entity) const noexcept;
    // The number of entities in a sub list; -1 for a list that does not exist.
    int32_t GetListCount(std::string_view list) const;

private:
    EntityList* FindSubList(std::string_view list);
    const EntityList* FindSubList(std::string_view list) const;
    std::vector<EntityType>& TypesOf(EntityKind kind) noexcept;
    const std::vector<EntityType>& TypesOf(EntityKind kind) const noexcept;

    // Forgets every borrowed pointer to the entity.
    void Forget(const RootEntity* entity) noexcept;
    // Deletes now, or parks it until the walk ends.
    void Dispose(RootEntity* entity);

    template <class Body>
    void Walk(Body&& body);
    void FinishWalk();
    // Removes and deletes the world objects that marked themselves dead.
    void RemoveDead();

    EngineGlobals& engine_;
    EntityList all_;
    std::array<EntityList, kSubListNames.size()> subLists_;
    std::vector<EntityType> npcTypes_;
    std::vector<EntityType> objectTypes_;

    RootEntity* activeEntity_ = nullptr;
    RootEntity* dialogueNPC_ = nullptr;
    int32_t mouseState_ = -1;

    int walkDepth_ = 0;
    bool deadPending_ = false;
    std::vector<std::unique_ptr<RootEntity>> removedDuringWalk_;
    std::vector<std::function<void()>> afterWalk_;
};

// The 12 entity script functions (EntityBindings.cpp).
ScriptRows EntityScriptRows();
