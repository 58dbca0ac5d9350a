#include "core/script/LuaManager.h"

#include "core/FileHelpers.h"
#include "core/script/ScriptFileText.h"

#include <cstdio>
#include <cstring>

namespace {

const std::string kArgumentOutOfRange = "ARGUMENT WAS OUT OF RANGE";

// Lua's error value is normally a message; a script may raise any value
// (error({})), which has no text to print.
const char* ErrorText(lua_State* state) {
    const char* text = lua_tostring(state, -1);
    return text != nullptr ? text : "(error object is not a string)";
}

}  // namespace

LuaManager::LuaManager() : state_(luaL_newstate()) {
    if (state_) luaL_openlibs(state_.get());
}

LuaManager::~LuaManager() = default;

bool LuaManager::ExecuteScript(std::string_view file, int32_t code) {
    lua_State* state = state_.get();
    std::string path = basePath_ ? *basePath_ : std::string();
    path += file;
    if (state == nullptr) {
        std::fprintf(stderr, "Lua Error during Loading: %s\n", "no Lua state");
        return false;
    }

    // Whatever the chunk returns, or whatever error it raises, is dropped back
    // to this level so that nested and repeated runs never grow the stack.
    const int top = lua_gettop(state);
    if (!PushChunk(path)) {
        std::fprintf(stderr, "Lua Error during Loading: %s\n", ErrorText(state));
        lua_settop(state, top);
        return false;
    }
    scriptCode_ = code;
    if (lua_pcall(state, 0, LUA_MULTRET, 0) != 0) {
        std::fprintf(stderr, "Lua Error during Execution: %s\n", ErrorText(state));
        lua_settop(state, top);
        return false;
    }
    lua_settop(state, top);
    return true;
}

bool LuaManager::PushChunk(const std::string& path) {
    lua_State* state = state_.get();
    // Opened here, not by Lua's loader: a pipe, a socket or a device is
    // refused without waiting; a folder opens and its read fails, and the
    // null device reads as an empty script, as the loader has them.
    const ReadableFile file = OpenForReading(path);
    if (file.stream == nullptr) {
        lua_pushfstring(state, "cannot open %s: %s", path.c_str(), ReasonNotOpened(file).c_str());
        return false;
    }
    ScriptFileHead head = ReadScriptFileHead(file.stream.get(), kMaxKeptScriptBytes);
    if (head.whole) {
        const auto kept = compiled_.find(path);
        if (kept != compiled_.end() && kept->second.text == head.bytes) {
            lua_rawgeti(state, LUA_REGISTRYINDEX, kept->second.reference);
            // A fresh load runs in the globals: so does a kept chunk, even
            // when its last run gave itself another environment.
            lua_pushvalue(state, LUA_GLOBALSINDEX);
            lua_setfenv(state, -2);
            return true;
        }
    }
    ++compileCount_;
    if (head.error != 0) {
        lua_pushfstring(state, "cannot read %s: %s", path.c_str(), std::strerror(head.error));
        return false;
    }
    // The text is compiled as Lua's file loader would compile it, so the
    // chunk's name and every error are the loader's own.
    std::FILE* rest = head.whole ? nullptr : file.stream.get();
    if (LoadScriptFileText(state, path, head.bytes, rest) != 0) return false;
    if (!head.whole) return true;
    if (compiled_.size() >= kMaxCompiledScripts && compiled_.find(path) == compiled_.end()) ForgetCompiledScripts();
    CompiledScript& entry = compiled_[path];
    if (entry.reference != LUA_NOREF) luaL_unref(state, LUA_REGISTRYINDEX, entry.reference);
    lua_pushvalue(state, -1);
    entry.reference = luaL_ref(state, LUA_REGISTRYINDEX);
    entry.text = std::move(head.bytes);
    return true;
}

void LuaManager::ForgetCompiledScripts() {
    if (lua_State* state = state_.get()) {
        for (auto& [path, script] : compiled_) luaL_unref(state, LUA_REGISTRYINDEX, script.reference);
    }
    compiled_.clear();
}

void LuaManager::SetBasePath(std::string_view path) {
    if (path == "NULL") {
        basePath_.reset();
    } else {
        basePath_ = std::string(path);
    }
}

void LuaManager::ClearArguments() noexcept {
    arguments_.clear();
    argumentCapacity_ = 0;
}

void LuaManager::ReserveArguments(int32_t n) {
    arguments_.clear();
    // Slots are only a limit; the cells are made as values arrive.
    argumentCapacity_ = n > 0 ? n : 0;
}

void LuaManager::AddArgumentNumber(float value) {
    if (GetArgumentCount() >= argumentCapacity_) return;
    arguments_.emplace_back(value);
}

void LuaManager::AddArgumentString(std::string_view text) {
    if (GetArgumentCount() >= argumentCapacity_) return;
    arguments_.emplace_back(std::string(text));
}

bool LuaManager::ArgumentIndexValid(int32_t i) const noexcept { return i >= 0 && i < GetArgumentCount(); }

float LuaManager::GetArgumentNumber(int32_t i) const noexcept {
    if (!ArgumentIndexValid(i)) return 0.0f;
    const float* number = std::get_if<float>(&arguments_[static_cast<size_t>(i)]);
    return number != nullptr ? *number : 0.0f;
}

const std::string& LuaManager::GetArgumentString(int32_t i) const noexcept {
    if (!ArgumentIndexValid(i)) return kArgumentOutOfRange;
    const std::string* text = std::get_if<std::string>(&arguments_[static_cast<size_t>(i)]);
    return text != nullptr ? *text : kArgumentOutOfRange;
}
