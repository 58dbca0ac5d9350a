#pragma once
// The textures of the generated cave levels, for the standard texture
// archive: "Mud" for the sides of the floor tiles, and the decorations laid
// over the grass of their tops: "Flowers00" to "Flowers02", "GrassRough00" to
// "GrassRough02" and "GrassSwirl00" to "GrassSwirl05" (32 by 32, transparent
// where the grass shows through).

#include <filesystem>

bool DrawCaveTextures(const std::filesystem::path& folder);
