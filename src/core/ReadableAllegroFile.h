#pragma once
// Allegro's loaders that take a path open it themselves, and an open of a
// named pipe waits for a writer. The engine's loaders hand them a handle over
// a file its reading helper opened instead.

#include "core/FileHelpers.h"

#include <allegro5/allegro.h>

// An Allegro file handle over the open file, with a descriptor of its own
// (the file's stream may be closed at once); null when the file did not
// open. The handle is closed with al_fclose, or by the loader it is handed
// to where that loader takes it over.
ALLEGRO_FILE* AllegroFileOf(const ReadableFile& file);
