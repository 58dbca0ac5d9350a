#include "gui/widgets/GUITextLine.h"

#include "core/EngineGlobals.h"
#include "core/KeyboardManager.h"
#include "gui/chat/GUIChatWindow.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIResources.h"
#include "resources/BitmapWrapper.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

// Allegro key codes the box treats specially.
constexpr int kKeyBackspace = 63;
constexpr int kKeyTab = 64;
constexpr int kKeyEnter = 67;
constexpr int kKeyDelete = 77;

bool IsLetterKey(int key) { return key >= 1 && key <= 26; }

// Digits and the punctuation keys; caps lock does not apply to them.
bool IsSymbolKey(int key) {
    if (key >= 27 && key <= 36) return true;
    switch (key) {
        case 60: case 61: case 62: case 65: case 66: case 68: case 69:
        case 70: case 72: case 73: case 74: case 75: return true;
        default: return false;
    }
}

// A float shown with one digit after the point, however large it is.
std::string FormatFloat(float value) {
    const double v = static_cast<double>(value);
    const int size = std::snprintf(nullptr, 0, "%.1f", v);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.1f", v);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

int TextWidth(ALLEGRO_FONT* font, const std::string& text) {
    return font != nullptr ? al_get_text_width(font, text.c_str()) : 0;
}

}  // namespace

// ---- GUITextLine ----

GUITextLine::GUITextLine(EngineGlobals& engine)
    : GUIBaseObject(engine), colour_(al_map_rgb(255, 255, 255)), font_(FindSystemFont(engine.dataLibrary)) {
    type = GUIType::TextLine;
}

void GUITextLine::SetString(std::string_view text) {
    if (font_ == nullptr) return;
    text_ = std::string(text);
    previousLength_ = length_;
    length_ = static_cast<int32_t>(text_->size());
    redraw_ = true;
    MarkParentDirty();
    // An empty text would ask for a zero width, which no surface can have;
    // the line keeps its size then and shows nothing.
    // The width is worked out in 64 bits: a text of hundreds of megabytes
    // asks for a width no surface has, which SetDimensions refuses.
    if (autoSize_ && length_ != previousLength_) {
        const int64_t width = std::min<int64_t>(int64_t{10} * length_, std::numeric_limits<int32_t>::max());
        SetDimensions(rect_.left, rect_.top, static_cast<int32_t>(width), LineHeight());
    }
}

int32_t GUITextLine::LineHeight() const {
    // Descenders ("g", "y") reach below the font's size: a line only as tall
    // as the size would cut their tails off.
    return std::max(kMinimumLineHeight, font_ != nullptr ? al_get_font_line_height(font_) : 0);
}

void GUITextLine::Render() {
    if (font_ != nullptr && text_) {
        surface_->SetAsTarget();
        al_draw_text(font_, colour_, 0.0f, 0.0f, 0, text_->c_str());
    }
    redraw_ = false;
    DrawChildren(surface_.get());
}

bool GUITextLine::DescribeShown(ShownState& state) const {
    const bool shown = font_ != nullptr && text_;
    state.Add(shown);
    if (shown) {
        state.AddText(*text_);
        state.Add(font_);
        state.Add(colour_);
    }
    return true;
}

// Both lines and the input box clear the mark before their children draw.
void GUITextLine::SkipRender() {
    redraw_ = false;
    SkipChildren();
}

// ---- GUISmartTextLine ----

GUISmartTextLine::GUISmartTextLine(EngineGlobals& engine) : GUITextLine(engine) { type = GUIType::SmartTextLine; }

void GUISmartTextLine::WatchProperty(const std::string& list, const std::string& item, const std::string& property) {
    PropertyManager* properties = engine_.propertyManager;
    if (properties == nullptr) return;
    const PropertyRef ref = properties->RoutingFunction(list, item, property);
    switch (properties->GetType()) {
        case PropertyType::Int: watchedInt_ = KeptField<const int32_t>(ref, PropertyType::Int); break;
        case PropertyType::Float: watchedFloat_ = KeptField<const float>(ref, PropertyType::Float); break;
        case PropertyType::Text: watchedText_ = KeptField<const std::string>(ref, PropertyType::Text); break;
        default: return;
    }
    watchedType_ = properties->GetType();
}

bool GUISmartTextLine::OnInput(int /*event*/, int /*x*/, int /*y*/) {
    redraw_ = true;
    const int32_t* watchedInt = watchedInt_.Get();
    const float* watchedFloat = watchedFloat_.Get();
    const std::string* watchedText = watchedText_.Get();
    if (watchedType_ == PropertyType::Int && watchedInt != nullptr) {
        SetString(std::to_string(*watchedInt));
    } else if (watchedType_ == PropertyType::Float && watchedFloat != nullptr) {
        SetString(FormatFloat(*watchedFloat));
    } else if (watchedType_ == PropertyType::Text && watchedText != nullptr) {
        SetString(*watchedText);
    }
    return false;
}

// ---- GUIInputTextBox ----

GUIInputTextBox::GUIInputTextBox(EngineGlobals& engine) : GUITextLine(engine) {
    type = GUIType::InputTextBox;
    colour_ = al_map_rgb(201, 171, 207);
    autoSize_ = false;
    text_ = std::string();
}

bool GUIInputTextBox::SetSystemData(int32_t maximum, int32_t flag) {
    if (maximum < 0) return false;
    maximum_ = maximum;
    flag_ = flag;
    ResetBuffer();
    return true;
}

void GUIInputTextBox::ResetBuffer() {
    Buffer().clear();
    caret_ = 0;
    length_ = 0;
}

void GUIInputTextBox::SetBoxFont(ALLEGRO_FONT* font) {
    if (font == nullptr) return;
    boxFont_ = font;
    charWidth_ = al_get_text_width(font, "-");
}

void GUIInputTextBox::TakeFocus() {
    GUIManager* manager = CurrentGUIManager(engine_);
    if (manager != nullptr) {
        // Only one box holds the focus; the one that had it stops blinking.
        GUIInputTextBox* previous = manager->GetFocusedInput();
        if (previous != nullptr && previous != this) previous->focused_ = false;
        manager->SetFocusedInput(this);
    }
    focused_ = true;
    caret_ = length_;
}

void GUIInputTextBox::DropFocus() {
    GUIManager* manager = CurrentGUIManager(engine_);
    if (manager != nullptr && manager->GetFocusedInput() == this) manager->SetFocusedInput(nullptr);
    focused_ = false;
}

void GUIInputTextBox::ToggleFocus() {
    if (focused_) {
        DropFocus();
        return;
    }
    redraw_ = true;
    TakeFocus();
}

std::optional<std::string> GUIInputTextBox::TakeText() {
    if (!submitted_) return std::nullopt;
    submitted_ = false;
    std::string line = std::move(Buffer());
    Buffer() = std::string();
    ResetBuffer();
    return line;
}

bool GUIInputTextBox::Insert(char c) {
    std::string& text = Buffer();
    const int32_t length = static_cast<int32_t>(text.size());
    if (c == 0) return false;
    ALLEGRO_FONT* font = ActiveFont();
    if (TextWidth(font, text) > width_ - TextWidth(font, "M-")) return false;
    if (caret_ < 0 || caret_ > length || length >= maximum_) return false;
    text.insert(static_cast<std::size_t>(caret_), 1, c);
    length_ = length + 1;
    ++caret_;
    return true;
}

bool GUIInputTextBox::DeleteBeforeCaret() {
    std::string& text = Buffer();
    const int32_t length = static_cast<int32_t>(text.size());
    if (length < 1 || caret_ < 1 || caret_ > length || caret_ > maximum_) return false;
    text.erase(static_cast<std::size_t>(caret_ - 1), 1);
    length_ = length - 1;
    --caret_;
    return true;
}

void GUIInputTextBox::Submit() {
    if (Buffer().empty()) return;
    submitted_ = true;
    if (std::optional<std::string> line = TakeText()) GUIChatWindow::SendTypedLine(engine_, *line);
}

bool GUIInputTextBox::HandleKey() {
    GUIManager* manager = CurrentGUIManager(engine_);
    if (manager == nullptr || manager->GetFocusedInput() != this) return false;
    redraw_ = true;
    const int key = manager->GetLastKey();
    const KeyboardManager* keyboard = engine_.keyboardManager;
    if (IsLetterKey(key) || IsSymbolKey(key)) {
        return Insert(keyboard != nullptr ? keyboard->CharacterFor(key) : '\0');
    }
    switch (key) {
        case kKeyBackspace:
        case kKeyDelete: return DeleteBeforeCaret();
        case kKeyTab: DropFocus(); return true;
        case kKeyEnter: Submit(); return true;
        default: return true;
    }
}

bool GUIInputTextBox::OnInput(int event, int x, int y) {
    switch (event) {
        case GUIEvent::Tick: {
            redraw_ = true;
            if (!focused_) {
                blink_ = 11;
                return false;
            }
            if (++blink_ > 20) blink_ = 0;
            GUIManager* manager = CurrentGUIManager(engine_);
            KeyboardManager* keyboard = engine_.keyboardManager;
            if (manager == nullptr || keyboard == nullptr) return false;
            const KeyRecord* record = keyboard->FindKeyByCode(manager->GetLastKey());
            if (record != nullptr && record->repeat) return HandleKey();
            return false;
        }
        case GUIEvent::MouseDown:
            if (!Contains(x, y)) return false;
            redraw_ = true;
            TakeFocus();
            return true;
        case GUIEvent::KeyDown: {
            // The keyboard state is read when the event is handled, not when
            // the key moved, so a fast typist's (or a tool's) next key can
            // already be down while an earlier key-down event is handled.
            // A key-down event therefore types the last key only when that
            // key went down in this very update: a second event in the same
            // burst, or a modifier pressed while a letter is held, types
            // nothing more. Held keys keep typing through the repeat ticks.
            GUIManager* manager = CurrentGUIManager(engine_);
            KeyboardManager* keyboard = engine_.keyboardManager;
            if (manager != nullptr && keyboard != nullptr) {
                const KeyRecord* record = keyboard->FindKeyByCode(manager->GetLastKey());
                if (record != nullptr && !record->pressed) return true;
            }
            return HandleKey();
        }
        default: return false;
    }
}

void GUIInputTextBox::Render() {
    surface_->Fill(255, 255, 255, 255);
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    al_draw_rounded_rectangle(1.0f, 1.0f, w - 1.0f, h - 1.0f, 2.0f, 2.0f, al_map_rgb(255, 0, 0), 3.0f);
    ALLEGRO_FONT* font = ActiveFont();
    if (font != nullptr) {
        const std::string& text = Buffer();
        al_draw_text(font, colour_, 3.0f, 0.0f, 0, text.c_str());
        if (blink_ <= 9) {
            const float left = static_cast<float>(TextWidth(font, text) + 3);
            al_draw_filled_rectangle(left, h - 5.0f, left + static_cast<float>(charWidth_), h - 1.0f, colour_);
        }
    }
    redraw_ = false;
    DrawChildren(surface_.get());
}

bool GUIInputTextBox::DescribeShown(ShownState& state) const {
    ALLEGRO_FONT* font = ActiveFont();
    state.Add(font);
    state.Add(colour_);
    state.Add(width_);
    state.Add(height_);
    if (font != nullptr) {
        // Scripts may write the text through the "String" property.
        state.AddText(*text_);
        const bool caret = blink_ <= 9;
        state.Add(caret);
        if (caret) state.Add(charWidth_);
    }
    return true;
}

PropertyRef GUIInputTextBox::GetPropertyAddress(const std::string& name) {
    if (name == "String") return PropertyRef::Text(&Buffer());
    if (name == "Length") return PropertyRef::Int(&length_);
    if (name == "Cursor") return PropertyRef::Int(&caret_);
    if (name == "MaxChars") return PropertyRef::Int(&maximum_);
    return {};
}
