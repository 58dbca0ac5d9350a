#pragma once
// The AI manager: keeper of the animations, the drawing packages and the
// floating AI packages (those that no character holds), and of the "active"
// objects that the AI script functions act on.
//
// Its three lists are views by name: "AnimationsList", "AIDrawingPackageList"
// and "FloatingAIPackageList". Scripts may file any object in any of them, so
// every lookup checks the class before it hands an object out. The manager
// owns every object it created; removing a name from a list keeps the object
// alive (a drawing package or a running script may still use it) until the
// floating packages are cleared or the manager goes.
//
// Each active pointer is cleared when its object is destroyed, wherever that
// happens (a map unload, a character's deletion, DeletePointer).

#include "core/NamedList.h"
#include "core/PropertyManager.h"
#include "core/RootObject.h"
#include "core/script/ScriptRows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AIBasePackage;
class AIDrawingList;
class AIDrawingPackage;
class Animation;
class AnimationState;
class BitmapWrapper;
struct EngineGlobals;

class AIManager : public RootObject {
public:
    static constexpr uint32_t kTypeCode = 200;
    struct Held;
    using ObjectList = NamedList<Held>;
    using StateList = NamedList<AnimationState>;

    // Files the "AIManager" and "ActiveAIDrawingList" routings. The record
    // gives the property manager and loses this manager when it goes.
    explicit AIManager(EngineGlobals& engine);
    // Destroys every object the manager holds.
    ~AIManager();
    AIManager(const AIManager&) = delete;
    AIManager& operator=(const AIManager&) = delete;


    // The list of that name, or null.
    ObjectList* GetList(std::string_view listName) noexcept;
    static bool IsListName(std::string_view listName) noexcept;

    // Files a new object in a list under a name; the manager owns it from now
    // on. Null when the list name is unknown (the object is destroyed).
    template <class T>
    T* AddObject(std::string_view listName, std::string_view name, std::unique_ptr<T> object) {
        T* raw = object.get();
        return Adopt(listName, name, raw, object.release()) ? raw : nullptr;
    }
    Animation* AddAnimation(std::string_view name, std::unique_ptr<Animation> animation);
    AIDrawingPackage* AddDrawingPackage(std::string_view name, std::unique_ptr<AIDrawingPackage> package);
    AIBasePackage* AddFloatingPackage(std::string_view name, std::unique_ptr<AIBasePackage> package);

    // Lookups by name in their own list; an object of another class counts
    // as missing.
    Animation* GetAnimation(std::string_view name) const;
    AIDrawingPackage* GetDrawingPackage(std::string_view name) const;
    AIBasePackage* GetFloatingPackage(std::string_view name) const;

    // Takes the name out of one of the three lists; the object stays alive.
    void RemoveObject(std::string_view listName, std::string_view name);

    // Destroys every floating package and empties the list. While the
    // packages are being updated, their destruction waits until the walk
    // has ended (the package whose script cleared the list is still running).
    void ClearFloatingPackages();
    // One tick of every floating package, in list order. Packages added by a
    // package's script start on the next tick; packages removed are skipped.
    void UpdateFloatingPackages();

    // The routing of the list name "AIManager".
    PropertyRef GetPropertyAddress(const std::string& object, const std::string& property);
    // The state list to add states to, by name (see the script functions).
    StateList* SearchForAnimationStateList(const std::string& name);

    // Active objects.
    AIBasePackage* GetActiveAIObject() const noexcept { return activeAIObject_; }
    AIDrawingList* GetActiveDrawingList() const noexcept { return activeDrawingList_; }
    AIDrawingPackage* GetActiveDrawingPackage() const noexcept { return activeDrawingPackage_; }
    Animation* GetActiveAnimation() const noexcept { return activeAnimation_; }
    AnimationState* GetActiveState() const noexcept { return activeState_; }
    StateList* GetActiveStateList() const noexcept { return activeStateList_; }
    void SetActiveAIObject(AIBasePackage* object) noexcept { activeAIObject_ = object; }
    void SetActiveDrawingList(AIDrawingList* list) noexcept { activeDrawingList_ = list; }
    void SetActiveDrawingPackage(AIDrawingPackage* package) noexcept { activeDrawingPackage_ = package; }
    void SetActiveAnimation(Animation* animation) noexcept { activeAnimation_ = animation; }
    void SetActiveState(AnimationState* state) noexcept { activeState_ = state; }
    void SetActiveStateList(StateList* list) noexcept { activeStateList_ = list; }

    // Called by the destructors of the AI objects (and of anything that owns
    // a state list): drops every active pointer to the object and, for an
    // object the manager held, its list entries and its ownership.
    void Forget(const void* object) noexcept;

    // One object the manager holds: the lists name these records, and the
    // manager owns them and, through them, the objects.
    struct Held {
        RootObject* object;
        // Where the object's own class begins (what its deleter takes).
        void* self;
        void (*destroy)(void* self);
    };

private:
    using HeldList = std::vector<std::unique_ptr<Held>>;

    // Destroys the manager through the record that owns it, if it does.
    friend void DeletePointer(RootObject* object, int32_t type);

    template <class T>
    static void DestroyAs(void* self) {
        delete static_cast<T*>(self);
    }
    template <class T>
    bool Adopt(std::string_view listName, std::string_view name, RootObject* object, T* self) {
        return AdoptHeld(listName, name, Held{object, self, &DestroyAs<T>});
    }
    bool AdoptHeld(std::string_view listName, std::string_view name, Held held);
    static void DestroyHeld(HeldList& victims);
    bool IsListed(const Held* held) const;
    static void RemoveValue(ObjectList& list, const Held* held);
    static RootObject* ObjectOf(const Held* held) noexcept { return held != nullptr ? held->object : nullptr; }
    // The property manager's type code after a routing that found nothing.
    void SetRoutedType(int32_t code) const;

    EngineGlobals& engine_;

    AIBasePackage* activeAIObject_ = nullptr;
    AIDrawingList* activeDrawingList_ = nullptr;
    AIDrawingPackage* activeDrawingPackage_ = nullptr;
    Animation* activeAnimation_ = nullptr;
    AnimationState* activeState_ = nullptr;
    StateList* activeStateList_ = nullptr;

    ObjectList animations_{4, false};
    ObjectList drawingPackages_{4, false};
    ObjectList floatingPackages_{4, false};

    HeldList held_;
    // Destroyed when the running update walk ends.
    HeldList doomed_;
    int32_t updateDepth_ = 0;
    bool tearingDown_ = false;
};

// Destroys an object by its type code: 10 a BitmapWrapper (the other
// overload), 200 the AI manager, 1000, 1100, 1103, 1200 to 1203, 1300 to 1302
// and 1400 the AI object of that code. A null object does nothing; any other
// code, or an object whose own code does not fit the one given, prints a
// line and leaves the object alone.
void DeletePointer(RootObject* object, int32_t type);
void DeletePointer(BitmapWrapper* bitmap, int32_t type);

// The 22 functions of the AI families, and "AITP_SyncTargetPointers" (the
// trailing package's target), which is registered with other families
// (AIBindings.cpp).
ScriptRows AIScriptRows();
ScriptRows AITrailingScriptRows();

// The routings of the list names "AIManager" and "ActiveAIDrawingList", which
// find the record's AI manager when they are called (AIBindings.cpp).
PropertyRef RouteAIManager(EngineGlobals& g, const std::string& item, const std::string& property);
PropertyRef RouteActiveDrawingList(EngineGlobals& g, const std::string& item, const std::string& property);
