#pragma once
// One-line text widgets: a fixed text line, a text line that shows the
// current value of a watched property, and the input box (keyboard focus, a
// blinking caret, a maximum length, and a line handed to the chat on ENTER).

#include "gui/widgets/GUIBaseObject.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <optional>
#include <string>
#include <string_view>

class GUITextLine : public GUIBaseObject {
public:
    // Takes the system font from the resource catalogue.
    explicit GUITextLine(EngineGlobals& engine);

    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override;

    // Only a line with a font takes a text. With auto size on, a change of
    // length resizes the line to 10 pixels a character, as tall as the font's
    // line (at least 16).
    void SetString(std::string_view text);
    void SetAutoSize(bool on) noexcept { autoSize_ = on; }
    void SetFont(ALLEGRO_FONT* font) noexcept { font_ = font; }
    void SetColour(ALLEGRO_COLOR colour) noexcept { colour_ = colour; }

    const std::optional<std::string>& GetText() const noexcept { return text_; }
    int32_t GetLength() const noexcept { return length_; }
    ALLEGRO_FONT* GetFont() const noexcept { return font_; }

protected:
    bool autoSize_ = true;
    std::optional<std::string> text_;
    int32_t length_ = 0;
    int32_t previousLength_ = 0;
    ALLEGRO_COLOR colour_;
    ALLEGRO_FONT* font_ = nullptr;

private:
    static constexpr int32_t kMinimumLineHeight = 16;
    // The height an auto-sized line takes: the font's line height, so that
    // descenders are drawn, and never less than the minimum.
    int32_t LineHeight() const;
};

class GUISmartTextLine : public GUITextLine {
public:
    explicit GUISmartTextLine(EngineGlobals& engine);

    // Refreshes the shown value from the watched property on every event.
    bool OnInput(int event, int x, int y) override;

    // Routes (list, item, property) and watches the field when it is an
    // integer, a float or a text; anything else leaves the watch as it was.
    // Once the field's owner is gone the line keeps what it last showed.
    void WatchProperty(const std::string& list, const std::string& item, const std::string& property);
    int32_t GetWatchedType() const noexcept { return watchedType_; }

private:
    KeptField<const int32_t> watchedInt_;
    KeptField<const float> watchedFloat_;
    KeptField<const std::string> watchedText_;
    int32_t watchedType_ = 0;
};

class GUIInputTextBox : public GUITextLine {
public:
    explicit GUIInputTextBox(EngineGlobals& engine);

    bool OnInput(int event, int x, int y) override;
    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    // "String" (the text), "Length", "Cursor" and "MaxChars".
    PropertyRef GetPropertyAddress(const std::string& name) override;

    // A new empty text with room for the maximum; false (nothing changed)
    // for a negative maximum. The flag has no effect.
    bool SetSystemData(int32_t maximum, int32_t flag);
    void SetBoxFont(ALLEGRO_FONT* font);
    void ToggleFocus();
    // The submitted line, handed over once; none while nothing is pending.
    std::optional<std::string> TakeText();
    int32_t GetPaddedHeight() const noexcept { return height_ + 15; }
    // The key in the GUI manager's last key, when this box has the focus.
    bool HandleKey();

    int32_t GetCaret() const noexcept { return caret_; }
    int32_t GetMaximum() const noexcept { return maximum_; }
    int32_t GetBlinkCounter() const noexcept { return blink_; }
    bool IsFocused() const noexcept { return focused_; }
    bool IsSubmitted() const noexcept { return submitted_; }
    // The typed text (the line's text, which an input box always has).
    const std::string& GetBuffer() const noexcept { return *text_; }

private:
    ALLEGRO_FONT* ActiveFont() const noexcept { return boxFont_ != nullptr ? boxFont_ : font_; }
    void TakeFocus();
    void DropFocus();
    bool Insert(char c);
    bool DeleteBeforeCaret();
    void Submit();
    void ResetBuffer();
    std::string& Buffer() noexcept { return *text_; }

    int32_t caret_ = 0;
    int32_t charWidth_ = 10;
    int32_t maximum_ = 80;
    int32_t blink_ = 11;
    bool focused_ = false;
    bool submitted_ = false;
    int32_t flag_ = 0;
    ALLEGRO_FONT* boxFont_ = nullptr;
};
