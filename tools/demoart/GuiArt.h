#pragma once
// The pictures of the scroll bars, the options menu's emblem and the
// inventory's placeholder item, drawn into the GUI archive's folder.

#include <filesystem>

// Writes ScrollBarBlank, ScrollBarBox, ButtonArroSB0-2, ButtonArroSBF0-2 and
// OptionsEmblem; false when a file could not be written.
bool DrawScrollBarArt(const std::filesystem::path& guiFolder);

// Writes TempItem0-2, the inventory's placeholder item (normal, hovered,
// pressed); false when a file could not be written.
bool DrawItemArt(const std::filesystem::path& guiFolder);
