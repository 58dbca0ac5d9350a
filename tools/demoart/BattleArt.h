#pragma once
// The battle screen's pictures: the forest clearing the battles are fought
// in (the background archive), and the frame laid over the field, the
// command buttons, the page buttons and the status panels' base (the combat
// archive).

#include <filesystem>

// Draws the background into `backgrounds` and the screen's pictures into
// `combat` (folders made when missing); false when a file could not be
// written.
bool DrawBattleArt(const std::filesystem::path& backgrounds, const std::filesystem::path& combat);
