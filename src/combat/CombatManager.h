#pragma once
// The battle itself. A transition into combat starts it: the battle screen
// is built (the overlay, the party's status panels, the message, command and
// target windows and the page buttons), the party and the enemies take their
// places, and the battle music plays. Then, round after round, every member
// standing gives an order through the command and target windows, the round
// is carried out in speed order with its report queued on the message
// window, and the window plays the report. A round that leaves one side
// standing ends in victory (experience shared out) or defeat (the fallen
// stand again at 1 HP); a key press after the closing report hands the
// screen back to the world map that was held.
//
// The combat manager is also the battle the combatants see (Battle.h), and
// it keeps the preload list, the next battle's enemies: combat's start-up
// step files it in the engine record as both, and it leaves the record when
// it goes.

#include "combat/Battle.h"
#include "combat/CombatPreloadList.h"
#include "core/script/ScriptRows.h"
#include "resources/TrueTypeFont.h"

#include <allegro5/allegro_font.h>

#include <cstdint>
#include <memory>
#include <vector>

class BitmapWrapper;
class EnemyManager;
class EnemyPrototype;
struct EngineGlobals;
class GUIBaseObject;
class GUIManager;
class GUICombatCommandWindow;
class GUICombatMessageWindow;
class GUICombatTargetWindow;
class PartyManager;

class CombatManager : public Battle {
public:
    static constexpr const char* kFontFile = "Data/Graphics/Fonts/FixedSys.ttf";
    static constexpr int kFontSize = 14;
    static constexpr const char* kBackgroundArchive = "Data/Backgrounds.sif";
    static constexpr const char* kBackgroundName = "Combat_ForestBackground";
    static constexpr const char* kMusic = "Normal Battle";
    static constexpr int32_t kMaxDisplays = 6;

    // The battle's outcome while none is known.
    static constexpr int32_t kUndecided = -1;
    static constexpr int32_t kDefeat = 0;
    static constexpr int32_t kVictory = 1;

    // Loads the status panels' font. The record it lives in holds the party,
    // the enemies, the GUI, the catalogue and the sound and image managers
    // it finds when a battle starts, and the transition it asks for at the
    // end.
    explicit CombatManager(EngineGlobals& engine);
    ~CombatManager() override;
    CombatManager(const CombatManager&) = delete;
    CombatManager& operator=(const CombatManager&) = delete;

    // ---- Battle ----
    Character* GetCombatant(int32_t index) override;
    Character* FindCombatantById(int32_t id) override;
    Character* GetRandomEnemy(int32_t command, int32_t argument) override;
    GUICMWActionQueue* GetMessageQueue() override;
    const ALLEGRO_FONT* GetFont() override { return font_.get(); }
    // Command page 0 of the member, and its number of pages.
    void ShowCommandsFor(Character& member) override;
    void SetResult(int32_t result) override { result_ = result; }

    // ---- the battle ----
    // The way into combat, when the transition enters it.
    void InitiateCombat();
    // One tick (after the GUI tick, which plays the report).
    void Update();
    // One frame onto the display's back buffer, flipped.
    void Draw();
    // One frame onto the target: the background, the figures from the back
    // of the field to the front, the GUI, the portrait of the member whose
    // orders are taken. Nothing once the battle is decided.
    void DrawInto(const BitmapWrapper& target);
    // Every combatant acts once, the fastest first; each queues its report.
    void ExecuteRound();

    // ---- orders, from the buttons ----
    void OrderCommand(int32_t command);
    // -1 (a collective entry): the member does nothing this round.
    void OrderTarget(int32_t index);
    void NextCommandPage();
    void PrevCommandPage();

    // ---- the next battle's enemies ----
    void AddPreloadEnemy(const EnemyPrototype* prototype) { preload_.AddPreloadEnemy(prototype); }
    void ClearPreloadList() { preload_.ClearPreloadList(); }
    CombatPreloadList& GetPreloadList() noexcept { return preload_; }

    // ---- state ----
    int32_t GetResult() const noexcept { return result_; }
    int32_t GetExperienceWon() const noexcept { return experienceWon_; }
    bool IsOrderComplete() const noexcept { return orderComplete_; }
    int32_t GetOrderedCommand() const noexcept { return orderedCommand_; }
    int32_t GetOrderedArgument() const noexcept { return orderedArgument_; }
    int32_t GetOrderedTarget() const noexcept { return orderedTarget_; }
    int32_t GetCommandPage() const noexcept { return commandPage_; }
    int32_t GetPageCount() const noexcept { return pageCount_; }
    GUICombatMessageWindow* GetMessageWindow() const noexcept { return messageWindow_; }
    GUICombatCommandWindow* GetCommandWindow() const noexcept { return commandWindow_; }
    GUICombatTargetWindow* GetTargetWindow() const noexcept { return targetWindow_; }
    const BitmapWrapper* GetBackground() const noexcept { return background_.get(); }

    // A combat window that is going away is no longer used.
    void ForgetWindow(const GUIBaseObject* window) noexcept;

private:
    void BuildBattleScreen(GUIManager& gui);
    void ShowOrderWindows();
    void ShowReportWindows();
    void ShowOverlay();

    void UpdateOrders();
    void EndReport();
    void QueueDefeat();
    void QueueVictory();
    void Leave();

    void ResetOrder() noexcept;
    void FillCommandPage();
    void LoadBackground();
    void StartMusic();
    BitmapWrapper* CombatImage(const char* name) const;

    EngineGlobals& engine_;
    int32_t result_ = kUndecided;
    int32_t experienceWon_ = 0;
    CombatPreloadList preload_;
    bool orderComplete_ = false;
    int32_t orderedCommand_ = 0;
    int32_t orderedArgument_ = 0;
    int32_t orderedTarget_ = -1;
    int32_t commandPage_ = 0;
    int32_t pageCount_ = 0;
    // The battle's end runs once; the transition takes over afterwards.
    bool left_ = true;
    PartyManager* party_ = nullptr;
    EnemyManager* enemies_ = nullptr;
    GUIManager* gui_ = nullptr;
    GUICombatCommandWindow* commandWindow_ = nullptr;
    GUICombatTargetWindow* targetWindow_ = nullptr;
    GUICombatMessageWindow* messageWindow_ = nullptr;
    std::unique_ptr<BitmapWrapper> backBuffer_;
    AllegroFontPtr font_;
    std::unique_ptr<BitmapWrapper> background_;
};

// The CombatManager_ functions, and DEBUG_ActivateCombat
// (CombatManagerBindings.cpp).
ScriptRows CombatManagerScriptRows();
ScriptRows DebugCombatScriptRows();
