#pragma once
// The GUI's surroundings as the game files them, without a display or a
// test framework (the GUI tests and the GUI frame benchmark build on it): a
// resource catalogue holding the system font (DejaVu Sans, size 16) and the
// GUI's image headings, a property manager, a keyboard manager and the GUI
// manager wired to them, all in the given engine record.

#include "core/EngineGlobals.h"
#include "core/KeyboardManager.h"
#include "core/PropertyManager.h"
#include "core/script/LuaManager.h"
#include "core/script/ScriptFunction.h"
#include "gui/GUIDoor.h"
#include "resources/DataLibrary.h"

#include <allegro5/allegro_ttf.h>

#include <memory>
#include <utility>

namespace testsupport {

constexpr const char* kSystemFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Builds it all; false when the font could not be loaded (everything else is
// built, and texts are then not drawn).
inline bool BuildGUIWorld(EngineGlobals& g) {
    g.dataLibrary = g.Own(std::make_unique<DataLibrary>());
    DataLibrary& library = *g.dataLibrary;
    library.AddSection("Fonts");
    library.AddCatalogue("Fonts", "General");
    library.AddHeading("Fonts", "General", "System");
    AllegroFontPtr font(al_load_ttf_font(kSystemFontFile, 16, 0));
    const bool fontLoaded = font != nullptr;
    library.Register("Fonts", "General", "System", "SystemFont", std::move(font));
    library.AddSection("Images");
    library.AddCatalogue("Images", "GUI");
    for (const char* heading : {"Buttons", "Windows", "Misc"}) library.AddHeading("Images", "GUI", heading);
    g.propertyManager = g.Own(std::make_unique<PropertyManager>(g));
    // With the script host in place, its functions as the start-up registers
    // them with the manager.
    if (g.luaManager != nullptr) RegisterScriptRows(g.luaManager->GetState(), PropertyScriptRows());
    g.keyboardManager = g.Own(std::make_unique<KeyboardManager>());
    // Wired as the game wires it: the last key, the display's scene and
    // what the world asks of the GUI.
    GUIDoor::CreateGUIManager(g);
    return fontLoaded;
}

}  // namespace testsupport
