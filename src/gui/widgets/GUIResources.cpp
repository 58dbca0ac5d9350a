#include "gui/widgets/GUIResources.h"

#include "core/EngineGlobals.h"
#include "resources/DataLibrary.h"

BitmapWrapper* FindGUIImage(std::string_view heading, std::string_view name) {
    const DataLibrary* library = EngineGlobals::Instance()->dataLibrary;
    if (library == nullptr) return nullptr;
    return library->Get<BitmapWrapper>("Images", "GUI", heading, name);
}

ALLEGRO_FONT* FindSystemFont() {
    const DataLibrary* library = EngineGlobals::Instance()->dataLibrary;
    if (library == nullptr) return nullptr;
    return library->Get<ALLEGRO_FONT>("Fonts", "General", "System", "SystemFont");
}
