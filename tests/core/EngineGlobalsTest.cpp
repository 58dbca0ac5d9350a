/*
 * Checks that one Reset returns every piece of state the engine record keeps to its starting
 * value. The first test sets each field, the random sequence and a property router away from the
 * start, then resets and compares each against its start. The other tests check that unique ids
 * keep rising across a reset, and that Destroy deletes only objects the record took with Own.
 * Every test works on the record that g() gives through the EngineTest fixture.
 */
#include "core/EngineGlobals.h"

#include "core/GameRandom.h"
#include "core/PropertyManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

using EngineGlobalsTest = testsupport::EngineTest;

// RouteProbe ignores its arguments and always returns a reference to this int. Any lookup through
// the "Probe" router is therefore found for as long as the router stays registered.
int32_t g_routed = 7;
PropertyRef RouteProbe(EngineGlobals&, const std::string&, const std::string&) { return PropertyRef::Int(&g_routed); }
// A do-nothing observer, so that tickObserver holds a non-null value the reset must clear.
void IgnoreStep(const char*) {}

// One reset is all a test or a shut-down needs: state kept anywhere but the
// record would survive it and leak from one test, or one engine, into the next.
TEST_F(EngineGlobalsTest, AResetClearsTheStateTheRecordKeeps) {
    // Seeding with 99 and drawing once moves the generator off its start. A first draw of 41 after
    // the reset can then only come from the reset itself.
    GameSrand(99);
    (void)GameRand();
    PropertyManager::RegisterRouter(g(), "Probe", RouteProbe);
    TransitionRequest& request = g().transitionRequest;
    request.currentMode = kModeCombat;
    request.targetMode = kModeTitle;
    request.holdMap = true;
    request.mapName = "Cave";
    request.entityName = "Door";
    request.x = 5;
    request.placed = true;
    request.entityMode = true;
    g().chunkGeneration = 12;
    g().tickObserver = IgnoreStep;
    g().drawing.shortcuts.atlas = false;
    g().drawing.shortcuts.coveredWindows = false;
    int notABitmap = 0;
    // The address of an int is only stored and compared here, never drawn to.
    g().drawing.rememberedTarget = reinterpret_cast<ALLEGRO_BITMAP*>(&notABitmap);
    g().guiRender.forceFullRender = true;
    g().combat.panelBaseImage = std::array<std::string, 4>{"Images", "GUI", "Combat", "Panel"};
    PropertyManager properties(g());
    // Proving the router is found before the reset means the later not-found result comes from
    // Reset, not from a registration that failed.
    ASSERT_TRUE(properties.RoutingFunction("Probe", "", "Any").Found());

    g().Reset();

    EXPECT_EQ(GameRand(), 41) << "the sequence starts again as after seed 1";
    EXPECT_FALSE(properties.RoutingFunction("Probe", "", "Any").Found());
    const TransitionRequest& fresh = g().transitionRequest;
    EXPECT_EQ(fresh.currentMode, kModeWorld);
    EXPECT_EQ(fresh.targetMode, kModeWorld);
    EXPECT_FALSE(fresh.holdMap);
    EXPECT_EQ(fresh.mapName, std::nullopt);
    EXPECT_EQ(fresh.entityName, std::nullopt);
    EXPECT_EQ(fresh.x, 0);
    EXPECT_FALSE(fresh.placed);
    EXPECT_FALSE(fresh.entityMode);
    EXPECT_EQ(g().chunkGeneration, 0u);
    EXPECT_EQ(g().tickObserver, nullptr);
    EXPECT_EQ(g().transitionPlayer, nullptr);
    EXPECT_EQ(g().scriptVariableOwners, nullptr);
    EXPECT_TRUE(g().drawingLists.empty());
    EXPECT_TRUE(g().drawing.shortcuts.atlas);
    EXPECT_TRUE(g().drawing.shortcuts.coveredWindows);
    EXPECT_EQ(g().drawing.rememberedTarget, nullptr);
    EXPECT_FALSE(g().guiRender.forceFullRender);
    EXPECT_EQ(g().combat.panelBaseImage, std::nullopt);
}

// Ids made before a reset may still be compared with ids made after it.
TEST_F(EngineGlobalsTest, IdsHandedOutBeforeAResetAreNeverHandedOutAgain) {
    // Only the order of ids is checked, not their values: the id drawn after the reset must be
    // greater.
    const uint32_t before = NextUniqueId();
    g().Reset();
    EXPECT_GT(NextUniqueId(), before);
}

TEST_F(EngineGlobalsTest, DestroySaysWhetherTheRecordOwnedTheObject) {
    struct Counted {
        explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
        ~Counted() { --*alive_; }
        int* alive_;
    };
    int alive = 0;
    // Own takes the object and returns its raw address. Destroy deletes only addresses the record
    // holds, so the stack object and null both give false and alive stays 2.
    Counted* owned = g().Own(std::make_unique<Counted>(&alive));
    Counted unowned(&alive);
    ASSERT_EQ(alive, 2);
    EXPECT_FALSE(g().Destroy(&unowned));
    EXPECT_FALSE(g().Destroy(nullptr));
    EXPECT_EQ(alive, 2);
    EXPECT_TRUE(g().Destroy(owned));
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(g().Destroy(owned)) << "destroyed once only";
}

}  // namespace
