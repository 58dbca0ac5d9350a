#pragma once
// Building a script's file path from a path name ("Maps", "MapScripts", ...)
// and a file name, for script functions that run a script by path name.

#include <optional>
#include <string>
#include <string_view>

// The path manager's prefix for `pathName` followed by `file`; nothing while
// the path manager does not exist yet, so the caller reports its failure.
std::optional<std::string> BuildScriptPath(std::string_view pathName, std::string_view file);
