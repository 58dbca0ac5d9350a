/*
 * Tests PropertyManager's routing. A list name selects a registered router, which returns a
 * PropertyRef pairing a field address with a kind code, and the manager keeps the last routed code
 * for GetType. The fixture files the probe router after EngineTest::SetUp, with its entity active.
 * Other tests cover PropertyRef's typed view, KeptField watching an owner's lifetime, replacing
 * and removing routers, and the warning lines of SetPropertyPointerInt.
 */
#include "core/PropertyManager.h"

#include "PropertyProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

class PropertyManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scope.emplace(&entity);
    }
    probe::Probe entity;
    std::optional<probe::Scope> scope;
    // The manager is built from the engine singleton when the fixture is constructed, before
    // SetUp. The router is registered on that same engine record, so the manager sees it.
    PropertyManager manager{*EngineGlobals::Instance()};
};

TEST_F(PropertyManagerTest, RoutesToTheOwnersFieldWithItsTypeCode) {
    struct Case {
        const char* property;
        int32_t type;
        void* address;
    };
    const Case cases[] = {
        {"St|Walking", PropertyType::Bool, &entity.walking},
        {"Health", PropertyType::Int, &entity.health},
        {"UniqueID", PropertyType::Id, entity.IdField()},
        {"XPos", PropertyType::Float, &entity.xPos},
        {"XCenter", PropertyType::Double, &entity.xCenter},
        {"Name", PropertyType::Text, &entity.name},
        {"Coord", PropertyType::Coordinates, &entity.coord},
    };
    for (const Case& c : cases) {
        // For each property the router returns the entity's own field address and kind code. The
        // item text "anything" is passed through unchanged, which is checked after the loop.
        const PropertyRef ref = manager.RoutingFunction("Probe", "anything", c.property);
        EXPECT_EQ(ref.type, c.type) << c.property;
        EXPECT_EQ(ref.address, c.address) << c.property;
        EXPECT_EQ(manager.GetType(), c.type) << c.property;
    }
    EXPECT_EQ(probe::LastItem(), "anything");
}

TEST_F(PropertyManagerTest, EveryMissResetsTheTypeCode) {
    // Each miss comes right after a hit, so a stale code would show.
    const char* misses[][2] = {{"Probe", "NoSuchField"}, {"Nowhere", "Health"}, {"probe", "Health"},
                               {"Probe", "Broken"}};
    // Each miss is checked right after a successful route. An unknown field, an unknown list, a
    // list name differing only in case, and "Broken" all end with code None. "Broken" is the
    // router handing back an Int code with a null address.
    for (const auto& miss : misses) {
        ASSERT_TRUE(manager.RoutingFunction("Probe", "", "Health").Found());
        const PropertyRef ref = manager.RoutingFunction(miss[0], "", miss[1]);
        EXPECT_FALSE(ref.Found()) << miss[0] << " " << miss[1];
        EXPECT_EQ(ref.type, PropertyType::None) << miss[0] << " " << miss[1];
        EXPECT_EQ(manager.GetType(), PropertyType::None) << miss[0] << " " << miss[1];
    }
}

TEST_F(PropertyManagerTest, TypedViewAnswersOnlyForItsOwnCode) {
    // As<T>(code) returns the address only when the code matches the ref's own, so a Float ref
    // asked as Int gives null. A ref built from a null address carries code None.
    const PropertyRef ref = manager.RoutingFunction("Probe", "", "XPos");
    EXPECT_EQ(ref.As<float>(PropertyType::Float), &entity.xPos);
    EXPECT_EQ(ref.As<int32_t>(PropertyType::Int), nullptr);
    EXPECT_FALSE(PropertyRef::Int(nullptr).Found());
    EXPECT_EQ(PropertyRef::Int(nullptr).type, PropertyType::None);
}

// A field kept past the call that routed it finds nothing once the object
// that owns it is destroyed. A copy of the owner is another object: its end
// is not the original's, nor the other way round. A plain address watches
// nothing and stays.
TEST(KeptFields, AFieldFindsNothingOnceItsOwnerIsGone) {
    auto owner = std::make_unique<probe::Probe>();
    // OwnedBy ties the ref to its owner's lifetime. The KeptField typed as float gives null from
    // the start, and the one built from a plain address watches nothing.
    const PropertyRef ref = PropertyRef::Int(&owner->health).OwnedBy(*owner);
    auto copy = std::make_unique<probe::Probe>(*owner);  // made from a watched object
    const PropertyRef copyRef = PropertyRef::Int(&copy->health).OwnedBy(*copy);
    const KeptField<int32_t> kept(ref, PropertyType::Int);
    const KeptField<float> wrongType(ref, PropertyType::Float);
    int32_t stays = 5;
    const KeptField<int32_t> plain(&stays);
    EXPECT_EQ(kept.Get(), &owner->health);
    EXPECT_EQ(wrongType.Get(), nullptr);

    // Destroying the copy ends only copyRef; the original's ref and kept field still reach its
    // health.
    copy.reset();
    EXPECT_FALSE(copyRef.Found());
    EXPECT_TRUE(ref.Found());
    EXPECT_EQ(kept.Get(), &owner->health);

    // Once the owner is gone, every view through ref gives nothing, while the plain kept address
    // is unaffected.
    owner.reset();
    EXPECT_FALSE(ref.Found());
    EXPECT_EQ(ref.As<int32_t>(PropertyType::Int), nullptr);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(plain.Get(), &stays);
}

TEST_F(PropertyManagerTest, RouterMissLineComesFromTheFamily) {
    probe::Active() = nullptr;
    testsupport::OutputCapture capture;
    EXPECT_FALSE(manager.RoutingFunction("Probe", "", "Health").Found());
    // The only line printed is the router's own; RoutingFunction adds none of its own on a miss.
    EXPECT_EQ(capture.Stderr(), "Routing Function:  Failed, no Active Probe set\n");
}

TEST_F(PropertyManagerTest, RegisteringAgainReplacesAndNullRemoves) {
    // `other` is static so the capture-free lambda can refer to it. Registering under "Probe"
    // again replaces the fixture's router, and registering null removes it, so routing then finds
    // nothing.
    static int32_t other = 5;
    PropertyManager::RegisterRouter(g(), "Probe", [](EngineGlobals&, const std::string&, const std::string&) {
        return PropertyRef::Int(&other);
    });
    EXPECT_EQ(manager.RoutingFunction("Probe", "", "Health").address, &other);
    PropertyManager::RegisterRouter(g(), "Probe", nullptr);
    EXPECT_FALSE(manager.RoutingFunction("Probe", "", "Health").Found());
}

TEST_F(PropertyManagerTest, SetPropertyPointerIntWritesOnlyIntegers) {
    struct Case {
        const char* property;
        const char* line;
    };
    // Only the Int field takes the write. A miss prints the NULL warning, and the Float, Id and
    // Bool fields each print the not-an-Integer warning.
    const Case cases[] = {
        {"Health", ""},
        {"Missing", "Set Property Pointer (int):  Warning, pointer was NULL\n"},
        {"XPos", "Set Property Pointer (int):  Warning, pointer was not an Integer\n"},
        {"UniqueID", "Set Property Pointer (int):  Warning, pointer was not an Integer\n"},
        {"St|Walking", "Set Property Pointer (int):  Warning, pointer was not an Integer\n"},
    };
    const uint32_t id = entity.GetId();
    for (const Case& c : cases) {
        testsupport::OutputCapture capture;
        manager.SetPropertyPointerInt(42, "Probe", "", c.property);
        EXPECT_EQ(capture.Stderr(), c.line) << c.property;
    }
    // Health took 42, while the float, the id and the flag kept their values.
    EXPECT_EQ(entity.health, 42);
    EXPECT_EQ(entity.xPos, 1.5f);
    EXPECT_EQ(entity.GetId(), id);
    EXPECT_FALSE(entity.walking);
}

}  // namespace
