#pragma once
// Where the GUI takes its pictures and its font: the resource catalogue,
// under Images / GUI / <heading> / <name> and Fonts / General / System /
// SystemFont. A miss is reported by the catalogue and gives null, and so
// does a missing catalogue.

#include <allegro5/allegro_font.h>

#include <string_view>

class BitmapWrapper;
class DataLibrary;

// Images / GUI / heading / name ("Buttons", "Windows", "Misc").
BitmapWrapper* FindGUIImage(const DataLibrary* library, std::string_view heading, std::string_view name);
// The font every text line, label and generated button uses by default.
ALLEGRO_FONT* FindSystemFont(const DataLibrary* library);
