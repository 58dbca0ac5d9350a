#include "core/EngineGlobals.h"
#include "core/PathManager.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"

#include <cstdio>
#include <string>

namespace {

// The four functions that take a name and a path differ only in what they
// call and in their line.
using TwoTextOperation = void (PathManager::*)(std::string_view, std::string_view);

int RunTwoTexts(lua_State* L, TwoTextOperation operation, const char* failLine) {
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(failLine);
    PathManager* paths = RequireManager(EngineGlobals::Instance()->pathManager, failLine);
    if (paths == nullptr) return 0;
    const std::string name(args.Text(1));
    const std::string path(args.Text(2));
    if (args.Failed()) return ScriptFail(failLine);
    (paths->*operation)(name, path);
    return 0;
}

int Path_SetRootToLocal(lua_State*) {
    PathManager* paths = RequireManager(EngineGlobals::Instance()->pathManager,
                                        "Path SetRootToLocal:  Failed, invalid argument list\n");
    if (paths != nullptr) paths->SetRootToLocal();
    return 0;
}

int Path_AddPath(lua_State* L) {
    return RunTwoTexts(L, &PathManager::AddPath, "Path AddPath:  Failed, invalid argument list\n");
}

int Path_AddPathFromRoot(lua_State* L) {
    return RunTwoTexts(L, &PathManager::AddPathFromRoot, "Path AddPathFromRoot:  Failed, invalid argument list\n");
}

int Path_SetPath(lua_State* L) {
    return RunTwoTexts(L, &PathManager::SetPath, "Path SetPath:  Failed, invalid argument list\n");
}

int Path_SetPathFromRoot(lua_State* L) {
    return RunTwoTexts(L, &PathManager::SetPathFromRoot, "Path SetPathFromRoot:  Failed, invalid argument list\n");
}

int Path_GetPath(lua_State* L) {
    constexpr const char* kFailLine = "Path GetPath:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    PathManager* paths = RequireNamed(args, args.Exactly(1), EngineGlobals::Instance()->pathManager, kFailLine, name);
    if (paths == nullptr) return 0;
    const std::string* prefix = paths->GetPath(name);
    if (prefix == nullptr) {
        std::fprintf(stderr, "Path GetPath:  Failed, could not find pathname %s\n", name.c_str());
        return 0;
    }
    lua_pushstring(L, prefix->c_str());
    return 1;
}

}  // namespace

void Path_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "Path_SetRootToLocal", Path_SetRootToLocal);
    RegisterScriptFunction(state, "Path_AddPath", Path_AddPath);
    RegisterScriptFunction(state, "Path_AddPathFromRoot", Path_AddPathFromRoot);
    RegisterScriptFunction(state, "Path_SetPath", Path_SetPath);
    RegisterScriptFunction(state, "Path_SetPathFromRoot", Path_SetPathFromRoot);
    RegisterScriptFunction(state, "Path_GetPath", Path_GetPath);
}
