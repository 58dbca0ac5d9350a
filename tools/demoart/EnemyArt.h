#pragma once
// The battle field's figures: the demo's enemies (their battle frames and the
// Metaform's figure in the world) for the enemy archive, and the party's
// battle frames for the combat archive.

#include <filesystem>

// Draws the enemies into `enemies` and the party's battle frames into
// `combat` (folders made when missing); false when a file could not be
// written.
bool DrawEnemyArt(const std::filesystem::path& enemies, const std::filesystem::path& combat);
