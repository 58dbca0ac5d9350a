/*
 * Both lookups give null at once without a catalogue, and otherwise pass a fixed four-part path to
 * the catalogue's Get.
 */
#include "gui/widgets/GUIResources.h"

#include "resources/DataLibrary.h"

BitmapWrapper* FindGUIImage(const DataLibrary* library, std::string_view heading, std::string_view name) {
    if (library == nullptr) return nullptr;
    return library->Get<BitmapWrapper>("Images", "GUI", heading, name);
}

ALLEGRO_FONT* FindSystemFont(const DataLibrary* library) {
    if (library == nullptr) return nullptr;
    return library->Get<ALLEGRO_FONT>("Fonts", "General", "System", "SystemFont");
}
