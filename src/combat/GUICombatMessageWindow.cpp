/*
 * Shows the combat narration and plays the round's report out of its action queue. On each tick
 * while busy, PlayQueue first honours any pending wait, key wait or animation wait. Then it
 * performs blocks until one of them stops the tick or the queue runs dry, which marks the report
 * finished. Text goes into a list of lines whose front is the newest, trimmed to the visible count
 * and drawn by Render with the newest line lowest. Animations started from the queue get the
 * window's animation counter, which a wait for animations watches until it reaches zero; the
 * destructor unhooks the window from the combat manager and from every combatant's sprite.
 */
#include "combat/GUICombatMessageWindow.h"

#include "combat/Battle.h"
#include "combat/Character.h"
#include "combat/CombatManager.h"
#include "combat/EnemyManager.h"
#include "combat/GUICombatWindows.h"
#include "combat/PartyManager.h"
#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "resources/SoundManager.h"

#include <cstdio>
#include <memory>

namespace {

const ALLEGRO_FONT* FindDialogueFont(const DataLibrary* library) {
    const ALLEGRO_FONT* font =
        library != nullptr ? library->Get<ALLEGRO_FONT>("Fonts", "General", "Dialogue", "DialogueFont") : nullptr;
    if (font == nullptr) std::fprintf(stderr, "Error:  Could not locate DialogueFont!!!\n");
    return font;
}

// A field sprite that still counts on a window that is going away forgets it.
void ForgetCounter(Character& combatant, const int32_t* counter) {
    FieldSprite& sprite = combatant.GetFieldSprite();
    if (sprite.GetSyncCounter() == counter) sprite.SetSyncCounter(nullptr);
}

}  // namespace

GUICombatMessageWindow::GUICombatMessageWindow(EngineGlobals& engine)
    : GUIBaseObject(engine),
      font_(FindDialogueFont(engine.dataLibrary)), textColour_(al_map_rgb(215, 171, 20)), lines_(1) {
    type = CombatGUIType::MessageWindow;
}

GUICombatMessageWindow::~GUICombatMessageWindow() {
    const CombatRecord& combat = engine_.combat;
    if (combat.combatManager != nullptr) combat.combatManager->ForgetWindow(this);
    if (const PartyManager* party = combat.partyManager) {
        // Each party member and enemy whose sprite still holds this window's counter drops it, so
        // none keeps writing to a counter that goes away with the window.
        for (int32_t i = 0; i < party->GetCount(); ++i) ForgetCounter(*party->GetAt(i), &animationCounter_);
    }
    if (const EnemyManager* enemies = combat.enemyManager) {
        for (const auto& enemy : enemies->GetEnemyList()) ForgetCounter(*enemy, &animationCounter_);
    }
}

// ---- the report ----

void GUICombatMessageWindow::Start() noexcept {
    // Only a busy window plays its queue on ticks; Reset turns that off again.
    busy_ = true;
    finished_ = false;
}

void GUICombatMessageWindow::Reset() {
    Clear();
    busy_ = false;
    finished_ = false;
}

void GUICombatMessageWindow::Clear() {
    lines_.clear();
    queue_.Clear();
    // The character delay falls back to its default. Actor and target are forgotten, so later
    // perform cues find no combatant until they are set again.
    characterDelay_ = defaultDelay_;
    waitCounter_ = 0;
    // A wait that a cleared report left behind would hold up the next one.
    waitingForKey_ = false;
    keyPressed_ = false;
    waitingForAnimations_ = false;
    actorId_.reset();
    targetId_.reset();
    // Leaves one empty line, as after construction.
    NewLine();
}

void GUICombatMessageWindow::AddChar(int32_t character) {
    // A zero byte would end the line wherever it is drawn; it adds nothing.
    if (character == 0) return;
    if (lines_.empty()) NewLine();
    lines_.front().push_back(static_cast<char>(character));
    // A line that reaches kCharactersPerLine characters is closed at once, so the next character
    // starts a fresh line.
    if (static_cast<int32_t>(lines_.front().size()) >= kCharactersPerLine) NewLine();
    SetRedraw();
}

void GUICombatMessageWindow::NewLine() {
    lines_.emplace_front();
    while (static_cast<int32_t>(lines_.size()) > kVisibleLines) lines_.pop_back();
    SetRedraw();
}

Character* GUICombatMessageWindow::Find(std::optional<int32_t> combatId) const {
    Battle* battle = engine_.combat.battle;
    // No id set (or one reset by Clear), or no battle, gives null.
    if (!combatId || battle == nullptr) return nullptr;
    return battle->FindCombatantById(*combatId);
}

void GUICombatMessageWindow::ActorPerform(int32_t value) {
    Character* actor = Find(actorId_);
    Character* target = Find(targetId_);
    // Both combatants must be found; otherwise the cue is dropped and the counter is left as it
    // is.
    if (actor != nullptr && target != nullptr) actor->PlayActionAnimation(value, target, &animationCounter_);
}

void GUICombatMessageWindow::TargetReact(int32_t value) {
    Character* actor = Find(actorId_);
    Character* target = Find(targetId_);
    if (actor != nullptr && target != nullptr) target->PlayHitAnimation(value, actor, &animationCounter_);
}

void GUICombatMessageWindow::LowerDisplayedHP(int32_t combatId, int32_t amount) {
    Character* combatant = Find(combatId);
    if (combatant == nullptr) {
        std::fprintf(stderr, "GUICMWActionQueue: Warning, Target ID %i not found\n", combatId);
        return;
    }
    int32_t& shown = combatant->GetStats()[Character::kDisplayedHP];
    // Worked in double so that shown minus amount cannot overflow int32 before ClampToInt brings
    // it back. A negative amount raises the shown HP.
    shown = ClampToInt(static_cast<double>(shown) - static_cast<double>(amount));
}

// ---- the tick ----

bool GUICombatMessageWindow::OnInput(int event, int /*x*/, int /*y*/) {
    switch (event) {
        case GUIEvent::Tick:
            SetRedraw();
            if (busy_) PlayQueue();
            break;
        case GUIEvent::MouseDown:
        case GUIEvent::KeyDown:
            if (waitingForKey_) keyPressed_ = true;
            break;
        case GUIEvent::MouseUp:
        case GUIEvent::KeyUp:
            // Only a release that follows a press ends the wait.
            if (waitingForKey_ && keyPressed_) {
                keyPressed_ = false;
                waitingForKey_ = false;
            }
            break;
        default: break;
    }
    return false;
}

void GUICombatMessageWindow::PlayQueue() {
    keepRunning_ = true;
    // A wait of n holds n ticks after the one that set it. With n = 2, the next tick makes it 1,
    // the one after makes it 0, and the third tick runs the queue again.
    if (waitCounter_ > 0) {
        --waitCounter_;
        keepRunning_ = false;
    }
    if (waitingForKey_) keepRunning_ = false;
    if (waitingForAnimations_) {
        // A counter driven below zero is set back to 0, and the queue carries on in this same
        // tick.
        if (animationCounter_ <= 0) {
            animationCounter_ = 0;
            waitingForAnimations_ = false;
        } else {
            keepRunning_ = false;
        }
    }
    // Every turn takes a block off the queue, so the loop ends with it.
    while (keepRunning_) {
        const std::unique_ptr<DataBlock> block(queue_.Pop());
        if (block == nullptr) {
            // Set once the queue is empty. The window stays busy, so later ticks keep looking for
            // new blocks.
            finished_ = true;
            return;
        }
        Perform(*block);
    }
}

void GUICombatMessageWindow::Perform(const DataBlock& block) {
    if (block.type < kCmwAddChar) {
        // Common codes go to the shared handler, which may itself set keepRunning_, the end flag
        // or the wait counter.
        PerformDataBlock(&block, &keepRunning_, &endFlag_, &waitCounter_, engine_.soundManager);
        return;
    }
    // Window codes let the tick run on unless one of the cases below stops it.
    keepRunning_ = true;
    int32_t position = 0;
    const auto next = [&] { return ReadInt32BE(position, block.data); };
    switch (block.type) {
        case kCmwAddChar: AddChar(next()); break;
        // Loads the wait from the character delay; PlayQueue counts it down from the next tick on.
        case kCmwCharDelayWait: waitCounter_ = characterDelay_; break;
        case kCmwSetCharDelay: characterDelay_ = next(); break;
        case kCmwNewLine: NewLine(); break;
        case kCmwWait:
            waitCounter_ = next();
            keepRunning_ = false;
            break;
        case kCmwLowerDisplayedHP: {
            // Read into its own variable first, because the order in which function arguments are
            // evaluated is unspecified and the combat id must be read before the amount.
            const int32_t combatId = next();
            LowerDisplayedHP(combatId, next());
            break;
        }
        case kCmwSetResult:
            if (Battle* battle = engine_.combat.battle) battle->SetResult(next());
            break;
        case kCmwWaitForKey:
            waitingForKey_ = true;
            keepRunning_ = false;
            break;
        case kCmwSetActor: SetActor(next()); break;
        case kCmwSetTarget: SetTarget(next()); break;
        case kCmwActorPerform: ActorPerform(next()); break;
        case kCmwTargetReact: TargetReact(next()); break;
        case kCmwWaitForAnimations:
            waitingForAnimations_ = true;
            keepRunning_ = false;
            break;
        default: break;  // a code the window does not know does nothing
    }
}

// ---- drawing ----

void GUICombatMessageWindow::Render() {
    surface_->Fill(0, 0, 0, 255);
    if (font_ != nullptr) {
        int32_t row = 0;
        for (const std::string& line : lines_) {
            if (row >= kVisibleLines) break;
            // Row r sits at (kVisibleLines - r) line heights, so the newest line is lowest and
            // older ones climb above it.
            al_draw_text(font_, textColour_, kTextX, static_cast<float>((kVisibleLines - row) * kLineHeight), 0,
                         line.c_str());
            ++row;
        }
    }
    // Children are drawn over the text, onto the same surface.
    DrawChildren(surface_.get());
}
