/*
 * Keeps a capped, newest-first list of chat lines, each tagged with category bits. It draws as
 * many of them as fit, upward from just above its input box, and skips lines whose bits meet the
 * current channel's mask. BuildInputBox must run before anything is drawn: it loads the font, adds
 * the box and sets the visible line count. A change of font size reloads the font and recounts the
 * lines. Typed lines go out through the network manager, prefixed with the outgoing name when one
 * is set.
 */
#include "gui/chat/GUIChatWindow.h"

#include "core/EngineGlobals.h"
#include "gui/widgets/GUIResources.h"
#include "gui/widgets/GUITextLine.h"
#include "net/NetworkManager.h"
#include "resources/BitmapWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The box's height is the font's and this much padding.
constexpr int32_t kBoxPadding = 5;
// Space kept below the lowest line when there is no input box.
constexpr int32_t kNoBoxMargin = 20;

}  // namespace

GUIChatWindow::GUIChatWindow(EngineGlobals& engine)
    : GUIBaseObject(engine), shadow_(al_map_rgb(0, 0, 0)), text_(al_map_rgb(0, 128, 0)) {
    type = GUIType::ChatWindow;
}

// The input box goes first: it holds the font that is released after it.
GUIChatWindow::~GUIChatWindow() { ClearChildren(); }

// Returns false for every event, so the window itself never takes input.
bool GUIChatWindow::OnInput(int /*event*/, int /*x*/, int /*y*/) { return false; }

void GUIChatWindow::LoadFont() { font_ = LoadTrueTypeFont(kFontFile, fontSize_); }

GUIInputTextBox* GUIChatWindow::InputBox() const {
    GUIBaseObject* box = children_.Find(kInputBoxName);
    if (box == nullptr || box->GetType() != GUIType::InputTextBox) return nullptr;
    return static_cast<GUIInputTextBox*>(box);
}

void GUIChatWindow::BuildInputBox() {
    LoadFont();
    if (font_ == nullptr) {
        std::fprintf(stderr, "GUIChatWindow::BuildInputBox:  Failed, could not load %s\n", kFontFile);
    }
    auto box = std::make_unique<GUIInputTextBox>(engine_);
    // The box spans the full width along the bottom edge; with a height of 202 and a font size of
    // 16 it sits at y 181 and is 21 high.
    box->SetDimensions(0, height_ - fontSize_ - kBoxPadding, width_, fontSize_ + kBoxPadding);
    // Without the chat font the box types in the system font.
    ALLEGRO_FONT* font = font_ != nullptr ? font_.get() : box->GetFont();
    // The box's length is the number of dashes that fit across the width; with no font at all the
    // dash width passed is zero.
    box->SetSystemData(InputLength(width_, font != nullptr ? al_get_text_width(font, "-") : 0), 0);
    box->SetBoxFont(font_.get());
    RegisterObject(kInputBoxName, box.release());
    UpdateLineCount();
    // Render draws nothing until this flag is set.
    inputReady_ = true;
}

int32_t GUIChatWindow::InputLength(int32_t width, int dashWidth) noexcept {
    // Clamping the divisor to 1 keeps a zero width from dividing by zero; 600 wide with 8-pixel
    // dashes gives 75.
    return width / std::max(1, dashWidth);
}

void GUIChatWindow::AddLine(const char* text, uint32_t categories) {
    if (text == nullptr) return;
    lines_.push_front(Line{text, categories});
    // Only one line is added per call, so dropping the oldest once keeps the list at kMaxLines.
    if (lines_.size() > kMaxLines) lines_.pop_back();
}

void GUIChatWindow::ClearLines() {
    scroll_ = false;
    lines_.clear();
}

void GUIChatWindow::AddChannel(std::string_view name, uint32_t mask) {
    if (channels_.size() >= kMaxChannels) return;
    channels_.emplace_back(std::string(name), mask);
}

void GUIChatWindow::SelectChannel(std::string_view name) {
    // An unmatched name leaves no channel selected, and Render then selects channel 0.
    currentChannel_.reset();
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].first == name) {
            currentChannel_ = i;
            return;
        }
    }
}

void GUIChatWindow::SelectChannel(int32_t index) {
    currentChannel_.reset();
    if (index >= 0 && static_cast<std::size_t>(index) < channels_.size()) {
        currentChannel_ = static_cast<std::size_t>(index);
    }
}

std::optional<uint32_t> GUIChatWindow::GetCurrentMask() const noexcept {
    if (!currentChannel_) return std::nullopt;
    return channels_[*currentChannel_].second;
}

void GUIChatWindow::ToggleChannelBits(uint32_t bits) {
    // XOR flips only the given bits of the current channel's mask; with no channel selected
    // nothing changes.
    if (currentChannel_) channels_[*currentChannel_].second ^= bits;
}

void GUIChatWindow::SetFontSize(int32_t size) {
    const int32_t clamped = std::clamp(size, kMinFontSize, kMaxFontSize);
    AllegroFontPtr font = LoadTrueTypeFont(kFontFile, clamped);
    // Without the new font the window keeps the one it has.
    if (font == nullptr) return;
    fontSize_ = clamped;
    // The box is handed the new font before the old one is released.
    if (GUIInputTextBox* box = InputBox()) box->SetBoxFont(font.get());
    font_ = std::move(font);
    UpdateLineCount();
}

void GUIChatWindow::UpdateLineCount() {
    GUIInputTextBox* box = InputBox();
    const double padded = box != nullptr ? static_cast<double>(box->GetPaddedHeight()) : 0.0;
    const double room = static_cast<double>(height_) - padded - 5.0;
    // The count rounds up, so a partial line counts: a height of 200 with a padded box height of
    // 21 gives ceil(174 / 16) = 11 lines at size 16.
    visibleLines_ = static_cast<int32_t>(std::ceil(room / static_cast<double>(fontSize_)));
}

int32_t GUIChatWindow::FirstLineY() const {
    GUIInputTextBox* box = InputBox();
    // This is the y of the newest line; older lines stack upward from here, one font size each.
    return box != nullptr ? height_ - box->GetPaddedHeight() - 5 : height_ - kNoBoxMargin;
}

void GUIChatWindow::Render() {
    if (!inputReady_) return;
    surface_->Fill(0, 0, 0, 128);
    DrawChildren(surface_.get());
    // A channel is chosen during the render itself; a "Default" channel with mask 0 is added first
    // when there are none.
    if (!currentChannel_) {
        if (channels_.empty()) AddChannel("Default", 0);
        SelectChannel(0);
    }
    if (font_ == nullptr) return;
    surface_->SetAsTarget();
    const uint32_t mask = GetCurrentMask().value_or(0);
    int32_t y = FirstLineY();
    int32_t drawn = 0;
    for (const Line& line : lines_) {
        if (drawn >= visibleLines_) break;
        // A line is skipped when any of its bits is set in the mask. Skipped lines don't count
        // toward visibleLines_, and mask 0 shows every line.
        if ((line.categories & mask) != 0) continue;
        // The shadow is drawn one pixel left and up, then the text is drawn over it.
        al_draw_text(font_.get(), shadow_, 3.0f, static_cast<float>(y - 1), 0, line.text.c_str());
        al_draw_text(font_.get(), text_, 4.0f, static_cast<float>(y), 0, line.text.c_str());
        y -= fontSize_;
        ++drawn;
    }
}

bool GUIChatWindow::DescribeShown(ShownState& state) const {
    // Until a render has chosen the channel (and while there is nothing to
    // draw with) the window renders whenever it is marked.
    if (!inputReady_ || !currentChannel_ || font_ == nullptr) return false;
    // Adds the same inputs Render draws from, and walks the lines with the same mask and limit.
    state.Add(font_.get());
    state.Add(shadow_);
    state.Add(text_);
    state.Add(fontSize_);
    state.Add(FirstLineY());
    const uint32_t mask = GetCurrentMask().value_or(0);
    int32_t drawn = 0;
    for (const Line& line : lines_) {
        if (drawn >= visibleLines_) break;
        if ((line.categories & mask) != 0) continue;
        state.AddText(line.text);
        ++drawn;
    }
    return true;
}

void GUIChatWindow::SendTypedLine(const EngineGlobals& engine, std::string_view text) {
    NetworkManager* network = engine.networkManager;
    // With no network manager or no open connection, the line is dropped.
    if (network == nullptr || !network->IsConnected()) return;
    if (engine.outgoingName) {
        network->SendChatMessage(*engine.outgoingName + ": " + std::string(text));
    } else {
        network->SendChatMessage(text);
    }
}
