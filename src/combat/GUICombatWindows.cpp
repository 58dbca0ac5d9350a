/*
 * Builds the battle screen's command window, target window and party status panels. Each button is
 * made by AppendButton and adopted by its window as a child. It is given a 4-byte big-endian
 * argument and a callback name, so the combat callbacks can tell which command or target was
 * picked. All status panels share one base image, kept as a catalogue path on engine.combat and
 * looked up at each draw. DrawBaseImage clears a panel's surface, so on each redraw it comes
 * before DrawText and DrawImage.
 */
#include "combat/GUICombatWindows.h"

#include "combat/CombatManager.h"
#include "combat/EnemyManager.h"
#include "combat/PartyManager.h"
#include "core/EngineGlobals.h"
#include "core/PackedBuffer.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIResources.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"

#include <memory>

namespace {

// The lilac of the combat windows' buttons: edge, face, inner line.
std::array<ALLEGRO_COLOR, 3> DefaultColours() {
    // The same three values as the kLilac set in PartyClasses.cpp.
    return {al_map_rgb(195, 150, 210), al_map_rgb(168, 124, 183), al_map_rgb(154, 113, 169)};
}

ALLEGRO_COLOR ToColour(CommandColour colour) { return al_map_rgb(colour.r, colour.g, colour.b); }

BitmapWrapper* CombatButtonImage(const DataLibrary* library, const char* name) {
    // Get, unlike the Peek used for panel images, lets the catalogue report a missing picture;
    // with no library every picture is null.
    return library != nullptr ? library->Get<BitmapWrapper>("Images", "GUI", "Combat", name) : nullptr;
}

// A new button at the rectangle, adopted by the window as its last child.
GUIButton* AppendButton(EngineGlobals& engine, GUIBaseObject& window, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
    auto button = std::make_unique<GUIButton>(engine);
    button->SetDimensions(x, y, width, height);
    button->SetDisplayData(0.0f, 0);
    // Released before RegisterObject because from here the window owns the button; the raw pointer
    // is kept only to finish setting it up. Every button is registered under the same name, "X",
    // so it is told apart by its argument.
    GUIButton* raw = button.release();
    window.RegisterObject("X", raw);
    return raw;
}

}  // namespace

void SetButtonInteger(GUIButton& button, int32_t value) {
    PackedBytes bytes;
    int32_t position = 0;
    // Writes four bytes from position 0; a command of 2, for example, becomes 00 00 00 02.
    WriteInt32BE(value, position, bytes);
    // The argument is sized to the written bytes before they are copied in; if the button gives no
    // argument string, the value is dropped.
    button.ResizeArgument(static_cast<int>(bytes.size()));
    std::string* argument = button.GetArgument();
    if (argument != nullptr) argument->assign(bytes.begin(), bytes.end());
}

// ---- the command window ----

GUICombatCommandWindow::GUICombatCommandWindow(EngineGlobals& engine)
    : GUIBaseObject(engine), colours_(DefaultColours()) {
    type = CombatGUIType::CommandWindow;
}

namespace {

void ForgetWindow(const EngineGlobals& engine, const GUIBaseObject* window) {
    if (CombatManager* manager = engine.combat.combatManager) manager->ForgetWindow(window);
}

}  // namespace

// Lets the combat manager drop its pointer to this window before the window goes; with no combat
// manager running, nothing happens.
GUICombatCommandWindow::~GUICombatCommandWindow() { ForgetWindow(engine_, this); }

bool GUICombatCommandWindow::OnInput(int /*event*/, int /*x*/, int /*y*/) { return false; }

void GUICombatCommandWindow::Render() {
    // Cleared each time so that buttons taken away by RemoveButtons do not stay on the surface.
    surface_->ClearToTransparent();
    DrawChildren(surface_.get());
}

GUIButton* GUICombatCommandWindow::BuildButtons(GUICombatCommandWindow& window, int32_t x, int32_t y, int32_t width,
                                                int32_t height, std::string_view label) {
    GUIButton* button = AppendButton(window.engine_, window, x, y, width, height);
    const DataLibrary* library = window.engine_.dataLibrary;
    button->SetImageBitmaps(CombatButtonImage(library, "ButtonN"), CombatButtonImage(library, "ButtonL"),
                            CombatButtonImage(library, "ButtonD"));
    // Copied because a string_view need not end in a null, and SetText takes a C string.
    const std::string text(label);
    button->SetText(FindSystemFont(library), 54, 8, al_map_rgb(255, 255, 255), text.c_str());
    window.SetRedraw();
    return button;
}

void GUICombatCommandWindow::RemoveButtons() {
    // FillCommandWindow calls this before adding a page's buttons, so pages never stack.
    ClearChildren();
    SetRedraw();
}

void GUICombatCommandWindow::SetColors(CommandColour first, CommandColour second, CommandColour third) {
    // Only the stored colours change; buttons already built keep their pictures.
    colours_ = {ToColour(first), ToColour(second), ToColour(third)};
}

void GUICombatCommandWindow::AddCommandButton(int32_t x, int32_t y, int32_t width, int32_t height,
                                              std::string_view label, int32_t command) {
    GUIButton* button = BuildButtons(*this, x, y, width, height, label);
    // The command number becomes the button's argument, and the callback name says which combat
    // callback reads it.
    SetButtonInteger(*button, command);
    button->SetFunctionData(kOrderCommandCallback);
}

// ---- the target window ----

GUICombatTargetWindow::GUICombatTargetWindow(EngineGlobals& engine)
    : GUIBaseObject(engine), colours_(DefaultColours()) {
    type = CombatGUIType::TargetWindow;
}

GUICombatTargetWindow::~GUICombatTargetWindow() { ForgetWindow(engine_, this); }

bool GUICombatTargetWindow::OnInput(int /*event*/, int /*x*/, int /*y*/) {
    // Any input marks the window for redraw; returning false leaves the event to the buttons.
    SetRedraw();
    return false;
}

void GUICombatTargetWindow::Render() {
    surface_->Fill(0, 0, 0, 255);
    DrawChildren(surface_.get());
}

std::vector<TargetRecord> GUICombatTargetWindow::ListTargets(const CombatRecord& combat, int32_t mode,
                                                              int32_t filterA, int32_t filterB) {
    std::vector<TargetRecord> list;
    const auto listParty = [&] {
        if (combat.partyManager != nullptr) combat.partyManager->ListTargets(list, filterA, filterB);
    };
    const auto listEnemies = [&] {
        if (combat.enemyManager != nullptr) combat.enemyManager->ListTargets(list, filterA, filterB);
    };
    // An unknown mode lists nothing. The "All" and "Yourself" modes make one entry with combat id
    // -1. kEveryone lists the party before the enemies, and a missing manager leaves its side out.
    switch (mode) {
        case kParty: listParty(); break;
        case kAllFriendlies: list.push_back(TargetRecord::Make("All Friendlies", -1)); break;
        case kEnemies: listEnemies(); break;
        case kAllEnemies: list.push_back(TargetRecord::Make("All Enemies", -1)); break;
        case kYourself: list.push_back(TargetRecord::Make("Yourself", -1)); break;
        case kEveryone:
            listParty();
            listEnemies();
            break;
        default: break;
    }
    return list;
}

int32_t GUICombatTargetWindow::BuildTargets(int32_t mode, int32_t filterA, int32_t filterB) {
    // Old buttons go first, so a new list never adds to the last one.
    ClearChildren();
    const std::vector<TargetRecord> targets = ListTargets(engine_.combat, mode, filterA, filterB);
    const auto count = static_cast<int32_t>(targets.size());
    // Worked example: three targets make the window 16 + 29 × 3 = 103 tall, with buttons at x 8
    // and y 8, 37 and 66. An empty list leaves the window 16 tall.
    Resize(kWidth, kBaseHeight + kButtonHeight * count);
    for (int32_t i = 0; i < count; ++i) {
        const TargetRecord& target = targets[static_cast<size_t>(i)];
        GUIButton* button =
            AppendButton(engine_, *this, kMarginX, kMarginY + kButtonHeight * i, kButtonWidth, kButtonHeight);
        // Drawn from colours_, which this window never changes from the lilac defaults.
        button->GenerateImages(colours_[0], colours_[1], colours_[2], target.name.c_str());
        // The argument is the target's combat id, -1 for the single group entries.
        SetButtonInteger(*button, target.combatId);
        button->SetFunctionData(kOrderTargetCallback);
    }
    SetRedraw();
    return count;
}

// ---- the status panels ----

namespace {

const BitmapWrapper* LookUpImage(const EngineGlobals& engine, const std::array<std::string, 4>& path) {
    const DataLibrary* library = engine.dataLibrary;
    // Peek looks the image up quietly, since panels look it up at every draw; no library means no
    // image.
    return library != nullptr ? library->Peek<BitmapWrapper>(path[0], path[1], path[2], path[3]) : nullptr;
}

}  // namespace

GUICombatCharDisplay::GUICombatCharDisplay(EngineGlobals& engine)
    : GUIBaseObject(engine), CharDisplayPanel(engine.combat) {
    type = CombatGUIType::CharDisplay;
}

bool GUICombatCharDisplay::OnInput(int /*event*/, int /*x*/, int /*y*/) { return false; }

void GUICombatCharDisplay::Render() {
    // Without a shared base image the panel draws none of its children.
    if (GetBaseImage(engine_) != nullptr) DrawChildren(surface_.get());
}

void GUICombatCharDisplay::SetBaseImage(EngineGlobals& engine, const std::array<std::string, 4>& path) {
    auto& base = engine.combat.panelBaseImage;
    // Only a path that holds an image now is kept; any other path clears the image for every
    // panel, since the path lives on engine.combat.
    if (LookUpImage(engine, path) != nullptr) {
        base = path;
    } else {
        base.reset();
    }
}

const BitmapWrapper* GUICombatCharDisplay::GetBaseImage(const EngineGlobals& engine) {
    const auto& base = engine.combat.panelBaseImage;
    return base ? LookUpImage(engine, *base) : nullptr;
}

void GUICombatCharDisplay::DrawBaseImage() {
    if (surface_ == nullptr) return;
    // Without a base image the panel starts from nothing, so that the text
    // drawn every tick does not pile up on what the last tick drew.
    surface_->ClearToTransparent();
    if (const BitmapWrapper* base = GetBaseImage(engine_)) base->Draw(0, 0, 0);
    ClearRedraw();
    MarkSurfaceChanged();
}

void GUICombatCharDisplay::DrawText(const ALLEGRO_FONT& font, int32_t x, int32_t y, std::string_view text) {
    if (surface_ == nullptr) return;
    // al_draw_text draws on Allegro's current target bitmap, so the panel's surface is made the
    // target first.
    surface_->SetAsTarget();
    MarkSurfaceChanged();
    const std::string line(text);
    // Text is always black; the string copy gives al_draw_text null-terminated text.
    al_draw_text(&font, al_map_rgb(0, 0, 0), static_cast<float>(x), static_cast<float>(y), 0, line.c_str());
}

void GUICombatCharDisplay::DrawImage(const BitmapWrapper& image, int32_t x, int32_t y) {
    if (surface_ == nullptr) return;
    surface_->SetAsTarget();
    MarkSurfaceChanged();
    image.Draw(x, y, 0);
}
