/*
 * Tests the PM_ script functions, which read and write entity fields through PropertyManager's
 * routers. Each test runs on its own Lua state that has the property script rows registered. The
 * engine holds a PropertyManager, and the probe router from PropertyProbe.h is filed with the
 * fixture's entity active. Calls go through Call, which counts a call's results into `n`, keeps
 * its first in `v` and returns its stderr text, so each test checks the value, the result count
 * and the exact failure line. Writes convert by kind: flags take any non-zero number, integers
 * truncate and clamp, and text and coordinate fields are refused.
 */
#include "app/ScriptFamilies.h"
#include "core/script/LuaManager.h"
#include "core/PropertyManager.h"
#include "core/script/ScriptFunction.h"

#include "PropertyProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {

// Each fixture gets a fresh state with the standard libraries opened; LuaCloser closes it when the
// fixture's unique_ptr is destroyed.
lua_State* NewState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    return L;
}

struct LuaCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

class PropertyBindingsTest : public testsupport::EngineTest {
protected:
    // EngineTest::SetUp resets the engine record, which forgets routers. The probe Scope must
    // therefore be made after it, and only then are the manager and the script rows installed.
    void SetUp() override {
        EngineTest::SetUp();
        scope.emplace(&entity);
        g().propertyManager = g().Own(std::make_unique<PropertyManager>(g()));
        RegisterScriptRows(L.get(), PropertyScriptRows());
    }

    // lua_tonumber yields 0 for nil or non-numeric values, so a call with no results leaves `v`
    // nil, which reads back as 0.
    double Number(const char* global) {
        lua_getglobal(L.get(), global);
        const double value = lua_tonumber(L.get(), -1);
        lua_pop(L.get(), 1);
        return value;
    }
    // Runs a call and returns what it wrote to standard error; the global
    // `n` holds how many results the call gave and `v` the first.
    std::string Call(const std::string& call) {
        // The table constructor collects all results, so `#r` is the result count and r[1] the
        // first result, or nil when there are none.
        const std::string chunk = "local r = {" + call + "}; n = #r; v = r[1]";
        int status = 0;
        std::string err;
        {
            // The capture covers only the chunk's run, so the returned text holds just what the
            // binding and the router printed.
            testsupport::OutputCapture capture;
            status = luaL_dostring(L.get(), chunk.c_str());
            err = capture.Stderr();
        }
        // A non-zero status means the chunk raised a Lua error instead of printing a failure line;
        // the error message is on top of the stack.
        EXPECT_EQ(status, 0) << call << ": " << lua_tostring(L.get(), -1);
        return err;
    }

    // Members are destroyed in reverse order: the scope first clears the active probe, then the
    // entity goes, and the Lua state closes last.
    std::unique_ptr<lua_State, LuaCloser> L{NewState()};
    probe::Probe entity;
    std::optional<probe::Scope> scope;
};

TEST_F(PropertyBindingsTest, GetValueReadsEveryPrimitiveKind) {
    entity.walking = true;
    entity.health = -3;
    struct Case {
        const char* property;
        double expected;
    };
    // The flag reads as 1.0, the ID as the entity's own id, and the float 1.5 and the double 2.25
    // exactly, since both are representable in a double.
    const Case cases[] = {
        {"St|Walking", 1.0},
        {"Health", -3.0},
        {"UniqueID", static_cast<double>(entity.GetId())},
        {"XPos", 1.5},
        {"XCenter", 2.25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(std::string("PM_GetValue('Probe', '', '") + c.property + "')"), "") << c.property;
        EXPECT_EQ(Number("n"), 1) << c.property;
        EXPECT_EQ(Number("v"), c.expected) << c.property;
    }
}

TEST_F(PropertyBindingsTest, SetValueWritesEachKindByItsOwnRule) {
    struct Case {
        const char* value;
        const char* property;
        double readBack;
    };
    // Traces: "1e12" clamps to INT32_MAX; "0/0" is NaN and stores 0; "'17'" is a string Lua
    // converts to 17, while "'abc'" converts to 0. For XPos, 0.1 is stored as float 0.1f, so it
    // reads back as that float widened, not as 0.1.
    const Case cases[] = {
        {"1", "St|Walking", 1.0},
        {"0", "St|Walking", 0.0},
        {"-0.5", "St|Walking", 1.0},  // any non-zero value sets a flag
        {"12.9", "Health", 12.0},     // integers truncate toward zero
        {"-12.9", "Health", -12.0},
        {"1e12", "Health", std::numeric_limits<int32_t>::max()},  // clamped, not undefined
        {"-1e12", "Health", std::numeric_limits<int32_t>::min()},
        {"0/0", "Health", 0.0},
        {"'17'", "Health", 17.0},  // Lua's own number conversion
        {"'abc'", "Health", 0.0},
        {"77.7", "UniqueID", 77.0},
        {"0.1", "XPos", static_cast<double>(0.1f)},
        {"0.1", "XCenter", 0.1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(std::string("PM_SetValue(") + c.value + ", 'Probe', '', '" + c.property + "')"), "")
            << c.value << " " << c.property;
        EXPECT_EQ(Number("n"), 0);
        // The value is read back through PM_GetValue rather than from the entity, so the read
        // conversion is checked along with the write.
        Call(std::string("PM_GetValue('Probe', '', '") + c.property + "')");
        EXPECT_EQ(Number("v"), c.readBack) << c.value << " " << c.property;
    }
}

TEST_F(PropertyBindingsTest, NonPrimitivesAreRefusedAndLeftAlone) {
    // Text and Coordinates fields are routed, but they are not primitives. Both get and set print
    // their refusal line and return nothing.
    for (const char* property : {"Name", "Coord"}) {
        EXPECT_EQ(Call(std::string("PM_GetValue('Probe', '', '") + property + "')"),
                  "PM GetValue:  Failed, pointer was not a primitive\n");
        EXPECT_EQ(Number("n"), 0);
        EXPECT_EQ(Call(std::string("PM_SetValue(5, 'Probe', '', '") + property + "')"),
                  "PM SetValue:  Failed, pointer was not a primitive\n");
        EXPECT_EQ(Number("n"), 0);
    }
    // The refused sets left the initial values in place.
    EXPECT_EQ(entity.name, "Kit");
    EXPECT_EQ(entity.coord.values[0], 0.0);
}

TEST_F(PropertyBindingsTest, IntegerFunctionsTakeOnlyIntegers) {
    entity.walking = true;
    // The integer getter accepts Int fields and also the Bool flag, which reads as 1.
    EXPECT_EQ(Call("PM_GetPropertyPointerInteger('Probe', '', 'Health')"), "");
    EXPECT_EQ(Number("v"), 7);
    EXPECT_EQ(Call("PM_GetPropertyPointerInteger('Probe', '', 'St|Walking')"), "");
    EXPECT_EQ(Number("v"), 1);
    // Float, Double, Id and Text fields are all refused by the integer getter.
    for (const char* property : {"XPos", "XCenter", "UniqueID", "Name"}) {
        EXPECT_EQ(Call(std::string("PM_GetPropertyPointerInteger('Probe', '', '") + property + "')"),
                  "PM GetPropertyPointer (int):  Failed, pointer was not an Integer\n")
            << property;
        EXPECT_EQ(Number("n"), 0) << property;
    }

    // The integer setter truncates -8.8 toward zero to -8. Unlike the getter, it refuses the Bool
    // flag, as the loop below shows.
    EXPECT_EQ(Call("PM_SetPropertyPointerInteger(-8.8, 'Probe', '', 'Health')"), "");
    EXPECT_EQ(entity.health, -8);
    for (const char* property : {"St|Walking", "XPos", "UniqueID"}) {
        EXPECT_EQ(Call(std::string("PM_SetPropertyPointerInteger(0, 'Probe', '', '") + property + "')"),
                  "PM SetPropertyPointer (int):  Failed, pointer was not an Integer\n")
            << property;
    }
    // The refused integer writes left the flag and the float unchanged.
    EXPECT_TRUE(entity.walking);
    EXPECT_EQ(entity.xPos, 1.5f);
}

TEST_F(PropertyBindingsTest, MissesPrintTheRouterLineThenTheNullLine) {
    // With no active probe, the router prints its own line and returns no field, and then the
    // binding prints its null line, giving two lines in that order.
    probe::Active() = nullptr;
    EXPECT_EQ(Call("PM_SetValue(1, 'Probe', '', 'St|Walking')"),
              "Routing Function:  Failed, no Active Probe set\nPM SetValue:  Failed, pointer was NULL\n");
    EXPECT_EQ(Call("PM_GetValue('Probe', '', 'Health')"),
              "Routing Function:  Failed, no Active Probe set\nPM GetValue:  Failed, pointer was NULL\n");
    EXPECT_EQ(Number("n"), 0);

    struct Case {
        const char* call;
        const char* line;
    };
    // No router is filed under "Nowhere", so only the binding's null line appears.
    const Case cases[] = {
        {"PM_GetValue('Nowhere', '', 'Health')", "PM GetValue:  Failed, pointer was NULL\n"},
        {"PM_SetValue(1, 'Nowhere', '', 'Health')", "PM SetValue:  Failed, pointer was NULL\n"},
        {"PM_GetPropertyPointerInteger('Nowhere', '', 'Health')",
         "PM GetPropertyPointer (int):  Failed, pointer was NULL\n"},
        {"PM_SetPropertyPointerInteger(1, 'Nowhere', '', 'Health')",
         "PM SetPropertyPointer (int):  Failed, pointer was NULL\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(c.call), c.line) << c.call;
        EXPECT_EQ(Number("n"), 0) << c.call;
    }
}

TEST_F(PropertyBindingsTest, BadArgumentListsDoNothing) {
    struct Case {
        const char* call;
        const char* line;
    };
    // Gets need exactly three arguments and sets need four. Nil, a table or a boolean in a string
    // slot fails. A number in the item slot is accepted, as the next test shows.
    const Case cases[] = {
        {"PM_GetValue('Probe', '')", "PM GetValue:  Failed, invalid argument list\n"},
        {"PM_GetValue('Probe', '', 'Health', 1)", "PM GetValue:  Failed, invalid argument list\n"},
        {"PM_GetValue('Probe', nil, 'Health')", "PM GetValue:  Failed, invalid argument list\n"},
        {"PM_SetValue(3, 'Probe', '')", "PM SetValue:  Failed, invalid argument list\n"},
        {"PM_SetValue(3, 'Probe', {}, 'Health')", "PM SetValue:  Failed, invalid argument list\n"},
        {"PM_GetPropertyPointerInteger()", "PM GetPropertyPointer (int):  Failed, invalid argument list\n"},
        {"PM_GetPropertyPointerInteger('Probe', '', nil)",
         "PM GetPropertyPointer (int):  Failed, invalid argument list\n"},
        {"PM_SetPropertyPointerInteger(3, 'Probe', '', 'Health', 5)",
         "PM SetPropertyPointer (int):  Failed, invalid argument list\n"},
        {"PM_SetPropertyPointerInteger(3, true, '', 'Health')",
         "PM SetPropertyPointer (int):  Failed, invalid argument list\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(c.call), c.line) << c.call;
        EXPECT_EQ(Number("n"), 0) << c.call;
    }
    // Health is still 7, so none of the malformed sets wrote anything.
    EXPECT_EQ(entity.health, 7);
}

TEST_F(PropertyBindingsTest, ItemAndNumbersAsTextsReachTheRouter) {
    // The number 12 in the item slot reaches the router as the text "12".
    EXPECT_EQ(Call("PM_GetValue('Probe', 12, 'Health')"), "");
    EXPECT_EQ(probe::LastItem(), "12");
    EXPECT_EQ(Number("v"), 7);
}

TEST_F(PropertyBindingsTest, WithoutTheManagerTheFunctionsOnlyReport) {
    g().Destroy(g().propertyManager);
    g().propertyManager = nullptr;
    // Without a manager, the functions print the invalid-argument line rather than the null line,
    // and they write nothing.
    EXPECT_EQ(Call("PM_GetValue('Probe', '', 'Health')"), "PM GetValue:  Failed, invalid argument list\n");
    EXPECT_EQ(Number("n"), 0);
    EXPECT_EQ(Call("PM_SetValue(1, 'Probe', '', 'Health')"), "PM SetValue:  Failed, invalid argument list\n");
    EXPECT_EQ(entity.health, 7);
}

// The start-up registers the functions on the script host with the manager.
TEST_F(PropertyBindingsTest, TheManagersStepRegistersItsFunctionsOnTheScriptHost) {
    // A script host is installed next to a manager, and RegisterScriptFamilies with
    // "PropertyManager" puts the four PM_ functions on the host's own state instead of the
    // fixture's.
    g().luaManager = g().Own(std::make_unique<LuaManager>());
    g().propertyManager = g().Own(std::make_unique<PropertyManager>(g()));
    lua_State* host = g().luaManager->GetState();
    ASSERT_NE(host, nullptr);
    RegisterScriptFamilies("PropertyManager", host);
    for (const char* name : {"PM_GetValue", "PM_SetValue", "PM_GetPropertyPointerInteger",
                             "PM_SetPropertyPointerInteger"}) {
        lua_getglobal(host, name);
        EXPECT_TRUE(lua_isfunction(host, -1)) << name;
        lua_pop(host, 1);
    }
    // The call routes through the probe router filed in SetUp, so it writes the fixture entity
    // directly.
    ASSERT_EQ(luaL_dostring(host, "PM_SetValue(30, 'Probe', '', 'Health')"), 0);
    EXPECT_EQ(entity.health, 30);
}

}  // namespace
