#include "core/script/LuaManager.h"

#include <cstdio>

namespace {

const std::string kArgumentOutOfRange = "ARGUMENT WAS OUT OF RANGE";

// Lua's error value is normally a message; a script may raise any value
// (error({})), which has no text to print.
const char* ErrorText(lua_State* state) {
    const char* text = lua_tostring(state, -1);
    return text != nullptr ? text : "(error object is not a string)";
}

}  // namespace

LuaManager::LuaManager(HostFamilies hostFamilies) : state_(luaL_newstate()) {
    if (!state_) return;
    luaL_openlibs(state_.get());
    if (hostFamilies != nullptr) hostFamilies(state_.get());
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
    if (luaL_loadfile(state, path.c_str()) != 0) {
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
