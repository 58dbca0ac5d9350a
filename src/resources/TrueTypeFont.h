#pragma once
// TrueType fonts loaded from the game's files: the catalogue's fonts, the chat
// window's and combat's.

#include <allegro5/allegro_font.h>

#include <memory>
#include <string>

struct AllegroFontDeleter {
    void operator()(ALLEGRO_FONT* font) const noexcept { al_destroy_font(font); }
};
using AllegroFontPtr = std::unique_ptr<ALLEGRO_FONT, AllegroFontDeleter>;

// The font file at the path at a height of `size` pixels, flags 0. Null when
// the file does not open, is refused unread (a pipe, a socket, a device), is
// no font, or when the font add-ons are not running (loading then would fail
// deep inside Allegro).
AllegroFontPtr LoadTrueTypeFont(const std::string& path, int size);
