#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "resources/ExternalImageManager.h"

#include <string>

namespace {

using OpenOperation = void (ExternalImageManager::*)(std::string_view);

int RunOpen(lua_State* L, OpenOperation operation, const char* failLine) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(failLine);
    ExternalImageManager* images = RequireManager(EngineGlobals::Instance()->imageManager, failLine);
    if (images == nullptr) return 0;
    const std::string path(args.Text(1));
    if (args.Failed()) return ScriptFail(failLine);
    (images->*operation)(path);
    return 0;
}

int EIM_OpenFile(lua_State* L) {
    return RunOpen(L, &ExternalImageManager::OpenFile, "EIM_OpenFile:  Failed, invalid argument list\n");
}

int EIM_OpenFileUncompressed(lua_State* L) {
    return RunOpen(L, &ExternalImageManager::OpenFileUncompressed,
                   "EIM_OpenFileUncompressed:  Failed, invalid argument list\n");
}

// Takes any number of arguments; with no reader yet there is nothing to close.
int EIM_CloseFile(lua_State*) {
    ExternalImageManager* images = EngineGlobals::Instance()->imageManager;
    if (images != nullptr) images->CloseFile();
    return 0;
}

}  // namespace

void ExternalImageManager::RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "EIM_OpenFile", EIM_OpenFile);
    RegisterScriptFunction(state, "EIM_OpenFileUncompressed", EIM_OpenFileUncompressed);
    RegisterScriptFunction(state, "EIM_CloseFile", EIM_CloseFile);
}
