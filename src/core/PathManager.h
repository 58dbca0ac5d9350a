#pragma once
// Folder prefixes by name, so that scripts and the engine say "Maps" or
// "Decompress" instead of a folder. The start-up script "Paths.lua" fills it.
// Prefixes are joined to file names by plain concatenation, so each stored
// prefix carries its own trailing separator.

#include "core/NamedList.h"
#include "core/script/ScriptRows.h"

#include <string>
#include <string_view>

class PathManager {
public:
    // Starts with "Root" = "UNINITIALIZED"; `localPath` is the program's own
    // folder, which SetRootToLocal makes the root.
    explicit PathManager(std::string localPath);
    PathManager(const PathManager&) = delete;
    PathManager& operator=(const PathManager&) = delete;

    // The stored prefix, or null.
    const std::string* GetPath(std::string_view name) const;
    // Appends an entry; a second entry of the same name is never found.
    void AddPath(std::string_view name, std::string_view path);
    // Replaces an existing prefix; nothing for a name that is not stored.
    void SetPath(std::string_view name, std::string_view path);
    // As AddPath and SetPath with Root's prefix in front of `relative`;
    // nothing when "Root" is gone.
    void AddPathFromRoot(std::string_view name, std::string_view relative);
    void SetPathFromRoot(std::string_view name, std::string_view relative);
    // Root becomes the program's own folder.
    void SetRootToLocal();
    // The prefix of `name` followed by `file`. For a name that is not stored
    // it says so and gives the file name alone.
    std::string BuildPath(std::string_view name, std::string_view file) const;

private:
    std::string localPath_;
    NamedList<std::string> paths_{4, true};
};

// The six Path_ functions (PathBindings.cpp).
ScriptRows PathScriptRows();
