/*
 * Runs one battle from start to return. InitiateCombat takes the party, enemies and GUI from the
 * engine record, finds or builds the battle screen, spawns and numbers the combatants and starts
 * the music. Each Update tick either collects the current member's order, fed by the combat
 * buttons through OrderCommand and OrderTarget, runs the round once every member has chosen, or,
 * when the message window's report ends, lets EndReport start the next round or queue the outcome.
 * Once result_ stops being negative, Leave runs a single time and requests the world mode. The
 * window pointers are the GUI's objects; ForgetWindow drops one that is going away.
 */
#include "combat/CombatManager.h"

#include "combat/EnemyImageCache.h"
#include "combat/EnemyManager.h"
#include "combat/GUICombatMessageWindow.h"
#include "combat/GUICombatWindows.h"
#include "combat/PartyManager.h"
#include "combat/TurnEntry.h"
#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIImage.h"
#include "gui/widgets/GUIWindow.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "resources/DisplayManager.h"
#include "resources/DrawingState.h"
#include "resources/ExternalImageManager.h"
#include "resources/SoundManager.h"
#include "world/Transition.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// These names are how each battle finds its screen objects again, so a second battle reuses the
// first battle's windows instead of adding copies.
constexpr const char* kOverlayName = "CombatOverlay";
constexpr const char* kMessageWindowName = "CombatMessageWindow";
constexpr const char* kCommandWindowName = "CombatCommandWindow";
constexpr const char* kIncrementButtonName = "CombatIncrementPageButton";
constexpr const char* kDecrementButtonName = "CombatDecrementPageButton";
constexpr const char* kTargetWindowName = "CombatTargetWindow";
// The character displays are named by index, from "CombatCharDisplay0" up to kMaxDisplays - 1.
constexpr const char* kDisplayPrefix = "CombatCharDisplay";

// The report's pauses, in ticks.
constexpr int32_t kVictoryPause = 64;
constexpr int32_t kDefeatPause = 128;
// The music fades out over the way back to the world.
constexpr float kMusicFadeRate = 0.35f;

// Position and size as handed to SetDimensions.
struct Bounds {
    int32_t x, y, width, height;
};

// The overlay image at 470 is stretched to these same 800 by 600.
constexpr Bounds kOverlayBounds{0, 0, 800, 600};
constexpr Bounds kMessageBounds{0, 0, 800, 136};
constexpr Bounds kCommandBounds{654, 429, 109, 151};
constexpr Bounds kIncrementBounds{769, 556, 11, 11};
constexpr Bounds kDecrementBounds{769, 431, 11, 11};
constexpr Bounds kTargetBounds{500, 429, 16, 16};

// The displays stack down the left edge 65 apart but are 66 tall, so neighbours share one row;
// index 2 gives y = 147 + 130 = 277.
Bounds DisplayBounds(int32_t index) { return {0, 147 + 65 * index, 113, 66}; }

// The object of that name, reused; else a new one given its bounds, added
// under the name and brought to the front.
template <class T>
T* FindOrAdd(GUIManager& gui, const std::string& name, Bounds bounds) {
    // An object already under the name but of another type yields nullptr rather than a new
    // object, so every caller must cope with nullptr.
    if (GUIBaseObject* found = gui.FindObject(name)) return dynamic_cast<T*>(found);
    auto object = std::make_unique<T>(gui.GetEngine());
    object->SetDimensions(bounds.x, bounds.y, bounds.width, bounds.height);
    // Added to the top level without moving the list the scripts work on.
    GUIBaseObject* owner = gui.GetActiveOwner();
    GUIManager::ObjectList* list = gui.GetActiveList();
    gui.ResetActiveList();
    GUIBaseObject* added = gui.AddObject(name, std::move(object));
    gui.SetActiveOwner(owner);
    gui.SetActiveList(list);
    gui.BringToFront(nullptr, added);
    return static_cast<T*>(added);
}

// A null object is ignored, so lookups that found nothing can be passed straight in.
void SetShown(GUIBaseObject* object, bool shown) {
    if (object == nullptr) return;
    if (shown) {
        object->Show();
    } else {
        object->Hide();
    }
}

// The next turn's place: v from 0.90 to 1.09, drawn for each combatant in
// turn, and the combatant's displayed values catch up.
TurnEntry MakeTurnEntry(Character& combatant) {
    const float variance = 1.0f + static_cast<float>(GameRand() % 20 - 10) / 100.0f;
    combatant.SyncDisplayedValues();
    // The key is the negated scaled speed, so the ascending sort puts the fastest first: speed 50
    // with variance 1.05 gives -52.5, which goes before speed 50 with 0.95, which gives -47.5.
    return TurnEntry{-(static_cast<float>(combatant.GetStat(Character::kSpeed)) * variance), &combatant};
}

}  // namespace

CombatManager::CombatManager(EngineGlobals& engine)
    : engine_(engine), font_(LoadTrueTypeFont(kFontFile, kFontSize)) {}

// Each global is cleared only while it still points at this manager, so a record that has moved on
// to another object is left alone.
CombatManager::~CombatManager() {
    EngineGlobals& g = engine_;
    if (g.combat.battle == this) g.combat.battle = nullptr;
    if (g.combat.combatManager == this) g.combat.combatManager = nullptr;
    if (g.battlePreload == &preload_) g.battlePreload = nullptr;
}

// ---- the combatants ----

Character* CombatManager::GetCombatant(int32_t index) {
    // Party members come first, then enemies: with 3 members, index 3 is enemy 0. A negative index
    // or one past both lists gives nullptr.
    if (index < 0) return nullptr;
    const int32_t partyCount = party_ != nullptr ? party_->GetCount() : 0;
    if (index < partyCount) return party_->GetAt(index);
    return enemies_ != nullptr ? enemies_->GetEnemyAt(index - partyCount) : nullptr;
}

// A linear search of the party, then the enemies; an unknown id gives nullptr.
Character* CombatManager::FindCombatantById(int32_t id) {
    for (int32_t i = 0; party_ != nullptr && i < party_->GetCount(); ++i) {
        if (party_->GetAt(i)->GetCombatId() == id) return party_->GetAt(i);
    }
    if (enemies_ == nullptr) return nullptr;
    for (const auto& enemy : enemies_->GetEnemyList()) {
        if (enemy->GetCombatId() == id) return enemy.get();
    }
    return nullptr;
}

Character* CombatManager::GetRandomEnemy(int32_t command, int32_t argument) {
    return enemies_ != nullptr ? enemies_->GetRandomValidTarget(command, argument) : nullptr;
}

GUICMWActionQueue* CombatManager::GetMessageQueue() {
    return messageWindow_ != nullptr ? &messageWindow_->GetQueue() : nullptr;
}

// ---- the battle screen ----

BitmapWrapper* CombatManager::CombatImage(const char* name) const {
    // The image is looked up under Images/GUI/Combat; a missing library or entry gives nullptr,
    // which the button and overlay setup tolerate.
    const DataLibrary* library = engine_.dataLibrary;
    return library != nullptr ? library->Get<BitmapWrapper>("Images", "GUI", "Combat", name) : nullptr;
}

// Every object is found by name or created. The overlay image is added only when the overlay has
// no "OverlayImage" child and the "Base" image exists, so a repeated battle does not stack images.
void CombatManager::BuildBattleScreen(GUIManager& gui) {
    GUIWindow* overlay = FindOrAdd<GUIWindow>(gui, kOverlayName, kOverlayBounds);
    if (overlay != nullptr && overlay->FindChild("OverlayImage") == nullptr) {
        if (BitmapWrapper* base = CombatImage("Base")) {
            auto image = std::make_unique<GUIImage>(gui.GetEngine());
            image->SetImage(base);
            image->SetDimensions(0, 0, kOverlayBounds.width, kOverlayBounds.height);
            overlay->RegisterObject("OverlayImage", image.release());
        }
    }
    for (int32_t i = 0; i < kMaxDisplays; ++i) {
        SetShown(FindOrAdd<GUICombatCharDisplay>(gui, kDisplayPrefix + std::to_string(i), DisplayBounds(i)), true);
    }
    messageWindow_ = FindOrAdd<GUICombatMessageWindow>(gui, kMessageWindowName, kMessageBounds);
    commandWindow_ = FindOrAdd<GUICombatCommandWindow>(gui, kCommandWindowName, kCommandBounds);
    if (auto* increment = FindOrAdd<GUIButton>(gui, kIncrementButtonName, kIncrementBounds)) {
        // The increment button sits at the bottom of the command window and uses the "Dn" images;
        // the decrement button sits at its top and uses the "Up" images. Each reaches the manager
        // through its callback name.
        increment->SetFunctionData(kIncrementPageCallback);
        increment->SetImageBitmaps(CombatImage("PageButtonDnN"), CombatImage("PageButtonDnL"),
                                   CombatImage("PageButtonDnD"));
    }
    if (auto* decrement = FindOrAdd<GUIButton>(gui, kDecrementButtonName, kDecrementBounds)) {
        decrement->SetFunctionData(kDecrementPageCallback);
        decrement->SetImageBitmaps(CombatImage("PageButtonUpN"), CombatImage("PageButtonUpL"),
                                   CombatImage("PageButtonUpD"));
    }
    targetWindow_ = FindOrAdd<GUICombatTargetWindow>(gui, kTargetWindowName, kTargetBounds);
    // A window reused from the last battle starts without its old report.
    if (messageWindow_ != nullptr) messageWindow_->Reset();
}

// The overlay and the page buttons have no stored pointer, so they are found by name each time.
void CombatManager::ShowOverlay() {
    if (gui_ == nullptr) return;
    SetShown(gui_->FindObject(kOverlayName), true);
    SetShown(gui_->FindObject(kIncrementButtonName), true);
    SetShown(gui_->FindObject(kDecrementButtonName), true);
}

// Exactly one of the command and message windows is shown. The target window is hidden in both
// layouts and is only shown by OrderCommand.
void CombatManager::ShowOrderWindows() {
    ShowOverlay();
    SetShown(commandWindow_, true);
    SetShown(messageWindow_, false);
    SetShown(targetWindow_, false);
}

void CombatManager::ShowReportWindows() {
    ShowOverlay();
    SetShown(commandWindow_, false);
    SetShown(messageWindow_, true);
    SetShown(targetWindow_, false);
}

// The comparison uses base pointers; only the matching field is cleared.
void CombatManager::ForgetWindow(const GUIBaseObject* window) noexcept {
    if (window == nullptr) return;
    if (window == static_cast<const GUIBaseObject*>(messageWindow_)) messageWindow_ = nullptr;
    if (window == static_cast<const GUIBaseObject*>(commandWindow_)) commandWindow_ = nullptr;
    if (window == static_cast<const GUIBaseObject*>(targetWindow_)) targetWindow_ = nullptr;
}

// ---- starting a battle ----

void CombatManager::InitiateCombat() {
    EngineGlobals& g = engine_;
    // These are taken afresh for each battle, and left_ is reset so that this battle's Leave can
    // run.
    party_ = g.combat.partyManager;
    enemies_ = g.combat.enemyManager;
    gui_ = g.guiManager;
    left_ = false;
    if (gui_ != nullptr) {
        // Everything is hidden first; BuildBattleScreen then shows the displays and
        // ShowOrderWindows shows the battle's own windows.
        gui_->HideAllObjects();
        BuildBattleScreen(*gui_);
    }
    ShowOrderWindows();

    // One counter is handed to the party and then to the enemies, so both sides draw their ids
    // from the same sequence.
    int32_t nextId = 0;
    if (party_ != nullptr) {
        party_->SetupCombat();
        party_->AssignIds(nextId);
        party_->PlaceOnField(0);
    }
    if (enemies_ != nullptr) {
        enemies_->Clear();
        // The enemies come from the preload list, which is cleared of nothing here; the earlier
        // Clear drops any enemies left over from the last battle.
        enemies_->SpawnFromList(preload_.Get());
        enemies_->AssignCombatIds(nextId);
        if (g.combat.enemyImageCache != nullptr) enemies_->LoadGraphics(*g.combat.enemyImageCache);
        enemies_->PlaceEnemies(1);
    }

    // The battle covers the whole screen with its own frame.
    if (gui_ != nullptr) gui_->SetClearScreen(false);
    LoadBackground();
    ResetOrder();
    experienceWon_ = 0;
    result_ = kUndecided;
    StartMusic();

    // Nobody could give an order, and the round would never come: the
    // battle is lost before it begins.
    if (party_ == nullptr || party_->IsDefeated()) {
        std::fprintf(stderr, "CombatManager::InitiateCombat:  Warning, no party member can fight\n");
        // Start is needed so the defeat report plays at once; Update then sees a busy window and
        // never asks for orders.
        QueueDefeat();
        if (messageWindow_ != nullptr) messageWindow_->Start();
    }
}

// The background is reloaded for each battle. It stays empty when there is no image manager, the
// archive did not open or the name was not found, and the file is closed in every case after an
// open.
void CombatManager::LoadBackground() {
    background_.reset();
    ExternalImageManager* images = engine_.imageManager;
    if (images == nullptr) return;
    images->OpenFile(kBackgroundArchive);
    if (images->IsFileOpen()) background_ = images->GetBitmapFromActiveFile(kBackgroundName);
    images->CloseFile();
}

void CombatManager::StartMusic() {
    const EngineGlobals& g = engine_;
    // With no sound manager or with music turned off, the battle stays silent.
    if (g.soundManager == nullptr || g.noMusic) return;
    AudioEntry* music = g.soundManager->GetMusic(kMusic);
    g.soundManager->PlayStream(music);
    g.soundManager->SetVolume(music, 1.0f, true);
}

// A value of -1 means nothing has been chosen; orderComplete_ being false holds UpdateOrders until
// a choice arrives.
void CombatManager::ResetOrder() noexcept {
    orderedCommand_ = -1;
    orderedArgument_ = -1;
    orderedTarget_ = -1;
    orderComplete_ = false;
}

// ---- orders ----

void CombatManager::ShowCommandsFor(Character& member) {
    // Every member starts on page 0 of its commands.
    commandPage_ = 0;
    member.FillCommandWindow(commandWindow_, 0);
    pageCount_ = member.GetCommandPageCount();
}

void CombatManager::OrderCommand(int32_t command) {
    orderedCommand_ = command;
    // Any command other than attack completes the order at once, leaving the target at -1.
    if (command != Character::kCommandAttack) {
        orderComplete_ = true;
        return;
    }
    // For an attack the target list is built from the enemies with argument -1, and the order
    // stays open until OrderTarget.
    const int32_t targets = targetWindow_ != nullptr ? targetWindow_->BuildTargets(GUICombatTargetWindow::kEnemies,
                                                                                     Character::kCommandAttack, -1)
                                                     : 0;
    // With nobody to aim at, the choice stays open rather than showing an
    // empty list that nothing can close.
    if (targets == 0) {
        SetShown(targetWindow_, false);
        return;
    }
    SetShown(messageWindow_, false);
    SetShown(commandWindow_, false);
    SetShown(targetWindow_, true);
}

void CombatManager::OrderTarget(int32_t index) {
    // The index is stored as given and used by SetAction in the next UpdateOrders.
    orderedTarget_ = index;
    orderComplete_ = true;
}

void CombatManager::FillCommandPage() {
    if (party_ == nullptr) return;
    if (Character* member = party_->GetCurrentCharacter()) member->FillCommandWindow(commandWindow_, commandPage_);
}

void CombatManager::NextCommandPage() {
    // The page can reach pageCount_ itself: with pageCount_ 2 the pages go 0, 1, 2 and then stay
    // at 2.
    commandPage_ = std::min(commandPage_ + 1, pageCount_);
    FillCommandPage();
}

void CombatManager::PrevCommandPage() {
    // Paging back stops at 0.
    commandPage_ = std::max(commandPage_ - 1, 0);
    FillCommandPage();
}

// ---- one tick ----

void CombatManager::Update() {
    // Once the result is decided, every tick only calls Leave, and left_ makes that call act once.
    if (result_ >= 0) {
        Leave();
        return;
    }
    if (party_ != nullptr) party_->UpdateAll();
    if (enemies_ != nullptr) enemies_->UpdateAll();
    if (messageWindow_ == nullptr) return;
    // An idle window means orders are being taken. A busy window that has finished triggers
    // EndReport, and a busy unfinished one is left to play.
    if (!messageWindow_->IsBusy()) {
        UpdateOrders();
    } else if (messageWindow_->IsFinished()) {
        EndReport();
    }
}

void CombatManager::UpdateOrders() {
    Character* member = party_ != nullptr ? party_->GetCurrentCharacter() : nullptr;
    // A member who went from the party while choosing leaves nobody to wait
    // for: the round goes ahead.
    if (member != nullptr) {
        // The tick waits until OrderCommand or OrderTarget marks the order complete.
        if (!orderComplete_) return;
        member->SetAction(orderedCommand_, orderedArgument_, orderedTarget_);
        ResetOrder();
        // When NextTurn returns true another member still has to choose; when it returns false the
        // round runs.
        if (party_->NextTurn()) {
            ShowOrderWindows();
            return;
        }
    }
    // messageWindow_ is not null here because Update returned early without it.
    ExecuteRound();
    messageWindow_->Start();
    ShowReportWindows();
}

void CombatManager::EndReport() {
    // The window is emptied before anything new is queued.
    messageWindow_->Reset();
    if (party_ == nullptr || party_->IsDefeated()) {
        QueueDefeat();
    } else if (enemies_ != nullptr && !enemies_->AllDefeated()) {
        // Both sides stand: the next round's orders.
        party_->SetupCombat();
        ShowOrderWindows();
        return;
    } else {
        QueueVictory();
    }
    messageWindow_->Start();
}

void CombatManager::QueueDefeat() {
    // Fallen members are revived even after a defeat.
    if (party_ != nullptr) party_->ReviveFallen();
    ShowReportWindows();
    GUICMWActionQueue* queue = GetMessageQueue();
    if (queue == nullptr) return;
    queue->PushText("Your party was vanquished...");
    queue->Push(kCmwNewLine);
    queue->Push(kCmwWait, kDefeatPause);
    queue->PushText("Press any key");
    queue->Push(kCmwNewLine);
    queue->Push(kCmwWaitForKey);
    // The result step comes after the key wait, so it is only set once the player presses a key.
    queue->Push(kCmwSetResult, kDefeat);
}

void CombatManager::QueueVictory() {
    // This is only reached from EndReport's final branch, where party_ was checked to be non-null.
    party_->ReviveFallen();
    ShowReportWindows();
    GUICMWActionQueue* queue = GetMessageQueue();
    if (queue != nullptr) {
        queue->PushText("The enemy was defeated!");
        queue->Push(kCmwWait, kVictoryPause);
        queue->Push(kCmwNewLine);
    }
    // The experience is totalled from the enemies before the message that reports it is built.
    experienceWon_ = enemies_ != nullptr ? enemies_->TotalExperience() : 0;
    if (queue != nullptr) {
        queue->PushText(party_->MakeExperienceMessage(experienceWon_));
        queue->Push(kCmwWait, kVictoryPause);
        queue->Push(kCmwNewLine);
    }
    // The level-up reports are queued as the members gain.
    party_->DistributeExperience(experienceWon_);
    if (queue == nullptr) return;
    queue->Push(kCmwWait, kVictoryPause);
    queue->PushText("Press any key");
    queue->Push(kCmwNewLine);
    queue->Push(kCmwWaitForKey);
    queue->Push(kCmwSetResult, kVictory);
}

// ---- the round ----

void CombatManager::ExecuteRound() {
    // Turn state is reset and the enemies choose their actions before any entry is made.
    if (party_ != nullptr) party_->ResetTurn();
    if (enemies_ != nullptr) enemies_->ChooseActions();

    std::vector<TurnEntry> entries;
    int32_t count = 0;
    for (int32_t i = 0; party_ != nullptr && i < party_->GetCount(); ++i) {
        entries.push_back(MakeTurnEntry(*party_->GetAt(i)));
        ++count;
    }
    // count is the number of party entries already in the list.
    if (enemies_ != nullptr) enemies_->AddTurnEntries(count, entries);

    // Equal keys keep the order of the list (party first), so that a seed
    // always plays the same round.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TurnEntry& a, const TurnEntry& b) { return a.key < b.key; });
    // An entry without a combatant is skipped.
    for (const TurnEntry& entry : entries) {
        if (entry.combatant != nullptr) entry.combatant->PerformAction();
    }
}

// ---- the way back ----

void CombatManager::Leave() {
    if (left_) return;
    left_ = true;
    EngineGlobals& g = engine_;
    // The targetMode is set to the world mode alongside the request flag.
    g.transitionRequested = true;
    // The hold flag stays as the way in left it: the same map comes back.
    g.transitionRequest.targetMode = kModeWorld;
    // The last frame drawn into backBuffer_ becomes the pending image; if Draw never ran, that
    // wrapper is empty.
    if (g.displayManager != nullptr) g.displayManager->SetPendingImage(backBuffer_.get());

    if (gui_ != nullptr) {
        gui_->SetClearScreen(true);
        SetShown(gui_->FindObject(kDecrementButtonName), false);
        SetShown(gui_->FindObject(kIncrementButtonName), false);
        SetShown(gui_->FindObject(kOverlayName), false);
    }
    SetShown(messageWindow_, false);
    SetShown(commandWindow_, false);
    SetShown(targetWindow_, false);

    // The music fades from full volume at kMusicFadeRate.
    if (g.soundManager != nullptr) g.soundManager->FadeOut(g.soundManager->GetMusic(kMusic), 1.0f, kMusicFadeRate);

    // Enemy images, enemies and the background are freed; the party is kept for the world.
    if (EnemyImageCache* cache = g.combat.enemyImageCache) cache->Clear();
    experienceWon_ = 0;
    if (enemies_ != nullptr) enemies_->Clear();
    background_.reset();
}

// ---- drawing ----

void CombatManager::Draw() {
    EngineGlobals& g = engine_;
    // Nothing is drawn once the result is set or when there is no display.
    if (result_ >= 0 || !g.display) return;
    // The back-buffer wrapper is made on the first draw and kept for later frames and for Leave.
    if (!backBuffer_) backBuffer_ = BitmapWrapper::Wrap(al_get_backbuffer(g.display.get()), &g.openGLMode);
    DrawInto(*backBuffer_);
    FlipDisplay();
}

void CombatManager::DrawInto(const BitmapWrapper& target) {
    if (result_ >= 0) return;
    // The target is filled with red first, so red shows wherever the background is missing or does
    // not cover.
    target.Fill(255, 0, 0, 255);
    if (background_ != nullptr) background_->Draw(0, 0, 0);

    // From the back of the field to the front: a figure lower on the screen
    // stands in front of one higher up.
    std::vector<Character*> figures;
    for (int32_t i = 0; party_ != nullptr && i < party_->GetCount(); ++i) figures.push_back(party_->GetAt(i));
    if (enemies_ != nullptr) {
        for (const auto& enemy : enemies_->GetEnemyList()) figures.push_back(enemy.get());
    }
    // Sorting on the field sprite's integer y puts lower figures in front; the stable sort keeps
    // party before enemies when their y values are equal.
    std::stable_sort(figures.begin(), figures.end(), [](const Character* a, const Character* b) {
        return a->GetFieldSprite().GetIntY() < b->GetFieldSprite().GetIntY();
    });
    // Each figure composes itself on its own canvas and puts the target back.
    target.SetAsTarget();
    for (Character* figure : figures) figure->DrawFieldSprite();

    // The GUI is drawn over the figures, and the current member's portrait is drawn at 0, 0 over
    // everything.
    if (gui_ != nullptr) gui_->Draw(&target);
    if (party_ != nullptr) {
        if (const Character* member = party_->GetCurrentCharacter()) member->DrawPortrait(&target, 0, 0);
    }
}
