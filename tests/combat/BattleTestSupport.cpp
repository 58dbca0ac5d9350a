/*
 * Builds a battle that runs without a screen and gives tests the controls a player has. SetUp runs
 * on top of CombatTest's setup and adds the GUI world, a dialogue font and plain combat pictures.
 * It then moves the working folder into the demo data and creates the enemy manager, image cache
 * and combat manager, whose raw pointers go into the combat record. TearDown takes these down
 * again and restores the folder. Tick, Click and PressKey send GUI events and then updates.
 * CommandButton finds a button by the integer in its argument. PeekReport reads the message queue
 * without using it up.
 */
#include "combat/BattleTestSupport.h"

#include "core/PackedBuffer.h"
#include "gui/widgets/GUIButton.h"

#include <span>

namespace combattest {

// The order matters. CombatTest::SetUp must come first so that g() exists, and the GUI world must
// be built before its manager is stored in gm. Each heading is added before anything is registered
// under it.
void BattleTest::SetUp() {
    CombatTest::SetUp();
    guitest::PrepareAllegro();
    guitest::BuildGUIWorld(g());
    gm = g().guiManager;
    DataLibrary& library = *g().dataLibrary;
    library.AddHeading("Fonts", "General", "Dialogue");
    library.Register("Fonts", "General", "Dialogue", "DialogueFont",
                     AllegroFontPtr(al_load_ttf_font(guitest::kFontFile, 14, 0)));
    library.AddHeading("Images", "GUI", "Combat");
    // Three 107x33 button states and six 11x11 page-button states, all filled by FileCombatImage.
    for (const char* name : {"ButtonN", "ButtonL", "ButtonD"}) FileCombatImage(name, 107, 33);
    for (const char* name :
         {"PageButtonUpN", "PageButtonUpL", "PageButtonUpD", "PageButtonDnN", "PageButtonDnL", "PageButtonDnD"}) {
        FileCombatImage(name, 11, 11);
    }
    // The frame over the field: see-through, as the demo's is where the
    // field shows.
    std::unique_ptr<BitmapWrapper> frame = BitmapWrapper::Create(800, 600, nullptr);
    frame->ClearToTransparent();
    library.Register("Images", "GUI", "Combat", "Base", std::move(frame));
    // The leap scripts are the demo game's, named relative to its folder.
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(VANTREL_SOURCE_DIR "/data");

    // Filed as combat's start-up step files its own objects.
    CombatRecord& combat = g().combat;
    // The fixture's unique_ptrs own these objects and the record only points at them. battle and
    // combatManager both point at the same manager.
    enemies = std::make_unique<EnemyManager>(g());
    combat.enemyManager = enemies.get();
    cache = std::make_unique<EnemyImageCache>(g());
    combat.enemyImageCache = cache.get();
    manager = std::make_unique<CombatManager>(g());
    combat.combatManager = manager.get();
    combat.battle = manager.get();
    // Points into the manager's own list, so it stays valid only while manager is alive.
    g().battlePreload = &manager->GetPreloadList();
    InstallCombatButtons(g());
}

// Releases objects in reverse order of creation: the manager first, then the enemies (cleared,
// then freed), then the cache. The folder is restored with an error_code so that a failure cannot
// throw during teardown. CombatTest::TearDown runs last, after everything that used g() is gone.
void BattleTest::TearDown() {
    manager.reset();
    if (enemies != nullptr) enemies->Clear();
    enemies.reset();
    cache.reset();
    std::error_code ignored;
    std::filesystem::current_path(previousFolder_, ignored);
    CombatTest::TearDown();
}

// HP and MaxHP get the same value, the level range is always 1 to 3, and the death message is a
// "<Name>" template. The prototype stays in kinds, so the pointer given to the preload list lives
// as long as the fixture.
EnemyPrototype& BattleTest::Kind(const char* name, KindStats stats, bool preload) {
    auto kind = std::make_unique<EnemyPrototype>();
    kind->SetCombatName(name);
    Character::StatsBlock block{};
    block[Character::kLevel] = stats.level;
    block[Character::kHP] = block[Character::kMaxHP] = stats.hp;
    block[Character::kStrength] = stats.strength;
    block[Character::kToughness] = stats.toughness;
    block[Character::kSpeed] = stats.speed;
    kind->SetCombatStats(block);
    kind->SetLevelRange(1, 3);
    kind->SetExperienceForKill(stats.experience);
    kind->SetDeathMessage("<Name> falls apart.");
    kinds.push_back(std::move(kind));
    if (preload) manager->AddPreloadEnemy(kinds.back().get());
    return *kinds.back();
}

// Opaque fill (alpha 255) at the requested size, registered under the Combat heading that SetUp
// added.
void BattleTest::FileCombatImage(const char* name, int width, int height) {
    std::unique_ptr<BitmapWrapper> image = BitmapWrapper::Create(width, height, nullptr);
    image->Fill(120, 80, 160, 255);
    g().dataLibrary->Register("Images", "GUI", "Combat", name, std::move(image));
}

void BattleTest::Tick() {
    gm->HandleInput(GUIEvent::Tick);
    manager->Update();
}

// The condition is checked before every tick and once more after the last one, so at most `limit`
// ticks run. A condition that already holds costs no tick. With limit 2 the sequence is check,
// tick, check, tick, check.
bool BattleTest::TickUntil(const std::function<bool()>& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (condition()) return true;
        Tick();
    }
    return condition();
}

// True only when the message window exists, is not busy, and the command window is visible.
bool BattleTest::InOrderPhase() const {
    const GUICombatMessageWindow* window = manager->GetMessageWindow();
    return window != nullptr && !window->IsBusy() && manager->GetCommandWindow()->IsVisible();
}

// Also stops when the message window waits for a key, for example for a report the test wants to
// step through with PressKey.
bool BattleTest::PlayReport() {
    return TickUntil([&] { return InOrderPhase() || manager->GetMessageWindow()->IsWaitingForKey(); });
}

// IsFinished is tested after each GUI tick and before the update. The loop therefore returns
// without running the update that would act on the finished report. It gives up with false after
// 20000 ticks.
bool BattleTest::PlayUntilFinished(const std::function<void()>& beforeTick) {
    GUICombatMessageWindow& window = *manager->GetMessageWindow();
    for (int i = 0; i < 20000; ++i) {
        if (beforeTick) beforeTick();
        gm->HandleInput(GUIEvent::Tick);
        if (window.IsFinished()) return true;
        manager->Update();
    }
    return false;
}

// Adds up the X and Y of the object and of every parent to get screen coordinates, then adds half
// the size, rounded down by integer division. A 107-wide button at left 8 gives x = 8 + 53 = 61.
void MiddleOf(const GUIBaseObject& object, float& x, float& y) {
    int32_t left = 0;
    int32_t top = 0;
    for (const GUIBaseObject* o = &object; o != nullptr; o = o->GetParent()) {
        left += o->GetX();
        top += o->GetY();
    }
    x = static_cast<float>(left + object.GetWidth() / 2);
    y = static_cast<float>(top + object.GetHeight() / 2);
}

// ASSERT_NE ends this function on null, so no event is sent. MouseDown followed by MouseUp make
// one click at the position just set.
void BattleTest::Click(GUIBaseObject* object) {
    ASSERT_NE(object, nullptr);
    float x = 0.0f;
    float y = 0.0f;
    MiddleOf(*object, x, y);
    gm->SetMousePosition(x, y);
    gm->HandleInput(GUIEvent::MouseDown);
    gm->HandleInput(GUIEvent::MouseUp);
}

void BattleTest::PressKey() {
    gm->HandleInput(GUIEvent::KeyDown);
    gm->HandleInput(GUIEvent::KeyUp);
}

// Reads the first four bytes of the argument string as a big-endian integer, starting at position
// 0. For example, bytes 00 00 00 05 give 5. A button with no argument gives -99.
int32_t ButtonInteger(GUIButton& button) {
    const std::string* argument = button.GetArgument();
    if (argument == nullptr) return -99;
    int32_t position = 0;
    return ReadInt32BE(position, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(argument->data()),
                                                          argument->size()));
}

// A linear scan that returns the first button whose argument matches. Children that are not
// GUIButtons are skipped by the dynamic_cast.
GUIButton* BattleTest::CommandButton(int32_t command) const {
    GUIBaseObject::ChildList& buttons = manager->GetCommandWindow()->GetChildList();
    for (int32_t i = 0; i < buttons.Count(); ++i) {
        auto* button = dynamic_cast<GUIButton*>(buttons.GetAt(i));
        if (button != nullptr && ButtonInteger(*button) == command) return button;
    }
    return nullptr;
}

GUIButton* BattleTest::TargetButton(int32_t index) const {
    return dynamic_cast<GUIButton*>(manager->GetTargetWindow()->GetChildList().GetAt(index));
}

// Both clicks go through Click, so a missing command button ends this step without sending the
// target click.
void BattleTest::OrderAttack(int32_t targetButton) {
    Click(CommandButton(Character::kCommandAttack));
    Click(TargetButton(targetButton));
}

// Each pass orders the current member to attack target 0. The tick then moves on to the next
// member, and the loop stops once no order is wanted.
void BattleTest::OrderAllToAttack() {
    while (InOrderPhase()) {
        OrderAttack(0);
        Tick();
    }
}

// Pops every block, then pushes a copy into a local queue and the original back into the caller's
// queue in the same order. Both are pushed under the name "X". DecodeReport uses up only the copy.
std::vector<std::string> PeekReport(GUICMWActionQueue& queue) {
    GUICMWActionQueue copy;
    std::vector<DataBlock*> blocks;
    while (DataBlock* block = queue.Pop()) blocks.push_back(block);
    for (DataBlock* block : blocks) {
        copy.Push("X", new DataBlock(*block));
        queue.Push("X", block);
    }
    return DecodeReport(copy);
}

std::vector<std::string> BattleTest::PendingReport() { return PeekReport(manager->GetMessageWindow()->GetQueue()); }

// Keeps only the lines that start with "text " and drops those five characters.
std::vector<std::string> BattleTest::PendingTexts() {
    std::vector<std::string> texts;
    for (const std::string& line : PendingReport()) {
        if (line.rfind("text ", 0) == 0) texts.push_back(line.substr(5));
    }
    return texts;
}

}  // namespace combattest
