#include "world/ai/AIManager.h"

#include "world/ai/AIDrawingList.h"
#include "world/ai/AIPackages.h"
#include "world/ai/AITestSupport.h"
#include "world/maps/MapManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using aitest::AITest;
using testsupport::OutputCapture;

class AIManagerTest : public AITest {
protected:
    template <class T>
    T* AddFloating(const std::string& name) {
        return manager->AddObject("FloatingAIPackageList", name, std::make_unique<T>(g()));
    }
};

// A package that records its updates and may run an action from inside one.
struct Recorder : AIBasePackage {
    Recorder(EngineGlobals& engine, std::vector<std::string>* log, std::string name)
        : AIBasePackage(engine), log_(log), name_(std::move(name)) {}
    void Update() override {
        log_->push_back(name_);
        if (action) action();
    }
    std::function<void()> action;
    std::vector<std::string>* log_;
    std::string name_;
};

TEST_F(AIManagerTest, LookupsAnswerOnlyTheirOwnClass) {
    Animation* walk = manager->AddAnimation("Walk", std::make_unique<Animation>(g()));
    AIDrawingPackage* body = manager->AddDrawingPackage("Body", std::make_unique<AIDrawingPackage>(g()));
    // Scripts may file any object in any list.
    manager->AddObject("AnimationsList", "Router", std::make_unique<AIValueRouter>(g()));
    manager->AddObject("AIDrawingPackageList", "Anim", std::make_unique<Animation>(g()));
    EXPECT_EQ(manager->GetAnimation("Walk"), walk);
    EXPECT_EQ(manager->GetDrawingPackage("Body"), body);
    EXPECT_EQ(manager->GetAnimation("Router"), nullptr);
    EXPECT_EQ(manager->GetDrawingPackage("Anim"), nullptr);
    EXPECT_EQ(manager->GetAnimation("Body"), nullptr);
    EXPECT_EQ(manager->GetFloatingPackage("Walk"), nullptr);
    // An unknown list files nothing (and keeps nothing alive).
    EXPECT_EQ(manager->AddObject("Elsewhere", "X", std::make_unique<Animation>(g())), nullptr);
}

TEST_F(AIManagerTest, RemovingANameKeepsTheObjectAndFreesTheName) {
    AIDrawingPackage* body = manager->AddDrawingPackage("Body", std::make_unique<AIDrawingPackage>(g()));
    AIDrawingList list(g(), &subject.animTimer, &subject.animDirection);
    list.AddPackage("Body", "Body");
    manager->RemoveObject("AIDrawingPackageList", "Body");
    manager->RemoveObject("NoSuchList", "Body");
    EXPECT_EQ(manager->GetDrawingPackage("Body"), nullptr);
    EXPECT_EQ(list.FindEntry("Body")->package, body);  // still alive, still drawn
    AIDrawingPackage* again = manager->AddDrawingPackage("Body", std::make_unique<AIDrawingPackage>(g()));
    EXPECT_EQ(manager->GetDrawingPackage("Body"), again);
}

TEST_F(AIManagerTest, RoutingNamesObjectsByTheirClass) {
    AIValueRouter* router = AddFloating<AIValueRouter>("Copy");
    Animation* walk = manager->AddAnimation("Walk", std::make_unique<Animation>(g()));
    AIDrawingPackage* body = manager->AddDrawingPackage("Body", std::make_unique<AIDrawingPackage>(g()));
    AIValueRouter* misfiled = manager->AddObject("AnimationsList", "Misfiled", std::make_unique<AIValueRouter>(g()));
    PropertyManager& pm = *g().propertyManager;
    const struct {
        const char* item;
        const char* property;
        int32_t type;
        void* address;
        const char* lines;
    } cases[] = {
        {"Base", "Copy", PropertyType::AIPackage, router, ""},
        {"Base", "Walk", PropertyType::Animation, walk, ""},
        {"Base", "Body", PropertyType::AIDrawingPackage, body, ""},
        {"Base", "Misfiled", PropertyType::AIPackage, misfiled, ""},  // a router, wherever it was filed
        {"Base", "Nothing", PropertyType::None, nullptr,
         "AIManager GetPropertyAddress:  Failed, no property Nothing in Base\n"},
        {"Copy", "Source", PropertyType::None, nullptr, ""},  // packages publish no fields
        {"Body", "Slots", PropertyType::None, nullptr, ""},
        {"Walk", "Frames", PropertyType::None, nullptr,
         "AIManager GetPropertyAddress:  Failed, no object Walk in Manager's Lists\n"},
    };
    for (const auto& c : cases) {
        OutputCapture capture;
        const PropertyRef ref = pm.RoutingFunction("AIManager", c.item, c.property);
        EXPECT_EQ(ref.type, c.type) << c.item << "/" << c.property;
        EXPECT_EQ(pm.GetType(), c.type) << c.item << "/" << c.property;
        EXPECT_EQ(ref.address, c.address) << c.item << "/" << c.property;
        EXPECT_EQ(capture.Stderr(), c.lines) << c.item << "/" << c.property;
    }
    // The active drawing list's routing: none set, then a list with no fields.
    {
        OutputCapture capture;
        EXPECT_FALSE(pm.RoutingFunction("ActiveAIDrawingList", "", "Anything").Found());
        EXPECT_EQ(capture.Stderr(), "Routing Function:  Failed, no Active Drawing List set\n");
    }
    AIDrawingList list(g(), &subject.animTimer, &subject.animDirection);
    manager->SetActiveDrawingList(&list);
    OutputCapture capture;
    EXPECT_FALSE(pm.RoutingFunction("ActiveAIDrawingList", "", "Anything").Found());
    EXPECT_EQ(capture.Stderr(), "");
}

TEST_F(AIManagerTest, FloatingPackagesUpdateInListOrderWhateverTheirScriptsDo) {
    std::vector<std::string> log;
    auto* a = manager->AddFloatingPackage("A", std::make_unique<Recorder>(g(), &log, "A"));
    manager->AddFloatingPackage("B", std::make_unique<Recorder>(g(), &log, "B"));
    manager->AddFloatingPackage("C", std::make_unique<Recorder>(g(), &log, "C"));
    // Objects of other classes in the floating list are never updated.
    manager->AddObject("FloatingAIPackageList", "Anim", std::make_unique<Animation>(g()));
    manager->UpdateFloatingPackages();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));

    // A adds D (which starts next tick) and removes B (skipped at once).
    static_cast<Recorder*>(a)->action = [&] {
        manager->AddFloatingPackage("D", std::make_unique<Recorder>(g(), &log, "D"));
        manager->RemoveObject("FloatingAIPackageList", "B");
        static_cast<Recorder*>(a)->action = nullptr;
    };
    log.clear();
    manager->UpdateFloatingPackages();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C"}));
    log.clear();
    manager->UpdateFloatingPackages();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "D"}));
}

TEST_F(AIManagerTest, ClearingFromInsideAnUpdateWaitsForTheWalkToEnd) {
    std::vector<std::string> log;
    auto* a = static_cast<Recorder*>(manager->AddFloatingPackage("A", std::make_unique<Recorder>(g(), &log, "A")));
    manager->AddFloatingPackage("B", std::make_unique<Recorder>(g(), &log, "B"));
    // A map change requested by A's script clears every floating package,
    // A included, while A is still running (the sanitizer build catches a
    // use after free here).
    a->action = [&] {
        manager->ClearFloatingPackages();
        a->log_->push_back("A still here");
    };
    manager->UpdateFloatingPackages();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "A still here"}));
    EXPECT_EQ(manager->GetList("FloatingAIPackageList")->Count(), 0);
    log.clear();
    manager->UpdateFloatingPackages();
    EXPECT_TRUE(log.empty());
}

TEST_F(AIManagerTest, MapUnloadClearsFloatingPackagesAndTheActiveAIObject) {
    AIAutoScriptPackage* script = AddFloating<AIAutoScriptPackage>("Clock");
    AIDrawingPackage* body = manager->AddDrawingPackage("Body", std::make_unique<AIDrawingPackage>(g()));
    // A package whose name was removed is no longer reachable by name; it
    // goes with the floating packages.
    AIValueRouter* orphan = AddFloating<AIValueRouter>("Orphan");
    manager->RemoveObject("FloatingAIPackageList", "Orphan");
    manager->SetActiveAIObject(orphan);
    manager->SetActiveDrawingPackage(body);
    static_cast<void>(script);
    MapManager(g(), nullptr).UnloadMap();
    EXPECT_EQ(manager->GetActiveAIObject(), nullptr);
    EXPECT_EQ(manager->GetFloatingPackage("Clock"), nullptr);
    EXPECT_EQ(manager->GetActiveDrawingPackage(), body);  // drawing packages stay
    EXPECT_EQ(manager->GetDrawingPackage("Body"), body);
}

TEST_F(AIManagerTest, DeadObjectsLeaveNoActivePointerBehind) {
    // A character's package, drawing list and state tree, destroyed as the
    // character is deleted.
    auto list = std::make_unique<AIDrawingList>(g(), &subject.animTimer, &subject.animDirection);
    auto* root = list->GetStateLists().Add(
        "Moving", std::make_unique<AnimationState>(g(), 1, "Subject", "", "St|Walking", 0));
    auto* package = new AIFrameSetter(g());
    manager->SetActiveAIObject(package);
    manager->SetActiveDrawingList(list.get());
    manager->SetActiveState(root);
    manager->SetActiveStateList(&root->GetChildren());
    DeletePointer(package, 1400);
    EXPECT_EQ(manager->GetActiveAIObject(), nullptr);
    list.reset();
    EXPECT_EQ(manager->GetActiveDrawingList(), nullptr);
    EXPECT_EQ(manager->GetActiveState(), nullptr);
    EXPECT_EQ(manager->GetActiveStateList(), nullptr);

    // The base state list of a list is forgotten with the list too.
    auto other = std::make_unique<AIDrawingList>(g(), &subject.animTimer, &subject.animDirection);
    manager->SetActiveDrawingList(other.get());
    EXPECT_EQ(manager->SearchForAnimationStateList("Base"), &other->GetStateLists());
    manager->SetActiveStateList(&other->GetStateLists());
    other.reset();
    EXPECT_EQ(manager->GetActiveStateList(), nullptr);
}

TEST_F(AIManagerTest, DeletePointerByTypeCode) {
    // Each class of its code (the sanitizer build sees a wrong one).
    {
        OutputCapture quiet;  // the state warns about its missing field
        DeletePointer(new AnimationState(g(), 0, PropertyRef{}, 0), 1203);
    }
    {
        OutputCapture capture;
        DeletePointer(static_cast<RootObject*>(nullptr), 1000);  // nothing
        const int32_t codes[] = {1000, 1300, 1301, 1302, 1400};
        for (const int32_t code : codes) DeletePointer(new AIValueRouter(g()), code);  // any package code fits
        DeletePointer(new AIDrawingList(g(), nullptr, nullptr), 1200);
        DeletePointer(new AIDrawingPackage(g()), 1201);
        DeletePointer(new Animation(g()), 1202);
        DeletePointer(aitest::SolidImage(1, 2, 3).release(), 10);
        EXPECT_EQ(capture.Stderr(), "");
    }

    // Codes without a class, and codes that do not fit the object, leave it.
    AIValueRouter router(g());
    Animation animation(g());
    OutputCapture refusals;
    DeletePointer(&router, 1104);
    DeletePointer(&router, 1150);
    DeletePointer(&router, 1202);
    DeletePointer(&animation, 1000);
    DeletePointer(&animation, 7);
    EXPECT_EQ(refusals.Stderr(),
              "DeletePointer:  Failed, could not find a pointer of type 1104\n"
              "DeletePointer:  Failed, could not find a pointer of type 1150\n"
              "DeletePointer:  Failed, could not find a pointer of type 1202\n"
              "DeletePointer:  Failed, could not find a pointer of type 1000\n"
              "DeletePointer:  Failed, could not find a pointer of type 7\n");
    EXPECT_EQ(router.GetType(), 1300u);
}

TEST_F(AIManagerTest, DeletingTheManagerThroughTheRecordClearsItsField) {
    AddFloating<AIValueRouter>("Copy");
    manager->AddAnimation("Walk", std::make_unique<Animation>(g()));
    auto list = std::make_unique<AIDrawingList>(g(), &subject.animTimer, &subject.animDirection);
    manager->SetActiveDrawingList(list.get());
    DeletePointer(manager, 200);
    EXPECT_EQ(g().aiManager, nullptr);
    // Objects that outlive the manager no longer report to it.
    list.reset();

    // A manager the record does not own is destroyed by DeletePointer itself.
    DeletePointer(new AIManager(g()), 200);
}

}  // namespace
