#pragma once
// PNG files to and from the archive writer's images, through Allegro's image
// add-on on memory bitmaps (no display needed). Colours are kept exactly as
// stored: no premultiplied alpha on the way in or out.

#include "sifwriter/SifWriter.h"

#include <allegro5/allegro.h>

#include <optional>
#include <string>

namespace sif {

// Installs Allegro and its image add-on once; false when they cannot start.
bool StartImageIo();

std::optional<Image> LoadPng(const std::string& path);
bool SavePng(const std::string& path, const Image& image);

// Copies between a memory bitmap and an image.
Image FromBitmap(ALLEGRO_BITMAP* bitmap);
ALLEGRO_BITMAP* ToBitmap(const Image& image);

}  // namespace sif
