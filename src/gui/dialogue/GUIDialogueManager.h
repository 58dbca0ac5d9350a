#pragma once
// The conversation window at the bottom of the screen: the chat pane, a
// portrait (over an optional background) on the left and ten text lines on
// the right.
//
// A character's dialogue script never writes text directly: it queues actions
// (put a character, pace, pause, offer a response, change the portrait) and
// the window plays the queue out one action after another on the GUI tick, so
// the text appears character by character with a ticking sound. A click on
// the text while actions are still queued shows the rest of the page at once;
// a click on a response line stores that response's value and runs the
// dialogue character's script again, which reads the choice back and queues
// the next page. A response of value -3 closes the window.
//
// There is one such window, made at start-up by the GUI manager and found by
// the name "DialogueManager". While it is shown the player's input is locked
// under "Dialogue".

#include "core/DataBlock.h"
#include "core/NamedList.h"
#include "core/script/ScriptRows.h"
#include "gui/widgets/GUIBaseObject.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class BitmapWrapper;
class RootEntity;
struct PortraitHolder;

// One text line of the dialogue window: a fixed 79-character line that the
// queue fills slot by slot, or a selectable response with its value.
class ChatBubble {
public:
    // Characters a line holds; longer texts are cut there.
    static constexpr int32_t kCapacity = 79;
    // The text that stands for a line of blanks.
    static constexpr std::string_view kBlankText = "~BLANK";

    explicit ChatBubble(std::string_view text);

    // "~BLANK" gives a line of blanks; any other text replaces the line (cut
    // to 79 characters). The line becomes visible and is no response.
    void SetText(std::string_view text);
    // Slots 0 to 78; any other index is ignored. A slot beyond the end of a
    // shorter text is reached through blanks.
    void SetCharacter(int32_t index, char character);
    void SetResponse(std::string_view text, int32_t value);
    // 79 blanks, visible, no response.
    void Clear();

    // The response value, or -1 when the line is no response.
    int32_t GetResponseId() const noexcept { return isResponse_ ? responseValue_ : -1; }
    bool IsVisible() const noexcept { return visible_; }
    bool IsResponse() const noexcept { return isResponse_; }
    // The line's text up to its terminator.
    std::string_view GetText() const noexcept;

    // Draws the line with its top left at (x, y). A response line shows the
    // bubble (when there is one) at (x, y) and its text `indent` further right.
    void Draw(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, int x, int y, int flags, const BitmapWrapper* bubble,
              int indent) const;

private:
    void FillBlanks() noexcept;

    bool visible_ = true;
    bool isResponse_ = false;
    int32_t responseValue_ = 0;
    // 79 characters and the terminator, which no write reaches.
    std::array<char, kCapacity + 1> text_{};
};

// Where a portrait or a background is filed in the catalogue: four parts of
// a path below "Root". A part that a script left out stays empty.
struct PortraitPath {
    std::array<std::string, 4> parts;
    // True when every part was given.
    bool IsComplete() const noexcept;
};

// Reads the conversation script of a character; nothing when the entity has
// none.
using DialogueScriptReader = std::optional<std::string> (*)(RootEntity* character);

class GUIDialogueManager : public GUIBaseObject {
public:
    // The action codes of this window's queue (below 100 the common codes).
    enum ActionCode : uint32_t {
        kPutCharacter = 100,
        kPace = 101,
        kSetSpeed = 102,
        kSetCursor = 103,
        kNewLine = 104,
        kDelay = 105,
        kMakeResponse = 106,
        // A whole text, played one character per step: the character, its
        // tick sound (none for a blank) and a pace, exactly as codes 100,
        // 21 and 101 for each character would, from one block.
        kPutText = 107,
        kSetBackground = 200,
        kSetPortrait = 201,
    };

    // Last-response values that dialogue scripts read.
    static constexpr int32_t kNoResponse = -1;
    static constexpr int32_t kConversationStart = -2;
    static constexpr int32_t kCloseResponse = -3;
    // The script code a dialogue script runs with.
    static constexpr int32_t kDialogueScriptCode = -100;

    // Where things are on the window's own surface.
    static constexpr int32_t kTextLeft = 225;
    static constexpr int32_t kTextRight = 676;
    static constexpr int32_t kTextTop = 13;
    static constexpr int32_t kTextBottom = 204;
    static constexpr int32_t kPortraitX = 11;
    static constexpr int32_t kPortraitY = 13;
    // The height the line count is worked out from.
    static constexpr int32_t kTextAreaHeight = 192;

    static constexpr float kDefaultSpeed = 0.5f;
    static constexpr const char* kTickEffect = "TextTick";
    static constexpr const char* kInputLock = "Dialogue";

    // Takes the pane, the dialogue font and the response bubble from the
    // resource catalogue and makes the ten empty lines.
    explicit GUIDialogueManager(EngineGlobals& engine);
    ~GUIDialogueManager() override;

    // Showing locks the player's input under "Dialogue", hiding lifts it.
    void Show() override;
    void Hide() override;
    // The tick plays the queue; presses and releases on the text area
    // fast-forward or choose a response.
    bool OnInput(int event, int x, int y) override;
    void Render() override;

    // ---- queueing (played out by the tick) ----
    // The most a text may hold: every line of the window filled. A longer
    // text is cut there (with a warning), as the window could show no more.
    int32_t GetMaxTextLength() const noexcept { return lines_.Count() * ChatBubble::kCapacity; }
    // Each character of the text, its tick sound (blanks have none) and a
    // pace step, queued as one action.
    void QueueText(std::string_view text);
    // The response's text is cut to what a line holds.
    void QueueResponse(std::string_view text, int32_t value);
    // Nothing for 0 ticks or fewer.
    void QueueDelay(int32_t ticks);
    void QueueSetCursor(int32_t line, int32_t slot);
    void QueueResetCursor();
    void QueueBreakLine();
    // A speed of 0 or less means the default speed. The pace carried over
    // from earlier characters is dropped at once.
    void QueueSetSpeed(float speed);
    void QueueSetBackground(const PortraitPath& path);
    void QueueSetPortrait(const PortraitPath& path);

    // ---- immediate ----
    // A fresh page: lines blank, cursor home, queue empty, no fast-forward,
    // no pace or delay left over, and the tick sound audible again.
    void Clear();
    void SetCursor(int32_t line, int32_t slot);
    void AdvanceCursor();
    void NextLine();
    // Act on the line at the index; nothing when there is none.
    void SetLineText(int32_t index, std::string_view text);
    void SetLineResponse(int32_t index, std::string_view text, int32_t value);
    void AddLine(std::string_view text);
    void SetSpeed(float speed) noexcept { speed_ = speed; }
    void SetLastResponse(int32_t value) noexcept { lastResponse_ = value; }
    int32_t GetLastChatResponse() const noexcept { return lastResponse_; }
    void SetBackground(PortraitHolder* background);
    void SetPortrait(PortraitHolder* portrait);
    // The response value of line N; -1 when there is no such line.
    int32_t GetResponseId(int32_t index) const;

    // The portrait or background filed at the path; null when a part is
    // missing or the entry there is no portrait.
    PortraitHolder* FindPortrait(const PortraitPath& path) const;

    // Starts a conversation: the script runs with code -100 while the last
    // response reads -2, and the last response is -1 afterwards.
    void OpenConversation(const std::string& script);
    // Starts the conversation of the entity manager's dialogue character;
    // without one (or without its script) a warning and nothing else.
    void ManualActivate();

    // How the window learns a character's conversation script.
    void SetDialogueScriptReader(DialogueScriptReader reader) noexcept { scriptReader_ = reader; }

    // ---- state, for the scripts and the tests ----
    const ChatBubble* GetLine(int32_t index) const { return lines_.GetAt(index); }
    int32_t GetLineCount() const noexcept { return lines_.Count(); }
    int32_t GetCursorLine() const noexcept { return cursorLine_; }
    int32_t GetCursorSlot() const noexcept { return cursorSlot_; }
    float GetSpeed() const noexcept { return speed_; }
    float GetPaceAccumulator() const noexcept { return paceAccumulator_; }
    int32_t GetDelayCounter() const noexcept { return delayCounter_; }
    bool IsFastForward() const noexcept { return fastForward_; }
    bool IsPressed() const noexcept { return pressed_; }
    bool GetEndFlag() const noexcept { return endFlag_; }
    PortraitHolder* GetPortrait() const noexcept { return portrait_; }
    PortraitHolder* GetBackground() const noexcept { return background_; }
    DataBlockQueue& GetActionQueue() noexcept { return actions_; }

private:
    // One GUI tick: wait out the delay, else perform actions until one
    // stops the tick (or all of them while fast-forwarding).
    void Tick();
    void Perform(const DataBlock& block);
    void PerformOwn(const DataBlock& block);
    // One character of the text action at the front of the queue; the
    // action leaves the queue with its last character.
    void PerformTextStep();
    void PerformPace();
    void PutCharacter(char character);
    bool OnPress(int x, int y);
    bool OnRelease(int x, int y);
    // Runs the dialogue character's script for a chosen response; false
    // (with a warning) when there is no character or no script.
    bool RunCharacterScript();
    std::optional<std::string> CharacterScript();

    // Appends one action of this window's own codes.
    void QueueAction(uint32_t code, PackedBytes data);
    void QueuePortraitAction(uint32_t code, const PortraitPath& path);
    void SetTickSuppressed(bool suppressed);

    const BitmapWrapper* chatPane_ = nullptr;
    PortraitHolder* background_ = nullptr;
    PortraitHolder* portrait_ = nullptr;
    const ALLEGRO_FONT* font_ = nullptr;
    ALLEGRO_COLOR textColour_;
    const BitmapWrapper* responseBubble_ = nullptr;
    NamedList<ChatBubble> lines_{4, true};
    int32_t lastResponse_ = kNoResponse;
    bool fastForward_ = false;
    DataBlockQueue actions_;
    // The next character of the text action at the front of the queue.
    size_t textPosition_ = 0;
    float defaultSpeed_ = kDefaultSpeed;
    float speed_ = kDefaultSpeed;
    float paceAccumulator_ = 0.0f;
    int32_t delayCounter_ = 0;
    bool keepRunning_ = false;
    bool endFlag_ = false;
    int32_t cursorLine_ = 0;
    int32_t cursorSlot_ = 0;
    int32_t slotsPerLine_ = 70;
    bool pressed_ = false;
    int32_t lineHeight_ = 18;
    bool fontWarned_ = false;
    DialogueScriptReader scriptReader_;
};

// The dialogue window of the record's GUI manager ("DialogueManager"), or null.
GUIDialogueManager* FindDialogueManager(const EngineGlobals& engine);

// The 14 DM_ functions and the 8 older names (DialogueBindings.cpp).
ScriptRows DialogueScriptRows();
