/*
 * The dialogue window keeps a fixed column of text lines and a queue of packed actions that
 * scripts fill, and plays that queue a little on each tick, typing text one character at a time at
 * the pace set by the current speed. Queue methods pack their arguments into DataBlocks. Tick
 * either steps through a text block character by character or pops a block and performs it: codes
 * from 100 up are handled here in PerformOwn, and lower codes go to the shared PerformDataBlock. A
 * click in the text area while actions remain fast-forwards the queue. Once the queue is empty, a
 * click reads the clicked line's response id and then closes the window or runs the dialogue NPC's
 * script. Show and Hide add and remove the player's input lock.
 */
#include "gui/dialogue/GUIDialogueManager.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "core/script/LuaManager.h"
#include "core/PackedBuffer.h"
#include "gui/dialogue/DialogueHooks.h"
#include "gui/GUIManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "resources/SoundManager.h"
#include "world/entities/EntityManager.h"
#include "world/characters/PlayerTrobin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

// ---- ChatBubble ----

ChatBubble::ChatBubble(std::string_view text) {
    // Blanks come first: SetText writes only its own characters and one terminator, so every later
    // slot and the final terminator at kCapacity come from this fill.
    FillBlanks();
    SetText(text);
}

void ChatBubble::FillBlanks() noexcept {
    text_.fill(' ');
    text_[kCapacity] = '\0';
}

void ChatBubble::SetText(std::string_view text) {
    // Setting the blank text refills the whole line with spaces rather than copying it.
    if (text == kBlankText) {
        FillBlanks();
    } else {
        // A line shows at most 79 characters; the rest of a longer text is
        // cut off rather than written past the line.
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(kCapacity));
        // length is at most kCapacity, so the terminator write stays inside the array, whose last
        // slot FillBlanks already holds as a terminator.
        std::memcpy(text_.data(), text.data(), length);
        text_[length] = '\0';
    }
    // Any set text makes the line visible and plain; SetResponse sets the response flag only after
    // this call.
    visible_ = true;
    isResponse_ = false;
}

void ChatBubble::SetCharacter(int32_t index, char character) {
    // Index kCapacity is refused too, since that slot holds the terminator that GetText relies on.
    if (index < 0 || index >= kCapacity) return;
    // A line set to a short text ends early; a character placed beyond that
    // end would never show, so the gap becomes blanks.
    const auto slot = static_cast<std::size_t>(index);
    const std::size_t end = GetText().size();
    // Example: a line holding "Hi" has end 2, so SetCharacter(5, 'x') blanks slots 2 to 4; the
    // terminator at 2 is gone, and the text now runs on to the next terminator in the array.
    if (end < slot) std::fill(text_.data() + end, text_.data() + slot, ' ');
    text_[slot] = character;
}

void ChatBubble::SetResponse(std::string_view text, int32_t value) {
    // SetText clears isResponse_, so the flag and value must be set after it.
    SetText(text);
    isResponse_ = true;
    responseValue_ = value;
}

void ChatBubble::Clear() {
    FillBlanks();
    visible_ = true;
    isResponse_ = false;
}

// The view stops at the first terminator; slot kCapacity always holds one, because no writer
// reaches it, so the view never runs off the array.
std::string_view ChatBubble::GetText() const noexcept { return std::string_view(text_.data()); }

void ChatBubble::Draw(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, int x, int y, int flags,
                      const BitmapWrapper* bubble, int indent) const {
    if (!visible_ || font == nullptr) return;
    // A response line draws its bubble at the line's left and shifts its text right by indent;
    // Render passes the line height as that indent.
    if (isResponse_) {
        if (bubble != nullptr) bubble->DrawDefault(x, y);
        x += indent;
    }
    // The text goes through "%s", so a '%' in dialogue is printed as it is and not read as a
    // format.
    al_draw_textf(font, colour, static_cast<float>(x), static_cast<float>(y), flags, "%s", text_.data());
}

// ---- PortraitPath ----

bool PortraitPath::IsComplete() const noexcept {
    return std::none_of(parts.begin(), parts.end(), [](const std::string& part) { return part.empty(); });
}

// ---- GUIDialogueManager ----

namespace {

// While the dialogue runs, the player's walking and jumping keys do nothing.
void SetPlayerLock(PlayerTrobin* player, bool locked) {
    if (player == nullptr) return;
    if (locked) {
        // The window's own lock id means Hide removes only this lock and leaves any others on the
        // player.
        player->AddInputLock(GUIDialogueManager::kInputLock);
    } else {
        player->RemoveInputLock(GUIDialogueManager::kInputLock);
    }
}

}  // namespace

GUIDialogueManager::GUIDialogueManager(EngineGlobals& engine)
    : GUIBaseObject(engine), textColour_(al_map_rgb(215, 171, 20)), scriptReader_(CharacterDialogueScript) {
    type = GUIType::DialogueManager;
    // The queue takes the raw blocks that QueueAction releases into it; blocks popped by Tick are
    // owned by the unique_ptr that takes them.
    actions_.SetOwnsData(true);
    if (const DataLibrary* library = engine.dataLibrary) {
        chatPane_ = library->Get<BitmapWrapper>("Images", "GUI", "Chat", "ChatPane");
        font_ = library->Get<ALLEGRO_FONT>("Fonts", "General", "Dialogue", "DialogueFont");
        responseBubble_ = library->Get<BitmapWrapper>("Images", "GUI", "Bubbles", "ResponseBubble");
    }
    // Integer division, so only lines that fit completely are made; each one gets a name from
    // AddLine ("L0", "L1", ...).
    const int32_t count = kTextAreaHeight / lineHeight_;
    for (int32_t i = 0; i < count; ++i) AddLine(" ");
}

GUIDialogueManager::~GUIDialogueManager() = default;

void GUIDialogueManager::Show() {
    // The conversation goes in front of the windows built after it (the
    // chat pane would otherwise darken the portrait and cover the lines).
    if (GUIManager* manager = CurrentGUIManager(engine_)) manager->BringToFront(nullptr, this);
    visible_ = true;
    SetRedraw();
    // A missing player makes the lock a no-op, and the window still shows.
    SetPlayerLock(engine_.player, true);
}

void GUIDialogueManager::Hide() {
    visible_ = false;
    SetPlayerLock(engine_.player, false);
}

bool GUIDialogueManager::OnInput(int event, int x, int y) {
    switch (event) {
        case GUIEvent::Tick:
            Tick();
            return false;
        case GUIEvent::MouseDown:
            return OnPress(x, y);
        case GUIEvent::MouseUp:
            return OnRelease(x, y);
        default:
            return false;
    }
}

void GUIDialogueManager::Render() {
    // Everything is drawn into the window's own surface; without one, nothing is drawn.
    if (surface_ == nullptr) return;
    surface_->SetAsTarget();
    if (chatPane_ != nullptr) chatPane_->Draw(0, 0, 0);
    // The background is drawn first and the portrait over it, both at the same spot.
    for (const PortraitHolder* holder : {background_, portrait_}) {
        if (holder != nullptr && holder->image != nullptr) holder->image->DrawDefault(kPortraitX, kPortraitY);
    }
    if (font_ == nullptr) {
        // Said once: the window redraws on every tick of a page.
        if (!fontWarned_) std::fprintf(stderr, "GUIDialogueManager::Render:  Warning, no DialogueFont, text not drawn\n");
        fontWarned_ = true;
        return;
    }
    int32_t row = 0;
    // row counts lines in list order, so line i sits at kTextTop + i * lineHeight_; OnRelease
    // inverts this to find the clicked line.
    for (ChatBubble* line = lines_.First(); line != nullptr; line = lines_.GetNext(), ++row) {
        line->Draw(font_, textColour_, kTextLeft, kTextTop + row * lineHeight_, 0, responseBubble_, lineHeight_);
    }
}

// ---- the queue ----

void GUIDialogueManager::QueueAction(uint32_t code, PackedBytes data) {
    auto block = std::make_unique<DataBlock>();
    block->type = code;
    block->data = std::move(data);
    // Every action is pushed under the same name "X".
    actions_.Push("X", block.release());
}

void GUIDialogueManager::QueueText(std::string_view text) {
    if (text.empty()) return;
    // A text longer than GetMaxTextLength is cut with a warning rather than refused.
    const auto limit = static_cast<size_t>(GetMaxTextLength());
    if (text.size() > limit) {
        std::fprintf(stderr, "GUIDialogueManager::QueueText:  Warning, a text of %zu characters was cut to %zu\n",
                     text.size(), limit);
        text = text.substr(0, limit);
    }
    // One block for the whole text: a long text costs its own bytes, not
    // three queued actions per character.
    QueueAction(kPutText, PackedBytes(text.begin(), text.end()));
}

void GUIDialogueManager::QueueResponse(std::string_view text, int32_t value) {
    // The response is cut to one line's capacity and then queued as three actions: the response
    // written at the cursor's line, a pace, and a move to the next line, so consecutive responses
    // stack downward.
    text = text.substr(0, std::min(text.size(), static_cast<size_t>(ChatBubble::kCapacity)));
    PackedBytes data;
    int32_t position = 0;
    // The layout is a C string and then a big-endian int32; kMakeResponse in PerformOwn reads them
    // back in this order.
    WriteCString(text, position, data);
    WriteInt32BE(value, position, data);
    QueueAction(kMakeResponse, std::move(data));
    QueueAction(kPace, {});
    QueueAction(kNewLine, {});
}

void GUIDialogueManager::QueueDelay(int32_t ticks) {
    // A delay of zero or less queues nothing.
    if (ticks <= 0) return;
    PackedBytes data;
    int32_t position = 0;
    WriteInt32BE(ticks, position, data);
    QueueAction(kDelay, std::move(data));
}

void GUIDialogueManager::QueueSetCursor(int32_t line, int32_t slot) {
    PackedBytes data;
    int32_t position = 0;
    WriteInt32BE(line, position, data);
    WriteInt32BE(slot, position, data);
    QueueAction(kSetCursor, std::move(data));
}

void GUIDialogueManager::QueueResetCursor() { QueueSetCursor(0, 0); }

void GUIDialogueManager::QueueBreakLine() { QueueAction(kNewLine, {}); }

void GUIDialogueManager::QueueSetSpeed(float speed) {
    // Zero or less means the default speed; DM_SetTextSpeedToDefault passes 0 to get it.
    if (speed <= 0.0f) speed = defaultSpeed_;
    PackedBytes data;
    int32_t position = 0;
    // The float's raw 32 bits are stored, and ReadFloat32 reads them back in kSetSpeed.
    WriteRaw32(speed, position, data);
    QueueAction(kSetSpeed, std::move(data));
    // The accumulator is reset now, when the action is queued, and not when kSetSpeed later plays.
    paceAccumulator_ = 0.0f;
}

void GUIDialogueManager::QueuePortraitAction(uint32_t code, const PortraitPath& path) {
    PackedBytes data;
    int32_t position = 0;
    // All parts are written, empty ones included, so PerformOwn reads the same number back; an
    // empty part then fails IsComplete and the action changes nothing.
    for (const std::string& part : path.parts) WriteCString(part, position, data);
    QueueAction(code, std::move(data));
}

void GUIDialogueManager::QueueSetBackground(const PortraitPath& path) { QueuePortraitAction(kSetBackground, path); }

void GUIDialogueManager::QueueSetPortrait(const PortraitPath& path) { QueuePortraitAction(kSetPortrait, path); }

// ---- playing the queue ----

void GUIDialogueManager::Tick() {
    keepRunning_ = true;
    // A pending delay uses up this tick, one count at a time, unless fast-forward is on.
    if (delayCounter_ > 0 && !fastForward_) {
        --delayCounter_;
        keepRunning_ = false;
    }
    // The loop stops on an empty queue or when a step clears keepRunning_ (each pace and each
    // delay does), so without fast-forward about one character plays per tick.
    while (keepRunning_) {
        const DataBlock* front = actions_.Peek();
        if (front == nullptr) break;
        if (front->type == kPutText) {
            PerformTextStep();
        } else {
            std::unique_ptr<DataBlock> block(actions_.Pop());
            Perform(*block);
        }
        // Fast-forward overrides every stop, so the whole queue plays out in this one tick.
        if (fastForward_) keepRunning_ = true;
        SetRedraw();
    }
}

void GUIDialogueManager::PerformTextStep() {
    const PackedBytes& text = actions_.Peek()->data;
    // Past the end a blank is used; QueueText never queues an empty text, so the index normally
    // stays in range.
    const char character = textPosition_ < text.size() ? static_cast<char>(text[textPosition_]) : ' ';
    // The action is done with its last character: out of the queue before
    // the character is performed, as a block is.
    if (++textPosition_ >= text.size()) {
        // character was copied above, because text refers into the block that is freed here.
        // Example: "Hi" reads 'H' (position 1), then 'i', and position 2 reaches the size, so the
        // block is popped and the position reset.
        std::unique_ptr<DataBlock> done(actions_.Pop());
        textPosition_ = 0;
    }
    keepRunning_ = true;
    PutCharacter(character);
    // Blanks make no tick sound.
    if (character != ' ') {
        if (SoundManager* sound = engine_.soundManager) sound->PlayEffectByName(kTickEffect);
    }
    PerformPace();
}

void GUIDialogueManager::Perform(const DataBlock& block) {
    // keepRunning_ is set first, so among this window's codes only pace and delay stop the loop.
    if (block.type >= 100) {
        keepRunning_ = true;
        PerformOwn(block);
        return;
    }
    // The common codes: sounds, pauses, the end flag, and code 10, which
    // loads the delay counter.
    PerformDataBlock(&block, &keepRunning_, &endFlag_, &delayCounter_, engine_.soundManager);
}

void GUIDialogueManager::PerformOwn(const DataBlock& block) {
    int32_t position = 0;
    const std::span<const uint8_t> data(block.data);
    switch (block.type) {
        case kPutCharacter:
            PutCharacter(static_cast<char>(ReadInt32BE(position, data)));
            break;
        case kPace:
            PerformPace();
            break;
        case kSetSpeed:
            speed_ = ReadFloat32(position, data);
            std::fprintf(stderr, "Speed set to %f\n", static_cast<double>(speed_));
            break;
        case kSetCursor: {
            const int32_t line = ReadInt32BE(position, data);
            SetCursor(line, ReadInt32BE(position, data));
            break;
        }
        case kNewLine:
            NextLine();
            break;
        case kDelay:
            // Tick counts this down by one per tick before it plays anything further.
            delayCounter_ = ReadInt32BE(position, data);
            keepRunning_ = false;
            break;
        case kMakeResponse: {
            const std::string text = ReadCString(position, data);
            SetLineResponse(cursorLine_, text, ReadInt32BE(position, data));
            break;
        }
        case kSetBackground:
        case kSetPortrait: {
            PortraitPath path;
            // The four C strings are read in the order QueuePortraitAction wrote them; a path that
            // finds nothing leaves the current picture in place.
            for (std::string& part : path.parts) part = ReadCString(position, data);
            PortraitHolder* found = FindPortrait(path);
            if (found == nullptr) break;
            if (block.type == kSetBackground) {
                SetBackground(found);
            } else {
                SetPortrait(found);
            }
            break;
        }
        default:
            break;
    }
}

void GUIDialogueManager::PerformPace() {
    // Any earlier delay is overwritten. Example at speed 1.0: each character adds 1.0, giving a
    // delay of 1, so characters appear every second tick; at 0.5 the delay alternates between 0
    // and 1, giving two characters every three ticks.
    delayCounter_ = 0;
    paceAccumulator_ += speed_;
    while (paceAccumulator_ >= 1.0f) {
        paceAccumulator_ -= 1.0f;
        ++delayCounter_;
    }
    keepRunning_ = false;
}

void GUIDialogueManager::PutCharacter(char character) {
    // A cursor placed beyond what a line holds starts the next line, so the
    // character is shown rather than silently lost.
    if (cursorSlot_ >= ChatBubble::kCapacity) NextLine();
    // A line out of range drops the character with a warning, but the cursor still advances.
    ChatBubble* line = lines_.GetAt(cursorLine_);
    if (line == nullptr) {
        std::fprintf(stderr, "GUIDialogueManager::PerformQueueAction:  Warning, %ix%i is out of range!\n", cursorLine_,
                     cursorSlot_);
    } else {
        line->SetCharacter(cursorSlot_, character);
    }
    AdvanceCursor();
}

// ---- immediate operations ----

void GUIDialogueManager::Clear() {
    // Lines are blanked, the queue emptied and the text position reset, so a half-typed text does
    // not resume on the next page.
    for (ChatBubble* line = lines_.First(); line != nullptr; line = lines_.GetNext()) line->Clear();
    SetCursor(0, 0);
    actions_.Clear();
    textPosition_ = 0;
    fastForward_ = false;
    // A delay or a part pace left from the last page would hold up the
    // first characters of the next one.
    delayCounter_ = 0;
    paceAccumulator_ = 0.0f;
    // This turns the tick sound back on after fast-forward muted it.
    SetTickSuppressed(false);
    SetRedraw();
}

void GUIDialogueManager::SetCursor(int32_t line, int32_t slot) {
    // Lines above the count and slots above 80 become 0 with a warning, and negative values are
    // raised to 0. Example: SetCursor(-3, 90) gives (0, 0).
    if (line > lines_.Count()) {
        std::fprintf(stderr, "GUIDialogueManager::SetCursor:  Warning, pLine should not exceed %i\n", lines_.Count());
        line = 0;
    }
    if (slot > 80) {
        std::fprintf(stderr, "GUIDialogueManager::SetCursor:  Warning, pSlot should not exceed 80\n");
        slot = 0;
    }
    cursorLine_ = std::max(line, 0);
    cursorSlot_ = std::max(slot, 0);
}

void GUIDialogueManager::AdvanceCursor() {
    ++cursorSlot_;
    // At or past the wrap width (a cursor set beyond it included), the next
    // character goes to the next line.
    if (cursorSlot_ >= slotsPerLine_) NextLine();
}

void GUIDialogueManager::NextLine() {
    ++cursorLine_;
    cursorSlot_ = 0;
    // Running past the line count wraps back to the top line.
    if (cursorLine_ > lines_.Count()) {
        std::fprintf(stderr, "Warning:  Script AddText overruns line limit.  Please revise!\n");
        cursorLine_ = 0;
    }
}

void GUIDialogueManager::SetLineText(int32_t index, std::string_view text) {
    if (ChatBubble* line = lines_.GetAt(index)) {
        line->SetText(text);
        SetRedraw();
    }
}

void GUIDialogueManager::SetLineResponse(int32_t index, std::string_view text, int32_t value) {
    if (ChatBubble* line = lines_.GetAt(index)) {
        line->SetResponse(text, value);
        SetRedraw();
    }
}

void GUIDialogueManager::AddLine(std::string_view text) {
    // Each name uses the count before the add, so names run "L0", "L1", ... in order.
    lines_.Add("L" + std::to_string(lines_.Count()), new ChatBubble(text));
}

void GUIDialogueManager::SetBackground(PortraitHolder* background) {
    background_ = background;
    SetRedraw();
}

void GUIDialogueManager::SetPortrait(PortraitHolder* portrait) {
    portrait_ = portrait;
    SetRedraw();
}

int32_t GUIDialogueManager::GetResponseId(int32_t index) const {
    const ChatBubble* line = lines_.GetAt(index);
    // An index with no line reads as kNoResponse, just like a plain line would.
    return line != nullptr ? line->GetResponseId() : kNoResponse;
}

PortraitHolder* GUIDialogueManager::FindPortrait(const PortraitPath& path) const {
    // A path with a part left out names no entry; the catalogue is not asked.
    const DataLibrary* library = engine_.dataLibrary;
    if (library == nullptr || !path.IsComplete()) return nullptr;
    return library->Get<PortraitHolder>(path.parts[0], path.parts[1], path.parts[2], path.parts[3]);
}

void GUIDialogueManager::SetTickSuppressed(bool suppressed) {
    if (SoundManager* sound = engine_.soundManager) sound->SetEffectSuppressed(kTickEffect, suppressed);
}

// ---- conversations ----

void GUIDialogueManager::OpenConversation(const std::string& script) {
    // While the script runs, GetLastChatResponse reports kConversationStart; afterwards it reports
    // kNoResponse.
    lastResponse_ = kConversationStart;
    if (LuaManager* lua = engine_.luaManager) lua->ExecuteScript(script, kDialogueScriptCode);
    lastResponse_ = kNoResponse;
}

std::optional<std::string> GUIDialogueManager::CharacterScript() {
    EntityManager* entities = engine_.entityManager;
    RootEntity* character = entities != nullptr ? entities->GetDialogueNPC() : nullptr;
    if (character == nullptr) {
        std::fprintf(stderr, "DialogueManager::SubUpdate:  Warning, Dialogue NPC wasn't set during response!\n");
        return std::nullopt;
    }
    // A missing reader counts as no script.
    std::optional<std::string> script = scriptReader_ != nullptr ? scriptReader_(character) : std::nullopt;
    if (!script) std::fprintf(stderr, "DialogueManager::SubUpdate:  Warning, Dialogue NPC has no dialogue path!\n");
    return script;
}

void GUIDialogueManager::ManualActivate() {
    if (std::optional<std::string> script = CharacterScript()) OpenConversation(*script);
}

bool GUIDialogueManager::RunCharacterScript() {
    std::optional<std::string> script = CharacterScript();
    if (!script) return false;
    // Unlike ManualActivate, this leaves lastResponse_ at the clicked response so that the script
    // can read the choice.
    if (LuaManager* lua = engine_.luaManager) lua->ExecuteScript(*script, kDialogueScriptCode);
    return true;
}

// ---- the mouse ----

bool GUIDialogueManager::OnPress(int x, int y) {
    // Only a press inside the window arms the release that follows.
    pressed_ = Contains(x, y);
    return pressed_;
}

bool GUIDialogueManager::OnRelease(int x, int y) {
    if (!pressed_) return false;
    // Every release ends the press, whatever it then does.
    pressed_ = false;
    // SaturatingSubtract keeps extreme coordinates from overflowing; rx and ry are relative to the
    // window's drawn origin.
    const int rx = SaturatingSubtract(x, drawX_);
    const int ry = SaturatingSubtract(y, drawY_);
    // The text-area bounds are inclusive on every side.
    if (rx < kTextLeft || rx > kTextRight || ry < kTextTop || ry > kTextBottom) return false;
    // While actions remain, a click fast-forwards the queue and mutes the tick sound; it never
    // picks a response then.
    if (actions_.GetCount() > 0) {
        fastForward_ = true;
        SetTickSuppressed(true);
        return false;
    }
    // This inverts Render's row placement; for example, with a line height of 16, ry = kTextTop +
    // 40 gives row 2.
    lastResponse_ = GetResponseId((ry - kTextTop) / lineHeight_);
    if (lastResponse_ == kCloseResponse) {
        Hide();
        return true;
    }
    if (lastResponse_ == kNoResponse) return false;
    // Taken even when no character is there to answer.
    RunCharacterScript();
    return true;
}

GUIDialogueManager* FindDialogueManager(const EngineGlobals& engine) {
    GUIManager* manager = CurrentGUIManager(engine);
    GUIBaseObject* object = manager != nullptr ? manager->FindObject("DialogueManager") : nullptr;
    // The type is checked first, so the static_cast only ever sees a real dialogue manager.
    if (object == nullptr || object->GetType() != GUIType::DialogueManager) return nullptr;
    return static_cast<GUIDialogueManager*>(object);
}
