#pragma once
// The battle screen's own widgets, apart from the message window: the
// command window with the page of orders of the member whose turn it is,
// the target window that lists whom an order can be aimed at, and the
// status panels of the party members, drawn over one shared base image.
//
// The combatants fill the command window and the panels through the
// interfaces of CombatPanels.h; the buttons reach the combat manager
// through the "Combat" button callbacks (CombatButtons.h).

#include "combat/CombatPanels.h"
#include "combat/TargetRecord.h"
#include "core/script/ScriptRows.h"
#include "gui/widgets/GUIBaseObject.h"

#include <allegro5/allegro.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GUIButton;

namespace CombatGUIType {
constexpr uint32_t CommandWindow = 3800;
constexpr uint32_t MessageWindow = 3801;
constexpr uint32_t TargetWindow = 3802;
constexpr uint32_t CharDisplay = 3803;
}  // namespace CombatGUIType

// The callback names the combat buttons are given.
inline constexpr const char* kOrderCommandCallback = "CombatButton_OrderCommand";
inline constexpr const char* kOrderTargetCallback = "CombatButton_OrderTarget";
inline constexpr const char* kIncrementPageCallback = "CombatButton_IncrementPage";
inline constexpr const char* kDecrementPageCallback = "CombatButton_DecrementPage";

// A button's 4-byte argument holding the value big-endian, as the combat
// callbacks read it.
void SetButtonInteger(GUIButton& button, int32_t value);

class GUICombatCommandWindow : public GUIBaseObject, public CommandButtonWindow {
public:
    explicit GUICombatCommandWindow(EngineGlobals& engine);
    ~GUICombatCommandWindow() override;

    // Takes nothing itself: its buttons get the events through the child
    // routing.
    bool OnInput(int event, int x, int y) override;
    // Transparent, with the buttons on it.
    void Render() override;
    // A fixed fill under the buttons: nothing of its own to change.
    bool DescribeShown(ShownState& /*state*/) const override { return true; }
    void SkipRender() override { SkipChildren(); }

    // One command button with the combat button pictures and the label
    // centred on x 54 at y 8 in white, appended to the window's children;
    // the caller gives it its argument and callback.
    static GUIButton* BuildButtons(GUICombatCommandWindow& window, int32_t x, int32_t y, int32_t width,
                                   int32_t height, std::string_view label);

    // ---- CommandButtonWindow ----
    void RemoveButtons() override;
    void SetColors(CommandColour first, CommandColour second, CommandColour third) override;
    void AddCommandButton(int32_t x, int32_t y, int32_t width, int32_t height, std::string_view label,
                          int32_t command) override;

    const std::array<ALLEGRO_COLOR, 3>& GetColors() const noexcept { return colours_; }

private:
    std::array<ALLEGRO_COLOR, 3> colours_;
};

class GUICombatTargetWindow : public GUIBaseObject {
public:
    // The window's measures: a column of buttons centred in it, half the
    // base height above the first and below the last.
    static constexpr int32_t kWidth = 144;
    static constexpr int32_t kBaseHeight = 16;
    static constexpr int32_t kButtonWidth = 128;
    static constexpr int32_t kButtonHeight = 29;
    static constexpr int32_t kMarginX = (kWidth - kButtonWidth) / 2;
    static constexpr int32_t kMarginY = kBaseHeight / 2;
    // The most targets one list offers: the window grows a button's height
    // per target, and no widget is taller than the GUI allows.
    static constexpr int32_t kMaxTargets = (GUIBaseObject::kMaxSize - kBaseHeight) / kButtonHeight;

    // What BuildTargets lists.
    enum Mode : int32_t {
        kParty = 0,
        kAllFriendlies = 1,
        kEnemies = 2,
        kAllEnemies = 3,
        kYourself = 4,
        kEveryone = 5,
    };

    explicit GUICombatTargetWindow(EngineGlobals& engine);
    ~GUICombatTargetWindow() override;

    bool OnInput(int event, int x, int y) override;
    // Opaque black, with the buttons on it.
    void Render() override;
    // A fixed fill under the buttons: nothing of its own to change.
    bool DescribeShown(ShownState& /*state*/) const override { return true; }
    void SkipRender() override { SkipChildren(); }

    // One button per target of the mode, for orders of command `filterA`
    // (argument `filterB`); the window takes the height of the list. The
    // number of buttons made.
    int32_t BuildTargets(int32_t mode, int32_t filterA, int32_t filterB);
    // The targets a mode lists, in the order of the buttons, from the party
    // and the enemies of those combat objects.
    static std::vector<TargetRecord> ListTargets(const CombatRecord& combat, int32_t mode, int32_t filterA,
                                                 int32_t filterB);

private:
    std::array<ALLEGRO_COLOR, 3> colours_;
};

class GUICombatCharDisplay : public GUIBaseObject, public CharDisplayPanel {
public:
    explicit GUICombatCharDisplay(EngineGlobals& engine);

    bool OnInput(int event, int x, int y) override;
    // The children, only while a base image is set.
    void Render() override;

    // The base image every panel shares: the entry at the path in the
    // record's catalogue (none when it holds no image).
    static void SetBaseImage(EngineGlobals& engine, const std::array<std::string, 4>& path);
    // The shared base image in the record's catalogue, or none.
    static const BitmapWrapper* GetBaseImage(const EngineGlobals& engine);

    // ---- CharDisplayPanel ----
    void DrawBaseImage() override;
    void DrawText(const ALLEGRO_FONT& font, int32_t x, int32_t y, std::string_view text) override;
    void DrawImage(const BitmapWrapper& image, int32_t x, int32_t y) override;

private:
    // The image is the catalogue's: the panels keep its path and look it up
    // when they draw, so that no panel ever holds an image the catalogue
    // has let go (a new catalogue, in the tests).
};

// The GUICCD_ script function, registered with the GUI's families
// (GUICombatWindowsBindings.cpp).
ScriptRows CharDisplayScriptRows();
