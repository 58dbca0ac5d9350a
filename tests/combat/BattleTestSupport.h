#pragma once
// A battle without a screen: the GUI on memory bitmaps, the combat manager
// with its enemy manager and image cache, the combat buttons' callbacks, a
// party and enemy kinds made in the test, and the leap scripts of the demo
// game. The battle is driven as a player drives it: by clicks on its
// buttons and key presses, one tick at a time (the GUI tick, then the
// battle's update).

#include "combat/CombatButtons.h"
#include "combat/CombatManager.h"
#include "combat/CombatTestSupport.h"
#include "combat/EnemyImageCache.h"
#include "combat/EnemyManager.h"
#include "combat/EnemyPrototype.h"
#include "combat/GUICombatMessageWindow.h"
#include "combat/GUICombatWindows.h"
#include "gui/GUITestSupport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace combattest {

// Stats of an enemy kind: level, HP, Strength, Toughness, Speed, and the
// experience it is worth.
struct KindStats {
    int32_t level = 1;
    int32_t hp = 30;
    int32_t strength = 5;
    int32_t toughness = 4;
    int32_t speed = 5;
    int32_t experience = 5;
};

class BattleTest : public CombatTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An enemy kind the test keeps; appended to the preload list when asked.
    EnemyPrototype& Kind(const char* name, KindStats stats, bool preload = true);
    // A 4-byte picture in the catalogue under Images/GUI/Combat.
    void FileCombatImage(const char* name, int width, int height);

    // One tick of the combat mode: the GUI tick, then the battle's update.
    void Tick();
    // Ticks until the condition holds; false after `limit` ticks.
    bool TickUntil(const std::function<bool()>& condition, int limit = 20000);
    bool InOrderPhase() const;
    // Ticks until an order is wanted again (or the battle is decided).
    bool PlayReport();
    // Plays the report to its end: GUI ticks, each followed by the battle's
    // update, until the message window has finished; the update that acts
    // on the finished report is left to the caller. `beforeTick` runs before
    // each GUI tick.
    bool PlayUntilFinished(const std::function<void()>& beforeTick = {});

    // A press and release of the left button on the middle of the object.
    void Click(GUIBaseObject* object);
    void PressKey();
    // The command window's button for the command; null when it has none.
    GUIButton* CommandButton(int32_t command) const;
    // The target window's button at that place.
    GUIButton* TargetButton(int32_t index) const;
    // Attack, then the target button at that place.
    void OrderAttack(int32_t targetButton);
    // Every member standing attacks the first target in the list.
    void OrderAllToAttack();

    // The report waiting in the message window's queue, left in place.
    std::vector<std::string> PendingReport();
    // Only its texts.
    std::vector<std::string> PendingTexts();

    std::unique_ptr<EnemyManager> enemies;
    std::unique_ptr<EnemyImageCache> cache;
    std::unique_ptr<CombatManager> manager;
    std::vector<std::unique_ptr<EnemyPrototype>> kinds;
    GUIManager* gm = nullptr;

private:
    std::filesystem::path previousFolder_;
};

// Each block of the queue as DecodeReport reads it, the queue unchanged.
std::vector<std::string> PeekReport(GUICMWActionQueue& queue);
// The absolute position of an object's middle.
void MiddleOf(const GUIBaseObject& object, float& x, float& y);
// The integer a button's argument holds (-99 without one).
int32_t ButtonInteger(GUIButton& button);

}  // namespace combattest
