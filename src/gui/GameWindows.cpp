/*
 * Builds the game's fixed windows in code. Each builder checks the GUI manager for its name, makes
 * a framed window, registers its children under it, files it at the front of the top-level list
 * and mostly leaves it hidden. The chat window is also added to the standard interface list. The
 * title screen loads its background from an image archive. When a data library exists, that bitmap
 * is filed in the catalogue, so that DestroyTitleScreen can find it by address and remove it after
 * the window is deleted.
 */
#include "gui/GameWindows.h"

#include "gui/GUIManager.h"
#include "gui/chat/GUIChatWindow.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIImage.h"
#include "gui/widgets/GUIItemSlot.h"
#include "gui/widgets/GUIResources.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// These are the archive the title background is read from and the catalogue path it is filed
// under: section, catalogue, heading and entry name.
constexpr const char* kTitleArchive = "Data/TitleScreen.sif";
constexpr const char* kTitleSection = "Images";
constexpr const char* kTitleCatalogue = "TitleScreen";
constexpr const char* kTitleHeading = "General";
constexpr const char* kTitleImage = "Background";
// The title screen is drawn for the game's own 800 by 600, whatever the
// screen size.
constexpr int32_t kTitleWidth = 800;
constexpr int32_t kTitleHeight = 600;

// Every framed window here uses the same three moon border pieces from the "Windows" images.
void SetFrame(const EngineGlobals& g, GUIBaseObject& object) {
    const DataLibrary* library = g.dataLibrary;
    object.SetBorderImages(FindGUIImage(library, "Windows", "MoonCorner"),
                           FindGUIImage(library, "Windows", "MoonHorizontal"),
                           FindGUIImage(library, "Windows", "MoonVertical"));
}

// A child made, placed and listed under its parent.
template <class T>
T* AddChild(EngineGlobals& g, GUIBaseObject& parent, const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The raw pointer is taken before release so that the caller can go on setting up the child
    // once the parent holds it.
    auto child = std::make_unique<T>(g);
    child->SetDimensions(x, y, w, h);
    T* raw = child.get();
    parent.RegisterObject(name, child.release());
    return raw;
}

GUIWindow* AddFramedWindow(EngineGlobals& g, GUIBaseObject& parent, const char* name, int32_t x, int32_t y, int32_t w,
                           int32_t h) {
    GUIWindow* window = AddChild<GUIWindow>(g, parent, name, x, y, w, h);
    SetFrame(g, *window);
    return window;
}

// A title or counter line: one pixel wide until its text sizes it.
void AddTextLine(EngineGlobals& g, GUIBaseObject& parent, const char* name, int32_t x, int32_t y, const char* text) {
    // Auto-size is turned on before the string is set, so the text decides the final width.
    GUITextLine* line = AddChild<GUITextLine>(g, parent, name, x, y, 1, 16);
    line->SetAutoSize(true);
    line->SetString(text);
}

GUIButton* AddButton(EngineGlobals& g, GUIBaseObject& parent, const char* name, int32_t x, int32_t y, int32_t w,
                     int32_t h, const char* callback) {
    GUIButton* button = AddChild<GUIButton>(g, parent, name, x, y, w, h);
    button->SetFunctionData(callback);
    return button;
}

// The button that closes its menu and shows the one below it.
void AddCloseButton(EngineGlobals& g, GUIBaseObject& menu, const char* name, int32_t y) {
    // Every close button is 69 by 29 at x 12; only its height on the menu changes.
    AddButton(g, menu, name, 12, y, 69, 29, "Button_Hide_Parent")
        ->SetImages("ButtonExit0", "ButtonExit1", "ButtonExit2");
}

// The pictures of buttons that have none of their own: a label on a framed
// violet face.
void GenerateButtonImages(GUIButton& button, const char* label) {
    // The three faces are progressively darker violets, from 195,150,210 down to 154,113,169.
    button.GenerateImages(al_map_rgb(195, 150, 210), al_map_rgb(168, 124, 183), al_map_rgb(154, 113, 169), label);
}

// Files a top-level window under its name at the front of the list.
template <class T>
T* AddTopLevel(GUIManager& gui, const char* name, std::unique_ptr<T> window) {
    T* raw = window.get();
    // Resetting first makes AddObject file the window in the top-level list with no owner,
    // whatever list a script left active.
    gui.ResetActiveList();
    gui.AddObject(name, std::move(window));
    // AddObject appends, so the window is then moved to the front explicitly.
    gui.BringToFront(nullptr, raw);
    return raw;
}

// A framed window built at the front of the top-level list; null when a
// window of that name exists already (or there is no GUI).
GUIWindow* NewMenuWindow(EngineGlobals& g, const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    GUIManager* gui = g.guiManager;
    // If the name is already taken, by a script or an earlier call, nothing is built and the
    // caller stops.
    if (gui == nullptr || gui->FindObject(name) != nullptr) return nullptr;
    auto window = std::make_unique<GUIWindow>(g);
    window->SetDimensions(x, y, w, h);
    SetFrame(g, *window);
    return AddTopLevel(*gui, name, std::move(window));
}

// The title's background: where the catalogue keeps it, the title screen
// borrows it; without a catalogue the image widget keeps it itself.
void GiveTitleBackground(EngineGlobals& g, GUIImage& image, std::unique_ptr<BitmapWrapper> background) {
    if (background == nullptr) return;
    if (g.dataLibrary == nullptr) {
        // Without a catalogue, the image widget owns the bitmap outright.
        image.SetOwnedImage(std::move(background));
        return;
    }
    HeadingList& heading = g.dataLibrary->EnsureHeading(kTitleSection, kTitleCatalogue, kTitleHeading);
    // The catalogue takes the bitmap, and the image is given the pointer that RegisterIn returns.
    image.SetImage(g.dataLibrary->RegisterIn(heading, kTitleImage, std::move(background)));
}

// Takes the title's own background out of the catalogue, destroying it.
void DropTitleBackground(EngineGlobals& g, const BitmapWrapper* background) {
    if (g.dataLibrary == nullptr || background == nullptr) return;
    HeadingList& heading = g.dataLibrary->EnsureHeading(kTitleSection, kTitleCatalogue, kTitleHeading);
    // Entries are matched by address, so only the title's own bitmap is removed and any other
    // entry in the heading stays.
    for (CatalogueEntry* entry = heading.First(); entry != nullptr; entry = heading.GetNext()) {
        if (entry->Pointer() != background) continue;
        g.dataLibrary->Forget(background);
        heading.RemoveCurrent();
        return;
    }
}

}  // namespace

void BuildPauseMenu(EngineGlobals& g) {
    // The menu is centred at 200 by 300; on an 800 by 600 screen it sits at 300, 150.
    GUIWindow* menu = NewMenuWindow(g, "PauseMenu", g.screenWidth / 2 - 100, g.screenHeight / 2 - 150, 200, 300);
    if (menu == nullptr) return;
    AddTextLine(g, *menu, "GUIPauseMenu_NameLine", 12, 12, "Pause Menu");
    GUIButton* options = AddButton(g, *menu, "GUIPauseMenu_Button_OpenOptionsMenu", 12, 28, 69, 29, "Button_Open_Menu");
    options->SetImages("ButtonOptn0", "ButtonOptn1", "ButtonOptn2");
    // This button opens the window named "OptionsMenu", which BuildGameWindows builds next.
    options->SetTargetName("OptionsMenu");
    GUIButton* quit = AddButton(g, *menu, "GUIPauseMenu_Button_QuitGame", 12, 57, 90, 29, "Button_QuitGame");
    GenerateButtonImages(*quit, "Exit Game");
    // The button is placed 41 up from the bottom: with a height of 300 it sits at y 259, and its
    // 29 pixels end 12 above the edge.
    AddCloseButton(g, *menu, "GUIPauseMenu_Button_CloseMenu", menu->GetHeight() - 41);
    menu->Hide();
}

void BuildOptionsMenu(EngineGlobals& g) {
    GUIWindow* menu = NewMenuWindow(g, "OptionsMenu", g.screenWidth / 2 - 200, g.screenHeight / 2 - 100, 400, 200);
    if (menu == nullptr) return;
    AddTextLine(g, *menu, "GUIOptionsMenu NameLine", 12, 12, "OptionsMenu");
    // y 159 leaves the same 12-pixel bottom margin in this 200-high menu: 159 + 29 = 188.
    AddCloseButton(g, *menu, "Close_Menu_Button", 159);
    menu->Hide();
}

void BuildInventoryWindow(EngineGlobals& g) {
    GUIWindow* window = NewMenuWindow(g, "InventoryWindow", 0, 0, 400, 300);
    if (window == nullptr) return;
    window->SetBackgroundColor(0, 0, 0);
    // The one built-in window the player may drag by its border.
    window->SetLock(0);
    GUIWindow* titleBar = AddFramedWindow(g, *window, "InventoryTitleWindow", 0, 0, 400, 45);
    AddTextLine(g, *titleBar, "InventoryTitleLine", 12, 12, "Inventory Window");
    // The items area is filled as soon as it is added; FillInventoryItemsWindow ignores a null
    // area.
    FillInventoryItemsWindow(g, AddFramedWindow(g, *window, "InventoryItemsWindow", 0, 31, 400, 238));
    // The count bar is pinned to the bottom: 300 - 45 puts it at y 255.
    GUIWindow* countBar = AddFramedWindow(g, *window, "BitAndItemCountWindow", 0, window->GetHeight() - 45, 400, 45);
    AddTextLine(g, *countBar, "ItemCountLine", 17, 12, "0/16");
    // This line starts 162 pixels in from the bar's right edge, which is x 238 on a 400-wide bar.
    AddTextLine(g, *countBar, "CurrentBitsLine", countBar->GetWidth() - 162, 12, "Bits: 000000000");
    window->Hide();
}

void FillInventoryItemsWindow(EngineGlobals& g, GUIBaseObject* itemsArea) {
    if (itemsArea == nullptr) return;
    GUIItemSlotWindow* first = AddChild<GUIItemSlotWindow>(g, *itemsArea, "ItemSlot1", 17, 17, 60, 60);
    // The placeholder item is registered under the first slot, not under the items area.
    GUIItemObjectButton* item = AddChild<GUIItemObjectButton>(g, *first, "Temp Item", 17, 17, 48, 48);
    GenerateButtonImages(*item, "Temp Item");
    AddChild<GUIItemSlotWindow>(g, *itemsArea, "ItemSlot2", 17, 17, 60, 60);
}

void BuildChatWindow(EngineGlobals& g) {
    GUIManager* gui = g.guiManager;
    if (gui == nullptr || gui->FindObject("DefaultChatWindow") != nullptr) return;
    auto window = std::make_unique<GUIChatWindow>(g);
    // The chat keeps its place whatever the screen size.
    window->SetDimensions(0, 400, 600, 202);
    // The input box is built after the size is set, so its width and bottom position come from the
    // 600 by 202 window.
    window->BuildInputBox();
    window->Show();
    // A mask of 0 on the "Default" channel hides no line.
    window->AddChannel("Default", 0);
    window->AddLine("Spatial", 1);
    window->AddLine("Whisper", 2);
    window->AddLine("Server", 4);
    window->AddLine("Debug", 8);
    window->AddLine("Network", 16);
    GUIChatWindow* raw = AddTopLevel(*gui, "DefaultChatWindow", std::move(window));
    gui->AddToStandardUI(raw);
}

void BuildGameWindows(EngineGlobals& g) {
    BuildPauseMenu(g);
    BuildOptionsMenu(g);
    BuildInventoryWindow(g);
    BuildChatWindow(g);
}

GUIBaseObject* BuildTitleScreen(EngineGlobals& g) {
    std::fputs("Building TitleScreen - ", stderr);
    GUIManager* gui = g.guiManager;
    if (gui == nullptr) return nullptr;
    // An existing title screen is returned as it is, and nothing is loaded.
    if (GUIBaseObject* existing = gui->FindObject("TitleScreen")) return existing;
    std::unique_ptr<BitmapWrapper> background;
    if (g.imageManager != nullptr) {
        // The background is read only when the archive opens; without it, the title shows only its
        // black fill.
        g.imageManager->OpenFile(kTitleArchive);
        if (g.imageManager->IsFileOpen()) background = g.imageManager->GetBitmapFromActiveFile(kTitleImage);
    }
    auto window = std::make_unique<GUIWindow>(g);
    window->SetBackgroundColor(0, 0, 0);
    window->SetDimensions(0, 0, kTitleWidth, kTitleHeight);
    window->Show();
    GUIImage* image = AddChild<GUIImage>(g, *window, "TS_BGImage", 0, 0, kTitleWidth, kTitleHeight);
    GiveTitleBackground(g, *image, std::move(background));
    image->Show();
    GUIWindow* raw = AddTopLevel(*gui, "TitleScreen", std::move(window));
    if (g.imageManager != nullptr) g.imageManager->CloseFile();
    std::fputs("Done\n", stderr);
    return raw;
}

void DestroyTitleScreen(EngineGlobals& g) {
    GUIManager* gui = g.guiManager;
    if (gui == nullptr) return;
    // Removing the window from the list hands it to this function, which deletes it itself.
    GUIBaseObject* title = gui->GetTopLevelList().Remove("TitleScreen");
    if (title == nullptr) return;
    const BitmapWrapper* background = nullptr;
    // The background pointer is read before the window is deleted, because the image goes with it;
    // the type check guards the cast.
    if (GUIBaseObject* found = title->FindChild("TS_BGImage"); found != nullptr && found->GetType() == GUIType::Image) {
        background = static_cast<GUIImage*>(found)->GetImage();
    }
    delete title;
    // The bitmap is dropped only after the delete, so the image never holds a freed bitmap while
    // it still exists.
    DropTitleBackground(g, background);
}
