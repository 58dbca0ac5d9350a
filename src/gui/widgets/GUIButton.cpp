/*
 * Implements three widgets on the GUI base object: a button whose picture follows hover and press,
 * a check box that toggles and runs one of two scripts, and a box filled with one colour. A
 * button's pictures are either catalogue images found by name or three generated ones.
 * GenerateImages only records a paint order; the first getter, Render or DescribeShown paints all
 * three pictures and the button owns them. A click is a MouseDown inside followed by a MouseUp
 * inside. Fire then tells the GUI manager which button was clicked and runs either the script or
 * the named callback, handing the callback the target object's name or the argument text.
 */
#include "gui/widgets/GUIButton.h"

#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIResources.h"
#include "resources/BitmapWrapper.h"
#include "resources/DrawingState.h"

#include <algorithm>

namespace {

// Keeps null apart from an empty string: null gives no value, which later means "no script" or "no
// target".
std::optional<std::string> CopyOf(const char* text) {
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

// The height generated labels are centred for.
constexpr int kAssumedTextHeight = 21;

// The frame of a generated picture: the edge colour all round, and an inner
// line two pixels in on the top and bottom and three on the sides.
void PaintFrame(const BitmapWrapper& image, ALLEGRO_COLOR edge, ALLEGRO_COLOR inner) {
    // Example: w=100, h=30 puts the edge on rows 0 and 29 and columns 0 and 99, the inner line on
    // rows 2 and 27 for x 3..97, and on columns 3 and 97 for y 3..27.
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // Read-write: a write-only lock may lose the face already painted.
    if (image.Lock(ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READWRITE) == nullptr) return;
    // al_put_pixel writes to the target bitmap, so the locked image must be the target.
    image.SetAsTarget();
    for (int x = 0; x < w; ++x) {
        al_put_pixel(x, 0, edge);
        al_put_pixel(x, h - 1, edge);
        if (2 < x && x < w - 2) {
            al_put_pixel(x, 2, inner);
            al_put_pixel(x, h - 3, inner);
        }
    }
    for (int y = 0; y < h; ++y) {
        al_put_pixel(0, y, edge);
        al_put_pixel(w - 1, y, edge);
        if (2 < y && y < h - 2) {
            al_put_pixel(3, y, inner);
            al_put_pixel(w - 3, y, inner);
        }
    }
    // Released before PaintButtonImage draws the text onto the same bitmap.
    image.Unlock();
}

std::unique_ptr<BitmapWrapper> PaintButtonImage(int w, int h, ALLEGRO_COLOR edge, ALLEGRO_COLOR face,
                                                ALLEGRO_COLOR inner, ALLEGRO_FONT* font, const char* text) {
    std::unique_ptr<BitmapWrapper> image = BitmapWrapper::Create(w, h, nullptr);
    // Create's result is dereferenced; a wrapper without a bitmap is returned unpainted.
    if (image->GetBitmap() == nullptr) return image;
    image->FillColor(face);
    PaintFrame(*image, edge, inner);
    image->SetAsTarget();
    const int textWidth = al_get_text_width(font, text);
    // Centred when it fits, otherwise starting 4 pixels in. With w=100, a text 60 wide starts at
    // x=20 and one 120 wide at x=4. The top is (h-21)/2, so h=30 gives y=4.
    const int x = textWidth > w ? 4 : (w - textWidth) / 2;
    al_draw_text(font, al_map_rgb(255, 255, 255), static_cast<float>(x),
                 static_cast<float>((h - kAssumedTextHeight) / 2), 0, text);
    return image;
}

}  // namespace

// The script host's result is not looked at; a missing name or host makes this a no-op.
void RunWidgetScript(LuaManager* lua, const std::optional<std::string>& script, int number) {
    if (!script) return;
    if (lua != nullptr) lua->ExecuteScript(*script, number);
}

// ---- GUIButton ----

GUIButton::GUIButton(EngineGlobals& engine) : GUIBaseObject(engine) { type = GUIType::Button; }

GUIButton::~GUIButton() = default;

// Clears a pending order and frees the generated pictures. The raw state pointers are left to the
// caller, which must replace them because they may point into what was freed.
void GUIButton::DropOwnedImages() {
    paintOrder_.reset();
    ownedNormal_.reset();
    ownedHover_.reset();
    ownedPressed_.reset();
}

// Each getter paints any pending order first, so even a const caller may get freshly generated
// pictures.
BitmapWrapper* GUIButton::GetNormalImage() const {
    PaintOrderedImages();
    return normal_;
}

BitmapWrapper* GUIButton::GetHoverImage() const {
    PaintOrderedImages();
    return hoverImage_;
}

BitmapWrapper* GUIButton::GetPressedImage() const {
    PaintOrderedImages();
    return pressedImage_;
}

void GUIButton::SetImages(std::string_view normal, std::string_view hover, std::string_view pressed) {
    // Each name is looked up in the Buttons group, and whatever FindGUIImage returns is used as it
    // is.
    const DataLibrary* library = engine_.dataLibrary;
    SetImageBitmaps(FindGUIImage(library, "Buttons", normal), FindGUIImage(library, "Buttons", hover),
                    FindGUIImage(library, "Buttons", pressed));
}

void GUIButton::SetImageBitmaps(BitmapWrapper* normal, BitmapWrapper* hover, BitmapWrapper* pressed) {
    normal_ = normal;
    hoverImage_ = hover;
    pressedImage_ = pressed;
    // Dropped after the assignment: the pointers already refer to the new bitmaps, and the
    // cancelled order can no longer replace them later.
    DropOwnedImages();
}

ALLEGRO_COLOR GUIButton::ScaleColour(ALLEGRO_COLOR colour, float factor) {
    // Example: red 0.8 scaled by 1.1 gives 0.88, and 0.95 gives 1.045, which is clamped to 1.
    // Alpha becomes 1 whatever it was.
    auto scale = [factor](float component) { return std::clamp(component * factor, 0.0f, 1.0f); };
    return al_map_rgba_f(scale(colour.r), scale(colour.g), scale(colour.b), 1.0f);
}

void GUIButton::GenerateImages(ALLEGRO_COLOR edge, ALLEGRO_COLOR face, ALLEGRO_COLOR innerLine, const char* text) {
    if (text == nullptr || width_ < kMinSize || height_ < kMinSize) return;
    if (FindSystemFont(engine_.dataLibrary) == nullptr) return;
    DropOwnedImages();
    // The old pointers may point into the pictures just freed, and catalogue images must not show
    // once new ones are ordered.
    normal_ = nullptr;
    hoverImage_ = nullptr;
    pressedImage_ = nullptr;
    // The text is copied, so the caller's string need not outlive the call. The size is taken now,
    // so a later resize does not change the pictures.
    paintOrder_ = PaintOrder{width_, height_, edge, face, innerLine, text};
    redraw_ = true;
}

void GUIButton::PaintOrderedImages() const {
    if (!paintOrder_) return;
    // The order is moved out and cleared before painting, so a nested or second call finds nothing
    // to do. If the font is missing now, the order is lost and the pointers stay null.
    const PaintOrder order = std::move(*paintOrder_);
    paintOrder_.reset();
    ALLEGRO_FONT* font = FindSystemFont(engine_.dataLibrary);
    if (font == nullptr) return;
    // Painted as it would have been when ordered: with Allegro's default
    // blender, and without disturbing a draw in progress.
    ALLEGRO_BITMAP* const target = al_get_target_bitmap();
    ALLEGRO_STATE blender;
    al_store_state(&blender, ALLEGRO_STATE_BLENDER);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    const char* text = order.text.c_str();
    ownedNormal_ = PaintButtonImage(order.width, order.height, order.edge, order.face, order.innerLine, font, text);
    // Hover is 10% brighter and pressed 10% darker: a 0.5 grey face becomes 0.55 and 0.45.
    ownedHover_ = PaintButtonImage(order.width, order.height, ScaleColour(order.edge, 1.1f),
                                   ScaleColour(order.face, 1.1f), ScaleColour(order.innerLine, 1.1f), font, text);
    ownedPressed_ = PaintButtonImage(order.width, order.height, ScaleColour(order.edge, 0.9f),
                                     ScaleColour(order.face, 0.9f), ScaleColour(order.innerLine, 0.9f), font, text);
    // Set only after all three are painted. The unique pointers keep the pictures alive until
    // DropOwnedImages.
    normal_ = ownedNormal_.get();
    hoverImage_ = ownedHover_.get();
    pressedImage_ = ownedPressed_.get();
    al_restore_state(&blender);
    // Restores the bitmap that was the target when painting began, after the blender.
    SetDrawTarget(target);
}

void GUIButton::SetText(ALLEGRO_FONT* font, int centreX, int y, ALLEGRO_COLOR colour, const char* text) {
    if (font == nullptr || text == nullptr) {
        labelText_.reset();
        return;
    }
    labelText_ = text;
    // labelX_ is the left edge: centreX 100 and a text 40 wide give 80.
    labelX_ = centreX - al_get_text_width(font, text) / 2;
    labelY_ = y;
    labelColour_ = colour;
    // Only the pointer is kept. Render and DescribeShown skip the label while it is null.
    labelFont_ = font;
}

void GUIButton::SetDisplayData(float value, int drawFlags) {
    displayValue_ = value;
    drawFlags_ = drawFlags;
}

void GUIButton::SetScriptData(const char* scriptName, int number) {
    // Script and callback modes exclude each other. Each setter clears the other's data, and Fire
    // checks scriptMode_ first.
    callback_ = nullptr;
    scriptMode_ = true;
    scriptName_ = CopyOf(scriptName);
    scriptNumber_ = number;
}

void GUIButton::SetFunctionData(const char* callbackName) {
    // An unknown name leaves callback_ null; Fire then counts the click as handled without acting.
    callback_ = GetButtonFunction(engine_, callbackName);
    scriptMode_ = false;
    scriptName_.reset();
}

void GUIButton::SetTargetName(const char* objectName) { targetName_ = CopyOf(objectName); }

void GUIButton::ResizeArgument(int size) {
    // A negative size is ignored. Otherwise the argument becomes that many NUL characters, so its
    // c_str() reads as empty until written through GetArgument.
    if (size >= 0) argument_ = std::string(static_cast<std::size_t>(size), '\0');
}

bool GUIButton::WasClicked() {
    // Both flags are cleared whatever the result, so one press counts once, and a release outside
    // cancels a press made inside.
    const bool clicked = pressedInside_ && releasedInside_;
    pressedInside_ = false;
    releasedInside_ = false;
    return clicked;
}

bool GUIButton::Fire() {
    GUIManager* manager = CurrentGUIManager(engine_);
    // Recorded before the action runs, so callbacks such as hiding the parent can find the clicked
    // button through the manager.
    if (manager != nullptr) manager->SetClickedButton(this);
    if (scriptMode_) {
        RunWidgetScript(engine_.luaManager, scriptName_, scriptNumber_);
        return true;
    }
    // Neither a script nor a callback: the click still counts as handled.
    if (callback_ == nullptr) return true;
    // A target name takes precedence over the argument text.
    if (targetName_) {
        GUIBaseObject* target = manager != nullptr ? manager->FindObject(*targetName_) : nullptr;
        // A missing target or manager is the only case that returns false.
        if (target == nullptr) return false;
        // The callback may act on the tree; the name is copied first.
        const std::string name = target->GetName();
        callback_(engine_, name.c_str());
        return true;
    }
    callback_(engine_, argument_ ? argument_->c_str() : nullptr);
    return true;
}

bool GUIButton::OnInput(int event, int x, int y) {
    // Every event marks the button for redraw, whether it is handled or not.
    redraw_ = true;
    switch (event) {
        case GUIEvent::Tick:
            // The button's own rectangle: the tick carries no parent hit, so
            // the gated test would leave every button inside a window dead.
            hover_ = x >= rect_.left && x <= rect_.right && y >= rect_.top && y <= rect_.bottom;
            // The tick is never reported as handled.
            return false;
        case GUIEvent::MouseDown:
            // A press outside clears pressedInside_ and leaves the event to others.
            pressedInside_ = Contains(x, y);
            return pressedInside_;
        case GUIEvent::MouseUp:
            releasedInside_ = Contains(x, y);
            if (!WasClicked()) return false;
            return Fire();
        default: return false;
    }
}

void GUIButton::Render() {
    // Pressed wins over hover and hover over normal. Choosing paints any pending pictures first.
    BitmapWrapper* image = ShownImage();
    if (image != nullptr) image->Draw(0, 0, drawFlags_);
    if (labelText_ && labelFont_ != nullptr) {
        surface_->SetAsTarget();
        al_draw_text(labelFont_, labelColour_, static_cast<float>(labelX_), static_cast<float>(labelY_), 0,
                     labelText_->c_str());
    }
    DrawChildren(surface_.get());
    redraw_ = false;
}

bool GUIButton::DescribeShown(ShownState& state) const {
    // The state pictures are catalogue images or the button's own painted
    // ones; nothing draws into them once they are made.
    state.AddImage(ShownImage());
    state.Add(drawFlags_);
    const bool label = labelText_ && labelFont_ != nullptr;
    // Added even when false, so a label appearing or going changes the description; its details
    // follow only while it shows.
    state.Add(label);
    if (label) {
        state.AddText(*labelText_);
        state.Add(labelFont_);
        state.Add(labelColour_);
        state.Add(labelX_);
        state.Add(labelY_);
    }
    return true;
}

void GUIButton::SkipRender() {
    // Children are skipped along with the button, and the redraw mark is cleared as Render would
    // clear it.
    SkipChildren();
    redraw_ = false;
}

// ---- GUICheckBox ----

GUICheckBox::GUICheckBox(EngineGlobals& engine)
    : GUIBaseObject(engine),
      checkedImage_(FindGUIImage(engine_.dataLibrary, "Misc", "CheckBoxChecked")),
      uncheckedImage_(FindGUIImage(engine_.dataLibrary, "Misc", "CheckBoxUnchecked")) {
    // checked_ starts true, so a new box shows CheckBoxChecked until it is first clicked.
    type = GUIType::CheckBox;
}

void GUICheckBox::SetFiringData(const char* checkScript, int checkNumber, const char* uncheckScript,
                                int uncheckNumber) {
    checkScript_ = CopyOf(checkScript);
    checkNumber_ = checkNumber;
    uncheckScript_ = CopyOf(uncheckScript);
    uncheckNumber_ = uncheckNumber;
}

bool GUICheckBox::OnInput(int event, int x, int y) {
    if (event == GUIEvent::MouseDown) {
        // Every MouseDown resets the press, so a press outside cancels an earlier one inside.
        pressed_ = false;
        if (!Contains(x, y)) return false;
        pressed_ = true;
        return true;
    }
    // A release inside is reported handled even without a matching press, but only a press inside
    // toggles.
    if (event != GUIEvent::MouseUp || !Contains(x, y)) return false;
    if (pressed_) {
        if (checked_) {
            // The script runs before the flag flips, so during it IsChecked still gives the old
            // state.
            RunWidgetScript(engine_.luaManager, uncheckScript_, uncheckNumber_);
            checked_ = false;
        } else {
            RunWidgetScript(engine_.luaManager, checkScript_, checkNumber_);
            checked_ = true;
        }
        redraw_ = true;
    }
    return true;
}

bool GUICheckBox::DescribeShown(ShownState& state) const {
    state.AddImage(checked_ ? checkedImage_ : uncheckedImage_);
    return true;
}

void GUICheckBox::Render() {
    BitmapWrapper* image = checked_ ? checkedImage_ : uncheckedImage_;
    if (image != nullptr) image->Draw(0, 0, 0);
    DrawChildren(surface_.get());
}

// ---- GUIColorBox ----

GUIColorBox::GUIColorBox(EngineGlobals& engine) : GUIBaseObject(engine) { type = GUIType::ColorBox; }

// The box never takes input.
bool GUIColorBox::OnInput(int /*event*/, int /*x*/, int /*y*/) { return false; }

void GUIColorBox::SetColorData(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    red_ = red;
    green_ = green;
    blue_ = blue;
    alpha_ = alpha;
}

void GUIColorBox::Render() {
    // Only the low byte of each component is used: 300 becomes 44 and -1 becomes 255.
    auto byte = [](int32_t value) { return static_cast<unsigned char>(value & 0xFF); };
    surface_->Fill(byte(red_), byte(green_), byte(blue_), byte(alpha_));
    DrawChildren(surface_.get());
}

bool GUIColorBox::DescribeShown(ShownState& state) const {
    // Scripts write the components straight through their properties, so
    // they are read here rather than tracked where they are set.
    state.Add(red_ & 0xFF);
    state.Add(green_ & 0xFF);
    state.Add(blue_ & 0xFF);
    state.Add(alpha_ & 0xFF);
    return true;
}

// Scripts get pointers into the box, so their writes bypass SetColorData. Any other name gives an
// empty reference.
PropertyRef GUIColorBox::GetPropertyAddress(const std::string& name) {
    if (name == "Red") return PropertyRef::Int(&red_);
    if (name == "Green") return PropertyRef::Int(&green_);
    if (name == "Blue") return PropertyRef::Int(&blue_);
    if (name == "Alpha") return PropertyRef::Int(&alpha_);
    return {};
}
