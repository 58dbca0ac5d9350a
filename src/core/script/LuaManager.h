#pragma once
// The script host: the one Lua state on which all game content runs, and the
// small context a running script can ask for (why it runs: the script code,
// the script string, the argument list and the entity it runs for).
//
// Nothing calls a Lua function by name: every run executes a script file from
// the top. Runs nest on the one state when a script starts another script.

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

class RootEntity;

class LuaManager {
public:
    // Creates the state with the standard libraries. The host's own script
    // functions, and the families registered with them, are the composition
    // root's to register on it.
    LuaManager();
    ~LuaManager();
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    // The state every family of script functions is registered on; null only
    // when Lua could not allocate it.
    lua_State* GetState() const noexcept { return state_.get(); }

    // Runs a script file (the base path is put in front of the name) with the
    // given script code. A file that does not load or a script that fails
    // prints one "Lua Error" line and gives false; the script code is set
    // only when the file loaded. The Lua stack is left as it was found.
    //
    // The file is read on every run, but it is compiled again only when its
    // text differs from the text compiled last time for that path: scripts
    // that run every tick (the clocks, doors and walkers of a map) then cost
    // a read, not a parse. A kept chunk runs in the global table each time,
    // as a freshly loaded one would.
    bool ExecuteScript(std::string_view file, int32_t code);
    // How many times a script file was compiled (for tests).
    int64_t GetCompileCount() const noexcept { return compileCount_; }

    // Replaces the base path; the text "NULL" removes it.
    void SetBasePath(std::string_view path);
    const std::optional<std::string>& GetBasePath() const noexcept { return basePath_; }

    void SetDebugMode(bool on) noexcept { debugMode_ = on; }
    bool GetDebugMode() const noexcept { return debugMode_; }

    void SetScriptCode(int32_t code) noexcept { scriptCode_ = code; }
    int32_t GetScriptCode() const noexcept { return scriptCode_; }

    // Nothing in the engine sets it, so scripts read it as nil.
    const std::optional<std::string>& GetScriptString() const noexcept { return scriptString_; }

    // The object on whose behalf the next script runs (null for none).
    void SetCallerEntity(RootEntity* entity) noexcept { callerEntity_ = entity; }
    RootEntity* GetCallerEntity() const noexcept { return callerEntity_; }

    // The argument list a script may read. Slots are filled in order; each
    // remembers whether it holds a number or a text.
    void ClearArguments() noexcept;
    // Makes room for n slots; any filled slots are released first.
    void ReserveArguments(int32_t n);
    // Store in the next free slot; nothing happens when all slots are filled.
    void AddArgumentNumber(float value);
    void AddArgumentString(std::string_view text);
    // The number at slot i; 0.0 when i is out of range or the slot holds text.
    float GetArgumentNumber(int32_t i) const noexcept;
    // The text at slot i; "ARGUMENT WAS OUT OF RANGE" when i is out of range or
    // the slot holds a number.
    const std::string& GetArgumentString(int32_t i) const noexcept;
    int32_t GetArgumentCount() const noexcept { return static_cast<int32_t>(arguments_.size()); }
    int32_t GetArgumentCapacity() const noexcept { return argumentCapacity_; }

private:
    struct StateCloser {
        void operator()(lua_State* state) const noexcept { lua_close(state); }
    };
    using Argument = std::variant<float, std::string>;

    bool ArgumentIndexValid(int32_t i) const noexcept;
    // Pushes the compiled chunk of the file at path: the kept one when the
    // file's text is what it was compiled from, else a fresh compile, kept
    // for next time. False (with the error on the stack) when it does not load.
    bool PushChunk(const std::string& path);

    // A compiled script: the text it was compiled from and its function's
    // reference in the registry.
    struct CompiledScript {
        std::string text;
        int reference = LUA_NOREF;
    };
    // Scripts kept at most; past it the kept ones are dropped and compiled
    // again as they run.
    static constexpr size_t kMaxCompiledScripts = 512;
    // Files longer than this are compiled on every run and not kept.
    static constexpr size_t kMaxKeptScriptBytes = 1 << 20;
    void ForgetCompiledScripts();

    std::optional<std::string> basePath_;
    std::unique_ptr<lua_State, StateCloser> state_;
    bool debugMode_ = false;
    int32_t argumentCapacity_ = 0;
    std::vector<Argument> arguments_;  // the filled slots, in order
    RootEntity* callerEntity_ = nullptr;
    int32_t scriptCode_ = 0;
    std::optional<std::string> scriptString_;
    std::unordered_map<std::string, CompiledScript> compiled_;
    int64_t compileCount_ = 0;
};
