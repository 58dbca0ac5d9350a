/*
 * Asks the path manager to build the path, or yields nothing while there is none.
 */
#include "core/script/ScriptPath.h"

#include "core/PathManager.h"

std::optional<std::string> BuildScriptPath(const PathManager* paths, std::string_view pathName, std::string_view file) {
    if (paths == nullptr) return std::nullopt;
    return paths->BuildPath(pathName, file);
}
