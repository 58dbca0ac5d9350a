#pragma once
// The combat archive's pictures: the party's portraits, shown while a
// member's orders are taken, and the class labels of the status panels.

#include <filesystem>

// Draws them as PNG files into the folder (made when missing); false when a
// file could not be written.
bool DrawCombatArt(const std::filesystem::path& folder);
