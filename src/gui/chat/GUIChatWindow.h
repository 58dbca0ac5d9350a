#pragma once
// The chat pane at the lower left of the screen: a translucent window that
// lists the latest chat lines, newest lowest, above a one-line input box.
// Each line carries category bits; the selected channel's mask hides the
// categories it names. A line typed into the box goes to the game server,
// and lines come in from the server; nothing typed is shown locally.

#include "resources/DataLibrary.h"
#include "gui/widgets/GUIBaseObject.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GUIInputTextBox;

class GUIChatWindow : public GUIBaseObject {
public:
    static constexpr std::size_t kMaxLines = 256;
    static constexpr int32_t kMinFontSize = 4;
    static constexpr int32_t kMaxFontSize = 32;
    // A script or a server cannot grow the channel list without end.
    static constexpr std::size_t kMaxChannels = 64;
    static constexpr const char* kFontFile = "Data/Graphics/Fonts/FixedSys.ttf";
    static constexpr const char* kInputBoxName = "DefaultChatWindowInputBox";

    struct Line {
        std::string text;
        uint32_t categories = 0;
    };

    explicit GUIChatWindow(EngineGlobals& engine);
    ~GUIChatWindow() override;

    // Takes no event itself: the input box gets its events as a child.
    bool OnInput(int event, int x, int y) override;
    // The translucent pane, the box, and the lines that fit; while none of
    // them changed the last render is shown again.
    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override { SkipChildren(); }

    // Loads the chat font, makes the input box along the bottom edge (as
    // many characters as dashes fit across), and lets the window draw. A
    // missing font prints its line; the box then uses the system font and
    // the window draws no lines.
    void BuildInputBox();
    // A null text is ignored. The newest line goes first; beyond 256 lines
    // the oldest goes.
    void AddLine(const char* text, uint32_t categories);
    void ClearLines();
    void AddChannel(std::string_view name, uint32_t mask);
    // No such channel: no current channel.
    void SelectChannel(std::string_view name);
    void SelectChannel(int32_t index);
    // The current channel's mask XOR the bits; nothing without one.
    void ToggleChannelBits(uint32_t bits);
    // Clamped to 4..32; the font is loaded again and the box gets it.
    void SetFontSize(int32_t size);
    // How many lines fit above the padded input box.
    void UpdateLineCount();
    // The input box's length: as many dashes as fit across; a font whose
    // dash has no width counts it as one pixel.
    static int32_t InputLength(int32_t width, int dashWidth) noexcept;

    // Sends the line through the record's network client, prefixed with the
    // outgoing player name and ": " when one was given, while the client is
    // connected; otherwise the line is dropped. It is never shown locally: chat lines appear only as
    // the server sends them back.
    static void SendTypedLine(const EngineGlobals& engine, std::string_view text);

    const std::deque<Line>& GetLines() const noexcept { return lines_; }
    int32_t GetFontSize() const noexcept { return fontSize_; }
    int32_t GetVisibleLineCount() const noexcept { return visibleLines_; }
    bool IsInputReady() const noexcept { return inputReady_; }
    ALLEGRO_FONT* GetFont() const noexcept { return font_.get(); }
    // The current channel's mask; none without a current channel.
    std::optional<uint32_t> GetCurrentMask() const noexcept;
    int32_t GetChannelCount() const noexcept { return static_cast<int32_t>(channels_.size()); }
    // The y at which the newest line is drawn.
    int32_t FirstLineY() const;

private:
    GUIInputTextBox* InputBox() const;
    void LoadFont();

    bool inputReady_ = false;
    std::deque<Line> lines_;
    AllegroFontPtr font_;
    ALLEGRO_COLOR shadow_;
    ALLEGRO_COLOR text_;
    int32_t fontSize_ = 16;
    int32_t visibleLines_ = 0;
    bool scroll_ = false;
    std::vector<std::pair<std::string, uint32_t>> channels_;
    std::optional<std::size_t> currentChannel_;
};
