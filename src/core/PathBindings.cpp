/*
 * Exposes the path manager to scripts through a table of rows; each row names a function, sets its
 * argument counts, targets the engine's path manager and points at its handler. A handler returns
 * 0 when it pushes nothing, kInvalidArguments when an argument is wrong, or the number of values
 * it pushed.
 */
#include "core/PathManager.h"
#include "core/script/ScriptFunction.h"

#include <string>

namespace {

constexpr ScriptTarget kPaths = ManagerTarget<&EngineData::pathManager>();

int Path_SetRootToLocal(ScriptCall& call) {
    call.Target<PathManager>().SetRootToLocal();
    return 0;
}

// The four functions that take a name and a path differ only in what they
// call.
using TwoTextOperation = void (PathManager::*)(std::string_view, std::string_view);

template <TwoTextOperation Operation>
int RunTwoTexts(ScriptCall& call) {
    // Both texts are copied into strings before the single Failed check, so one check covers a bad
    // name or a bad path.
    const std::string name(call.args.Text(1));
    const std::string path(call.args.Text(2));
    if (call.args.Failed()) return kInvalidArguments;
    (call.Target<PathManager>().*Operation)(name, path);
    return 0;
}

int Path_GetPath(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    const std::string* prefix = call.Target<PathManager>().GetPath(name);
    // A name that was never added is reported through Failf instead of pushing a value.
    if (prefix == nullptr) return call.Failf("could not find pathname %s", name.c_str());
    lua_pushstring(call.L, prefix->c_str());
    // One value is pushed: the stored path text.
    return 1;
}

constexpr ScriptFunctionRow kRows[] = {
    {"Path_SetRootToLocal", "Path SetRootToLocal", kAnyCount, kAnyCount, &kPaths, Path_SetRootToLocal},
    {"Path_AddPath", "Path AddPath", 2, 2, &kPaths, RunTwoTexts<&PathManager::AddPath>},
    {"Path_AddPathFromRoot", "Path AddPathFromRoot", 2, 2, &kPaths, RunTwoTexts<&PathManager::AddPathFromRoot>},
    {"Path_SetPath", "Path SetPath", 2, 2, &kPaths, RunTwoTexts<&PathManager::SetPath>},
    {"Path_SetPathFromRoot", "Path SetPathFromRoot", 2, 2, &kPaths, RunTwoTexts<&PathManager::SetPathFromRoot>},
    {"Path_GetPath", "Path GetPath", 1, 1, &kPaths, Path_GetPath},
};

}  // namespace

ScriptRows PathScriptRows() { return kRows; }
