#pragma once
// Building a script's file path from a path name ("Maps", "MapScripts", ...)
// and a file name, for script functions that run a script by path name.

#include <optional>
#include <string>
#include <string_view>

class PathManager;

// The path manager's prefix for `pathName` followed by `file`; nothing while
// there is no path manager yet, so the caller reports its failure.
std::optional<std::string> BuildScriptPath(const PathManager* paths, std::string_view pathName, std::string_view file);
