#include "resources/TrueTypeFont.h"

#include "core/ReadableAllegroFile.h"

#include <allegro5/allegro_ttf.h>

AllegroFontPtr LoadTrueTypeFont(const std::string& path, int size) {
    if (!al_is_system_installed() || !al_is_font_addon_initialized() || !al_is_ttf_addon_initialized()) {
        return nullptr;
    }
    ALLEGRO_FILE* file = AllegroFileOf(OpenForReading(path));
    if (file == nullptr) return nullptr;
    // The font reads its glyphs from the handle for as long as it lives and
    // closes it with itself; a font that does not load has closed it already.
    return AllegroFontPtr(al_load_ttf_font_f(file, path.c_str(), size, 0));
}
