/*
 * Checks the keyboard script functions CFG_SetKey, KeyboardManager_SetPlayerInputState,
 * AttachScript and DetachScript. Each check runs one line of Lua and compares what it wrote to
 * standard error, then reads the binding back from the manager. SetUp gives each test a fresh Lua
 * state with the keyboard rows registered, and a new KeyboardManager in which Jump starts on SPACE
 * with no second key (-1). The functions reach the manager only through g().keyboardManager, so
 * clearing that pointer makes them fail.
 */
#include "core/KeyboardManager.h"
#include "core/KeyboardTestSupport.h"
#include "core/script/ScriptFunction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

namespace {

// Lets the unique_ptr close the Lua state when the fixture ends.
struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

class KeyboardBindingsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lua_.reset(luaL_newstate());
        RegisterScriptRows(lua_.get(), KeyboardScriptRows());
        // The record owns the manager, and the same address is published in g().keyboardManager,
        // where the script functions look for it. km_ is a plain view of it.
        km_ = g().keyboardManager = g().Own(std::make_unique<KeyboardManager>());
    }

    // Runs a line of script and returns what it wrote to standard error.
    std::string Run(const std::string& code) {
        testsupport::OutputCapture capture;
        EXPECT_EQ(luaL_dostring(lua_.get(), code.c_str()), 0) << code;
        // Drops whatever the chunk left on the Lua stack, so values do not pile up from one run to
        // the next.
        lua_settop(lua_.get(), 0);
        return capture.Stderr();
    }

    void ExpectBinding(const char* action, int key1, int key2) {
        // FindAction gives null for an unknown action. A failed ASSERT here ends only this helper,
        // not the test.
        const KeyRecord* record = km_->FindAction(action);
        ASSERT_NE(record, nullptr) << action;
        EXPECT_EQ(record->key1, key1) << action;
        EXPECT_EQ(record->key2, key2) << action;
    }

    std::unique_ptr<lua_State, StateCloser> lua_;
    KeyboardManager* km_ = nullptr;
};

TEST_F(KeyboardBindingsTest, SetKeyRebindsAnAction) {
    // 'NONE' leaves the second key empty, which is stored as -1.
    EXPECT_EQ(Run("CFG_SetKey('Jump', 'J', 'NONE')"), "");
    ExpectBinding("Jump", ALLEGRO_KEY_J, -1);

    // The new key drives the action; the old one no longer does.
    km_->UpdateActions(keyboardtest::StateWith({ALLEGRO_KEY_SPACE}));
    // SPACE was Jump's old key, so Jump must not be held after it.
    EXPECT_FALSE(km_->FindAction("Jump")->held);
    km_->UpdateActions(keyboardtest::StateWith({ALLEGRO_KEY_J}));
    EXPECT_TRUE(km_->FindAction("Jump")->pressed);

    EXPECT_EQ(Run("CFG_SetKey('Up', 'W', 'ARROW_UP')"), "");
    ExpectBinding("Up", ALLEGRO_KEY_W, ALLEGRO_KEY_UP);
    // Lua turns a number into its text, so 1 names the digit key "1".
    EXPECT_EQ(Run("CFG_SetKey('Weapon1', 1, 'PAD1')"), "");
    ExpectBinding("Weapon1", ALLEGRO_KEY_1, ALLEGRO_KEY_PAD_1);
}

TEST_F(KeyboardBindingsTest, SetKeyReportsTheFirstMissingNameAndChangesNothing) {
    struct Case {
        const char* call;
        const char* line;
    };
    // The names are checked in order (action, first key, second key) and are case sensitive. The
    // first unknown one is reported, and no binding changes.
    const Case cases[] = {
        {"CFG_SetKey('Fly', 'J', 'NONE')", "CFG_SetKey:  Failed, no key Fly found\n"},
        {"CFG_SetKey('Fly', 'Nope', 'Nada')", "CFG_SetKey:  Failed, no key Fly found\n"},
        {"CFG_SetKey('Jump', 'j', 'NONE')", "CFG_SetKey:  Failed, no key j found\n"},
        {"CFG_SetKey('Jump', 'J', 'Nope')", "CFG_SetKey:  Failed, no key Nope found\n"},
        {"CFG_SetKey('jump', 'J', 'K')", "CFG_SetKey:  Failed, no key jump found\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.call), c.line) << c.call;
        ExpectBinding("Jump", ALLEGRO_KEY_SPACE, -1);
    }
}

TEST_F(KeyboardBindingsTest, WrongArgumentCountsPrintTheirLines) {
    struct Case {
        const char* call;
        const char* line;
    };
    // Counts the calls need: CFG_SetKey three, SetPlayerInputState one, AttachScript two,
    // DetachScript one.
    const Case cases[] = {
        {"CFG_SetKey('Jump', 'J')", "CFG_SetKey:  Failed, invalid argument list\n"},
        {"CFG_SetKey('Jump', 'J', 'K', 'L')", "CFG_SetKey:  Failed, invalid argument list\n"},
        {"CFG_SetKey()", "CFG_SetKey:  Failed, invalid argument list\n"},
        {"KeyboardManager_SetPlayerInputState()",
         "KeyboardManager SetPlayerInputState:  Failed, invalid argument list\n"},
        {"KeyboardManager_SetPlayerInputState(0, 0)",
         "KeyboardManager SetPlayerInputState:  Failed, invalid argument list\n"},
        {"KeyboardManager_AttachScript('a')", "KeyboardManager AttachScript:  Failed, invalid argument list\n"},
        {"KeyboardManager_AttachScript('a', 'b', 'c')",
         "KeyboardManager AttachScript:  Failed, invalid argument list\n"},
        {"KeyboardManager_DetachScript()", "KeyboardManager DetachScript:  Failed, invalid argument list\n"},
        {"KeyboardManager_DetachScript('a', 'b')", "KeyboardManager DetachScript:  Failed, invalid argument list\n"},
        // Right counts: silent.
        {"KeyboardManager_AttachScript('a', 'b')", ""},
        {"KeyboardManager_DetachScript('a')", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.call), c.line) << c.call;
    ExpectBinding("Jump", ALLEGRO_KEY_SPACE, -1);
    // None of the rejected SetPlayerInputState calls changed the input state.
    EXPECT_TRUE(km_->IsPlayerInputEnabled());
}

TEST_F(KeyboardBindingsTest, SetKeyRefusesNamesThatAreNotTexts) {
    // Values Lua cannot turn into text are refused as a bad argument list, not as an unknown key
    // name.
    for (const char* call : {"CFG_SetKey(nil, 'J', 'K')", "CFG_SetKey('Jump', {}, 'K')",
                             "CFG_SetKey('Jump', 'J', true)", "CFG_SetKey('Jump', 'J', nil)"}) {
        EXPECT_EQ(Run(call), "CFG_SetKey:  Failed, invalid argument list\n") << call;
        ExpectBinding("Jump", ALLEGRO_KEY_SPACE, -1);
    }
}

TEST_F(KeyboardBindingsTest, SetPlayerInputStateZeroDisablesAnythingElseEnables) {
    struct Case {
        const char* call;
        bool enabled;
    };
    // The cases run in order on one manager and alternate between off and on, so each expectation
    // shows that its own call set the state. The string '0' converts to zero. -0.5 is not zero, so
    // the value is not cut to an integer before the test.
    const Case cases[] = {
        {"KeyboardManager_SetPlayerInputState(0)", false},
        {"KeyboardManager_SetPlayerInputState(2)", true},
        {"KeyboardManager_SetPlayerInputState('0')", false},
        {"KeyboardManager_SetPlayerInputState(-0.5)", true},
        {"KeyboardManager_SetPlayerInputState(nil)", false},  // Lua reads nil as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ(km_->IsPlayerInputEnabled(), c.enabled) << c.call;
    }
}

TEST_F(KeyboardBindingsTest, FunctionsBeforeTheManagerExistsPrintTheirLine) {
    // Only the published pointer is cleared; the record still owns the manager.
    g().keyboardManager = nullptr;
    EXPECT_EQ(Run("CFG_SetKey('Jump', 'J', 'NONE')"), "CFG_SetKey:  Failed, invalid argument list\n");
    EXPECT_EQ(Run("KeyboardManager_SetPlayerInputState(0)"),
              "KeyboardManager SetPlayerInputState:  Failed, invalid argument list\n");
    // AttachScript prints nothing even when there is no manager.
    EXPECT_EQ(Run("KeyboardManager_AttachScript('a', 'b')"), "");
}

}  // namespace
