#pragma once
// The cellar's picture (CellarArt.cpp): the room the cellar's script walls in,
// drawn whole, for the static animation that lies under everything in it.

#include <filesystem>

// Writes "CellarFloor" into the folder.
bool DrawCellarArt(const std::filesystem::path& folder);
