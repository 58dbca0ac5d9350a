#pragma once
// The pictures of the scroll bars and the options menu's emblem, drawn into
// the GUI archive's folder.

#include <filesystem>

// Writes ScrollBarBlank, ScrollBarBox, ButtonArroSB0-2, ButtonArroSBF0-2 and
// OptionsEmblem; false when a file could not be written.
bool DrawScrollBarArt(const std::filesystem::path& guiFolder);
