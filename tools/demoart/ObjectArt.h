#pragma once
// The world objects' and the shooter's pictures (ObjectArt.cpp).

#include <filesystem>

// Writes "Ball", "Ship", "GlimmickF0" to "GlimmickF3" and "MachineGunBullet"
// into the folder.
bool DrawObjectArt(const std::filesystem::path& folder);
