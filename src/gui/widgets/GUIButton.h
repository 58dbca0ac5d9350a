#pragma once
// The simple clickable widgets: the button (three state pictures, an optional
// label, and on a click a script or a native callback chosen by name), the
// check box (two pictures and a script for each change of state) and the
// colour box (a rectangle of one colour whose components are properties).

#include "gui/widgets/GUIBaseObject.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct EngineGlobals;
class LuaManager;

// A native button action, handed the record of the button that fired it; the
// argument is the button's argument text (null when it has none) or the name
// of its target object. True when it acted.
using ButtonCallback = bool (*)(EngineGlobals& engine, const char* argument);

// The callback of that name: names beginning "Combat" come from the record's
// combat table, the others from the menu table; null for an unknown or null
// name.
ButtonCallback GetButtonFunction(const EngineGlobals& engine, const char* name);
// The combat windows' callbacks by name; null when there is none.
ButtonCallback GetCombatButtonFunction(const EngineGlobals& engine, std::string_view name);

// What the GUI asks of combat, which lies above it: the battle screen's
// actions by name. Combat's start-up step puts its table in the engine
// record (EngineData::combatButtons); without one no combat name has an
// action.
class CombatButtons {
public:
    virtual ~CombatButtons() = default;
    // The callback of that name, or null.
    virtual ButtonCallback Find(std::string_view name) const = 0;
};

class GUIButton : public GUIBaseObject {
public:
    explicit GUIButton(EngineGlobals& engine);
    ~GUIButton() override;

    bool OnInput(int event, int x, int y) override;
    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override;

    // Images / GUI / Buttons / name, for each state.
    void SetImages(std::string_view normal, std::string_view hover, std::string_view pressed);
    void SetImageBitmaps(BitmapWrapper* normal, BitmapWrapper* hover, BitmapWrapper* pressed);
    // Paints three pictures of the button's size with a framed face and the
    // text centred in white in the system font. Needs a text, the font and a
    // size; otherwise nothing changes.
    void GenerateImages(ALLEGRO_COLOR edge, ALLEGRO_COLOR face, ALLEGRO_COLOR innerLine, const char* text);
    // A label centred on centreX; without a text or a font the label goes.
    void SetText(ALLEGRO_FONT* font, int centreX, int y, ALLEGRO_COLOR colour, const char* text);
    // The value is kept for the callers' sake and has no effect.
    void SetDisplayData(float value, int drawFlags);
    // A click runs this script (a null name: nothing) with the number as its
    // script code.
    void SetScriptData(const char* scriptName, int number);
    // A click calls the named callback (a null or unknown name: nothing).
    void SetFunctionData(const char* callbackName);
    void SetTargetName(const char* objectName);
    void ResizeArgument(int size);
    std::string* GetArgument() noexcept { return argument_ ? &*argument_ : nullptr; }
    // Pressed and released inside; clears both.
    bool WasClicked();

    bool IsHovered() const noexcept { return hover_; }
    bool IsPressedInside() const noexcept { return pressedInside_; }
    bool OwnsImages() const noexcept { return ownedNormal_ != nullptr || paintOrder_.has_value(); }
    // Generated pictures not painted yet are painted by these first.
    BitmapWrapper* GetNormalImage() const;
    BitmapWrapper* GetHoverImage() const;
    BitmapWrapper* GetPressedImage() const;
    int GetLabelX() const noexcept { return labelX_; }
    int GetLabelY() const noexcept { return labelY_; }
    int GetDrawFlags() const noexcept { return drawFlags_; }

    // Scaling by 1.1 and 0.9 for the hover and pressed pictures: red, green
    // and blue multiplied and kept within 0..1, alpha 1.
    static ALLEGRO_COLOR ScaleColour(ALLEGRO_COLOR colour, float factor);

protected:
    // The click's action: the script or the callback; false when the target
    // object cannot be found.
    bool Fire();

    std::optional<std::string> argument_;
    ALLEGRO_FONT* labelFont_ = nullptr;
    ALLEGRO_COLOR labelColour_{};
    int labelX_ = 0;
    int labelY_ = 0;
    std::optional<std::string> labelText_;
    bool pressedInside_ = false;
    bool hover_ = false;
    bool releasedInside_ = false;
    float displayValue_ = 0.0f;
    int drawFlags_ = 0;
    // The state pictures; generated ones are painted on first use, so these
    // change then even through const members.
    mutable BitmapWrapper* hoverImage_ = nullptr;
    mutable BitmapWrapper* normal_ = nullptr;
    mutable BitmapWrapper* pressedImage_ = nullptr;
    mutable std::unique_ptr<BitmapWrapper> ownedHover_;
    mutable std::unique_ptr<BitmapWrapper> ownedNormal_;
    mutable std::unique_ptr<BitmapWrapper> ownedPressed_;
    ButtonCallback callback_ = nullptr;
    bool scriptMode_ = false;
    std::optional<std::string> scriptName_;
    int scriptNumber_ = -1;
    std::optional<std::string> targetName_;

private:
    // What GenerateImages was asked to paint, kept until the pictures are
    // first needed: most generated buttons sit in windows the player may
    // never open, and painting text costs the renderer a shader compile.
    struct PaintOrder {
        int width = 0;
        int height = 0;
        ALLEGRO_COLOR edge{};
        ALLEGRO_COLOR face{};
        ALLEGRO_COLOR innerLine{};
        std::string text;
    };

    void DropOwnedImages();
    // Paints the ordered pictures, if any, leaving the target and the
    // blender as they were.
    void PaintOrderedImages() const;
    BitmapWrapper* ShownImage() const {
        PaintOrderedImages();
        return pressedInside_ ? pressedImage_ : hover_ ? hoverImage_ : normal_;
    }

    mutable std::optional<PaintOrder> paintOrder_;
};

class GUICheckBox : public GUIBaseObject {
public:
    // Takes its two pictures from Images / GUI / Misc.
    explicit GUICheckBox(EngineGlobals& engine);

    bool OnInput(int event, int x, int y) override;
    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override { SkipChildren(); }

    // Null names mean no script for that change.
    void SetFiringData(const char* checkScript, int checkNumber, const char* uncheckScript, int uncheckNumber);
    bool IsChecked() const noexcept { return checked_; }

private:
    bool checked_ = true;
    bool pressed_ = false;
    BitmapWrapper* checkedImage_ = nullptr;
    BitmapWrapper* uncheckedImage_ = nullptr;
    std::optional<std::string> checkScript_;
    int checkNumber_ = -1;
    std::optional<std::string> uncheckScript_;
    int uncheckNumber_ = -1;
};

class GUIColorBox : public GUIBaseObject {
public:
    explicit GUIColorBox(EngineGlobals& engine);

    bool OnInput(int event, int x, int y) override;
    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override { SkipChildren(); }
    // "Red", "Green", "Blue" and "Alpha", integers.
    PropertyRef GetPropertyAddress(const std::string& name) override;

    void SetColorData(int32_t red, int32_t green, int32_t blue, int32_t alpha);

private:
    int32_t red_ = 0;
    int32_t green_ = 0;
    int32_t blue_ = 0;
    int32_t alpha_ = 0;
};

// Runs a widget's script through the script host; nothing without a name or
// a host.
void RunWidgetScript(LuaManager* lua, const std::optional<std::string>& script, int number);
