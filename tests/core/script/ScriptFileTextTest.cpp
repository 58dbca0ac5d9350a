// A script file's text compiled from the bytes already read and the rest of
// the open file gives what Lua's own file loader gives for the same file:
// the same compiled chunk (byte for byte, its name and line numbers
// included) or the same message, wherever the bytes already read end.

#include "core/script/ScriptFileText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct StateCloser {
    void operator()(lua_State* state) const noexcept { lua_close(state); }
};

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// The compiled chunk at the top as bytes, or "error: " and the message;
// the top is popped.
std::string Outcome(lua_State* L, int status) {
    std::string result;
    if (status != 0) {
        result = "error: " + std::string(lua_tostring(L, -1));
    } else {
        lua_dump(
            L,
            [](lua_State*, const void* bytes, size_t size, void* out) {
                static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
                return 0;
            },
            &result);
    }
    lua_pop(L, 1);
    return result;
}

std::string Precompiled(lua_State* L, const char* source) {
    luaL_loadstring(L, source);
    return Outcome(L, 0);
}

TEST(ScriptFileTextTest, CompilesAsLuasFileLoaderWhereverTheBytesReadEnd) {
    const std::unique_ptr<lua_State, StateCloser> state(luaL_newstate());
    lua_State* L = state.get();
    std::string long_script;
    for (int i = 0; i < 40000; ++i) long_script += "x = " + std::to_string(i) + "\n";
    const std::vector<std::string> texts = {
        "return 1 + 1",
        "",
        "#!/usr/bin/lua\nreturn 2",
        "#only a first line",
        "#first\n\nerror('on line 3')",
        "x = = 1",
        "\n\nlocal a = 1\nx = = 1",
        Precompiled(L, "return 42"),
        "#!/usr/bin/lua\n" + Precompiled(L, "return 43"),
        long_script + "y = = 2\n",
        long_script,
    };
    testsupport::TempDir dir;
    const std::string path = dir.path().string() + "/script.lua";
    for (size_t t = 0; t < texts.size(); ++t) {
        const std::string& text = texts[t];
        std::ofstream(path, std::ios::binary) << text;
        const std::string expected = Outcome(L, luaL_loadfile(L, path.c_str()));
        for (const size_t split : {text.size(), size_t{0}, size_t{1}, size_t{3}, text.size() / 2}) {
            SCOPED_TRACE("text " + std::to_string(t) + " read up to " + std::to_string(split));
            const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
            ASSERT_NE(file, nullptr);
            std::string head(std::min(split, text.size()), '\0');
            ASSERT_EQ(std::fread(head.data(), 1, head.size(), file.get()), head.size());
            std::FILE* rest = head.size() == text.size() ? nullptr : file.get();
            const int top = lua_gettop(L);
            EXPECT_EQ(Outcome(L, LoadScriptFileText(L, path, head, rest)), expected);
            EXPECT_EQ(lua_gettop(L), top);
        }
    }
}

// A file whose read fails (a folder) gives the loader's "cannot read" line,
// whatever the parser made of the bytes before.
TEST(ScriptFileTextTest, AFailedReadGivesTheLoadersReadMessage) {
    const std::unique_ptr<lua_State, StateCloser> state(luaL_newstate());
    lua_State* L = state.get();
    testsupport::TempDir dir;
    const std::string folder = dir.path().string();
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(folder.c_str(), "rb"));
    ASSERT_NE(file, nullptr);
    const std::string expected = Outcome(L, luaL_loadfile(L, folder.c_str()));
    EXPECT_EQ(expected, "error: cannot read " + folder + ": Is a directory");
    EXPECT_EQ(Outcome(L, LoadScriptFileText(L, folder, "return 1", file.get())), expected);

    const ScriptFileHead head = ReadScriptFileHead(file.get(), 1024);
    EXPECT_EQ(head.error, EISDIR);
    EXPECT_FALSE(head.whole);
}

// The head ends within the limit only when the file does; past it the file
// stands right behind the bytes held.
TEST(ScriptFileTextTest, TheHeadHoldsTheWholeFileOnlyWithinTheLimit) {
    testsupport::TempDir dir;
    const std::string path = dir.path().string() + "/script.lua";
    const std::string text(100000, 'x');
    std::ofstream(path, std::ios::binary) << text;
    for (const size_t limit : {size_t{100000}, size_t{99999}, size_t{1000}}) {
        SCOPED_TRACE(limit);
        const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        const ScriptFileHead head = ReadScriptFileHead(file.get(), limit);
        EXPECT_EQ(head.whole, limit >= text.size());
        EXPECT_EQ(head.error, 0);
        EXPECT_GT(head.bytes.size(), std::min(limit, text.size() - 1));
        EXPECT_EQ(head.bytes, text.substr(0, head.bytes.size()));
        EXPECT_EQ(std::ftell(file.get()), static_cast<long>(head.bytes.size()));
    }
}

}  // namespace
