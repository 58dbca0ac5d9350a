#include "core/script/ScriptPath.h"

#include "core/EngineGlobals.h"
#include "core/PathManager.h"

std::optional<std::string> BuildScriptPath(std::string_view pathName, std::string_view file) {
    PathManager* paths = EngineGlobals::Instance()->pathManager;
    if (paths == nullptr) return std::nullopt;
    return paths->BuildPath(pathName, file);
}
