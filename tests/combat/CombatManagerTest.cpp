// The battle, driven as a player drives it: the battle screen, the orders
// taken through the command and target windows, the round in speed order,
// its report paced by the animations, victory and defeat with their closing
// reports, the pages of the command window, the preload list, and the way
// back to the world map that was held.

#include "combat/BattleTestSupport.h"
#include "app/ModeHandlers.h"
#include "core/GameRandom.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIImage.h"
#include "gui/widgets/GUIWindow.h"
#include "world/Transition.h"
#include "world/characters/NPCWorldEnemy.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/maps/MapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using combattest::BattleTest;
using combattest::KindStats;
using combattest::SeededDraw;
using Texts = std::vector<std::string>;

class CombatManagerTest : public BattleTest {
protected:
    // The four members of the demo's party.
    void AddParty() {
        for (const char* name : {"Marzipel", "Kestivan", "Wenmira", "Ismeth"}) Add(name);
    }
    // Enemies that hit for a point and can hardly be hurt: nobody falls in
    // the first rounds.
    void AddSturdyEnemies(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Kind("Rock", {1, 5000, 1, 90, 5 + i, 1});
    }
    std::vector<Character*> Members() {
        std::vector<Character*> members;
        for (int32_t i = 0; i < party->GetCount(); ++i) members.push_back(party->GetAt(i));
        return members;
    }
    // The names of the attackers in the order the report announces them.
    static Texts Attackers(const Texts& texts) {
        Texts names;
        for (const std::string& text : texts) {
            const size_t at = text.find(" Attacks");
            if (at != std::string::npos) names.push_back(text.substr(0, at));
        }
        return names;
    }
};

// ---- the battle screen ----

TEST_F(CombatManagerTest, TheBattleScreenStandsInItsPlacesInTheOrderLayout) {
    AddParty();
    AddSturdyEnemies(3);
    gm->ResetActiveList();
    GUIBaseObject* world = gm->AddObject("EnvironmentWindow", std::make_unique<GUIWindow>(g()));
    GUIBaseObject* menu = gm->AddObject("SomeMenu", std::make_unique<GUIWindow>(g()));
    world->SetDimensions(0, 0, 800, 600);
    menu->SetDimensions(0, 0, 10, 10);
    manager->InitiateCombat();

    struct Place {
        const char* name;
        GUIRect rect;
        bool visible;
    };
    const Place places[] = {
        {"CombatOverlay", {0, 0, 800, 600}, true},
        {"CombatCharDisplay0", {0, 147, 113, 213}, true},
        {"CombatCharDisplay5", {0, 472, 113, 538}, true},
        {"CombatMessageWindow", {0, 0, 800, 136}, false},
        {"CombatCommandWindow", {654, 429, 763, 580}, true},
        {"CombatIncrementPageButton", {769, 556, 780, 567}, true},
        {"CombatDecrementPageButton", {769, 431, 780, 442}, true},
        {"CombatTargetWindow", {500, 429, 516, 445}, false},
    };
    for (const Place& place : places) {
        GUIBaseObject* object = gm->FindObject(place.name);
        ASSERT_NE(object, nullptr) << place.name;
        const GUIRect& r = object->GetRect();
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int32_t>{place.rect.left, place.rect.top, place.rect.right, place.rect.bottom}))
            << place.name;
        EXPECT_EQ(object->IsVisible(), place.visible) << place.name;
    }
    EXPECT_FALSE(menu->IsVisible()) << "everything else is hidden";
    EXPECT_TRUE(world->IsVisible()) << "but the world window";

    // Built front to back in the order overlay, panels, message, command,
    // page buttons, target window: the target window in front.
    GUIManager::ObjectList& top = gm->GetTopLevelList();
    EXPECT_EQ(top.GetAt(0), gm->FindObject("CombatTargetWindow"));
    EXPECT_EQ(top.GetAt(1), gm->FindObject("CombatDecrementPageButton"));
    EXPECT_EQ(top.GetAt(4), gm->FindObject("CombatMessageWindow"));
    EXPECT_EQ(top.GetAt(11), gm->FindObject("CombatOverlay"));
    auto* image = dynamic_cast<GUIImage*>(gm->FindObject("OverlayImage"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImage(), g().dataLibrary->Peek<BitmapWrapper>("Images", "GUI", "Combat", "Base"));
    EXPECT_EQ(image->GetWidth(), 800);

    // The members' panels are bound; the leader's commands are shown.
    EXPECT_EQ(party->GetAt(0)->GetCharDisplay(), dynamic_cast<CharDisplayPanel*>(gm->FindObject("CombatCharDisplay0")));
    EXPECT_EQ(party->GetCurrentCharacter(), party->GetAt(0));
    EXPECT_NE(CommandButton(Character::kCommandAttack), nullptr);

    // A second battle reuses every window.
    GUIBaseObject* message = gm->FindObject("CombatMessageWindow");
    const int32_t count = top.Count();
    manager->InitiateCombat();
    EXPECT_EQ(top.Count(), count);
    EXPECT_EQ(gm->FindObject("CombatMessageWindow"), message);
}

TEST_F(CombatManagerTest, CombatantsAreNumberedPartyFirstAndPlacedOnTheirSides) {
    AddParty();
    AddSturdyEnemies(3);
    manager->InitiateCombat();
    for (int32_t i = 0; i < 7; ++i) {
        Character* combatant = manager->GetCombatant(i);
        ASSERT_NE(combatant, nullptr) << i;
        EXPECT_EQ(combatant->GetCombatId(), i);
        EXPECT_EQ(manager->FindCombatantById(i), combatant);
    }
    EXPECT_EQ(manager->GetCombatant(7), nullptr);
    EXPECT_EQ(manager->GetCombatant(-1), nullptr);
    EXPECT_EQ(manager->FindCombatantById(7), nullptr);
    EXPECT_EQ(manager->GetCombatant(4)->GetName(), "Rock A");
    EXPECT_EQ(party->GetAt(1)->GetScreenX(), 550) << "the party on the right";
    EXPECT_EQ(manager->GetCombatant(6)->GetScreenX(), 200) << "the enemies on the left";
    EXPECT_EQ(manager->GetCombatant(6)->GetScreenY(), 450);
}

// ---- orders and the round ----

TEST_F(CombatManagerTest, TheAttackCommandOpensTheTargetsAndATargetCompletesTheOrder) {
    AddParty();
    AddSturdyEnemies(3);
    manager->InitiateCombat();
    Click(CommandButton(Character::kCommandAttack));
    EXPECT_EQ(manager->GetOrderedCommand(), 1);
    EXPECT_FALSE(manager->IsOrderComplete());
    EXPECT_FALSE(manager->GetCommandWindow()->IsVisible());
    ASSERT_TRUE(manager->GetTargetWindow()->IsVisible());
    EXPECT_EQ(manager->GetTargetWindow()->GetHeight(), 16 + 3 * 29);

    Click(TargetButton(2));
    EXPECT_TRUE(manager->IsOrderComplete());
    EXPECT_EQ(manager->GetOrderedTarget(), 6) << "the third enemy's combat id";
    Tick();
    EXPECT_EQ(party->GetAt(0)->GetCommand(), 1);
    EXPECT_EQ(party->GetAt(0)->GetTargetIndex(), 6);
    EXPECT_EQ(party->GetCurrentCharacter(), party->GetAt(1)) << "the next member's turn";
    EXPECT_TRUE(InOrderPhase());
    EXPECT_FALSE(manager->GetTargetWindow()->IsVisible());
    EXPECT_EQ(manager->GetOrderedCommand(), -1) << "the order fields are reset";

    // Any other command completes the order at once.
    Click(CommandButton(2));
    EXPECT_TRUE(manager->IsOrderComplete());
    EXPECT_EQ(manager->GetOrderedTarget(), -1);
}

// A battle can come without enemies (no kind fits the level): an empty list
// of targets would leave nothing to click, so the choice stays open.
TEST_F(CombatManagerTest, AnAttackWithNobodyToAimAtLeavesTheChoiceOpen) {
    AddParty();
    {
        testsupport::OutputCapture quiet;  // the enemy manager's line
        manager->InitiateCombat();
    }
    ASSERT_EQ(enemies->GetCount(), 0);
    Click(CommandButton(Character::kCommandAttack));
    EXPECT_FALSE(manager->IsOrderComplete());
    EXPECT_TRUE(manager->GetCommandWindow()->IsVisible());
    EXPECT_FALSE(manager->GetTargetWindow()->IsVisible());
    while (InOrderPhase()) {
        Click(CommandButton(2));  // Defend
        Tick();
    }
    ASSERT_TRUE(PlayReport());
    EXPECT_TRUE(manager->GetMessageWindow()->IsWaitingForKey()) << "nobody stands against the party: a victory";
}

TEST_F(CombatManagerTest, TheRoundRunsInSpeedOrderAndEveryReportIsQueuedBeforeItPlays) {
    AddParty();
    AddSturdyEnemies(3);
    manager->InitiateCombat();
    for (int i = 0; i < 3; ++i) {
        OrderAttack(0);
        Tick();
    }
    OrderAttack(0);
    constexpr uint32_t kSeed = 4242;
    GameSrand(kSeed);
    Tick();  // the last order taken, the round runs
    ASSERT_TRUE(manager->GetMessageWindow()->IsBusy());
    EXPECT_EQ(party->GetCurrentCharacter(), nullptr);
    EXPECT_TRUE(manager->GetMessageWindow()->IsVisible()) << "the report layout";
    EXPECT_FALSE(manager->GetCommandWindow()->IsVisible());

    // The enemies choose their targets first (one number each), then every
    // combatant, party first, draws its speed factor.
    std::vector<std::pair<float, std::string>> keys;
    for (int32_t i = 0; i < 7; ++i) {
        const float variance = 1.0f + static_cast<float>(SeededDraw(kSeed, 3 + i) % 20 - 10) / 100.0f;
        const Character* combatant = manager->GetCombatant(i);
        keys.emplace_back(-(static_cast<float>(combatant->GetStat(Character::kSpeed)) * variance),
                          combatant->GetName());
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Texts expected;
    for (const auto& key : keys) expected.push_back(key.second);

    const Texts texts = PendingTexts();
    EXPECT_EQ(Attackers(texts), expected);
    // Each announcement is followed by the damage it did.
    for (size_t i = 0; i + 1 < texts.size(); i += 2) {
        EXPECT_NE(texts[i].find(" Attacks"), std::string::npos) << texts[i];
        EXPECT_NE(texts[i + 1].find(" points of damage to "), std::string::npos) << texts[i + 1];
    }
    EXPECT_EQ(texts.size(), 14u);
    EXPECT_EQ(manager->GetMessageWindow()->GetLines().front(), "") << "nothing shows before the window plays";
}

// The GUI tick plays a cue and stops at the wait for the animations; the
// battle's update then steps the sprites, which count themselves in. So the
// wait is never over while a sprite still has steps to take.
TEST_F(CombatManagerTest, TheReportWaitsForEveryAnimationItStarted) {
    AddParty();
    AddSturdyEnemies(3);
    manager->InitiateCombat();
    OrderAllToAttack();
    GUICombatMessageWindow& window = *manager->GetMessageWindow();
    ASSERT_TRUE(window.IsBusy());
    int waits = 0;
    int ticks = 0;
    ASSERT_TRUE(PlayUntilFinished([&] {
        ++ticks;
        if (!window.IsWaitingForAnimations() || *window.GetAnimationCounter() > 0) return;
        ++waits;
        for (int32_t i = 0; i < 7; ++i) {
            EXPECT_EQ(manager->GetCombatant(i)->GetFieldSprite().GetInstructions().GetCount(), 0)
                << manager->GetCombatant(i)->GetName() << " is still moving at wait " << waits;
        }
    }));
    EXPECT_EQ(waits, 7 * 3) << "three waits for each of the seven attacks";
    // Each attack is at least two leaps of 25 steps and the blow.
    EXPECT_GT(ticks, 7 * 50);
    EXPECT_EQ(*window.GetAnimationCounter(), 0);
    manager->Update();
    EXPECT_TRUE(InOrderPhase()) << "both sides stand: the next round's orders";
    for (Character* member : Members()) {
        EXPECT_EQ(member->GetStat(Character::kDisplayedHP), member->GetStat(Character::kHP)) << member->GetName();
    }
}

TEST_F(CombatManagerTest, EqualSpeedsActInTheOrderOfTheList) {
    for (const char* name : {"Corrabel", "Kestivan", "Wenmira", "Marzipel", "Ismeth", "Solvane"}) Add(name);
    for (int i = 0; i < 16; ++i) Kind("Stone", {1, 5000, 1, 90, 0, 1});
    for (Character* member : Members()) member->GetStats()[Character::kSpeed] = 0;
    manager->InitiateCombat();
    OrderAllToAttack();
    Texts expected;
    for (int32_t i = 0; i < 22; ++i) expected.push_back(manager->GetCombatant(i)->GetName());
    EXPECT_EQ(Attackers(PendingTexts()), expected) << "a tie keeps the party first and every side in its order";
}

TEST_F(CombatManagerTest, AFrameShowsTheFieldTheWindowsAndThePortraitOfTheMemberChoosing) {
    AddParty();
    AddSturdyEnemies(1);
    std::unique_ptr<BitmapWrapper> portrait = BitmapWrapper::Create(200, 136, nullptr);
    portrait->Fill(0, 200, 0, 255);
    party->GetAt(0)->SetUIPortrait(portrait.get());
    manager->InitiateCombat();
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    manager->DrawInto(*target);
    const auto rgb = [&](int x, int y) {
        const testsupport::Rgba p = testsupport::PixelOf(*target, x, y);
        return std::vector<int>{p.r, p.g, p.b};
    };
    EXPECT_EQ(rgb(400, 300), (std::vector<int>{255, 0, 0})) << "no background: the red clear shows";
    EXPECT_EQ(rgb(100, 60), (std::vector<int>{0, 200, 0})) << "the portrait of the member choosing";
    EXPECT_EQ(rgb(700, 440), (std::vector<int>{120, 80, 160})) << "the command window's first button";

    OrderAllToAttack();
    manager->DrawInto(*target);
    EXPECT_EQ(rgb(100, 60), (std::vector<int>{0, 0, 0})) << "the report: the message window, no portrait";
    party->GetAt(0)->SetUIPortrait(nullptr);
}

// ---- the end of a battle ----

TEST_F(CombatManagerTest, AVictorySharesTheExperienceReportsTheLevelUpsAndWaitsForAKey) {
    AddParty();
    Character& wenmira = *party->GetAt(2);
    wenmira.GetStats()[Character::kHP] = 0;  // she lies on the ground
    const int32_t maxHPBefore = wenmira.GetStat(Character::kMaxHP);
    Kind("Wisp", {1, 1, 1, 0, 1, 200});
    Kind("Wisp", {1, 1, 1, 0, 1, 200});
    manager->InitiateCombat();
    OrderAttack(0);
    Tick();
    OrderAttack(1);
    Tick();
    OrderAttack(0);  // a wisp that falls first is replaced by the other
    Tick();
    ASSERT_TRUE(manager->GetMessageWindow()->IsBusy());
    ASSERT_TRUE(PlayUntilFinished());
    manager->Update();  // the report is over: the closing report is queued
    EXPECT_EQ(wenmira.GetStat(Character::kHP), 1 + wenmira.GetStat(Character::kMaxHP) - maxHPBefore)
        << "the fallen stand again at 1 HP, and then grow with their level";
    EXPECT_EQ(manager->GetExperienceWon(), 400);

    const Texts texts = PendingTexts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "The enemy was defeated!");
    EXPECT_EQ(texts[1], "Marzipel Pie and her friends got 400 experience!");
    EXPECT_EQ(texts.back(), "Press any key");
    Texts levelUps;
    for (const std::string& text : texts) {
        if (text.find(" is now level ") != std::string::npos) levelUps.push_back(text.substr(0, text.find(" is")));
    }
    EXPECT_EQ(levelUps.front(), "Marzipel Pie");
    EXPECT_NE(std::find(levelUps.begin(), levelUps.end(), "Wenmira"), levelUps.end())
        << "a member at 1 HP gains as well";
    const Texts report = PendingReport();
    EXPECT_EQ(Texts(report.end() - 3, report.end()), (Texts{"103", "107", "106 1"}));
    for (Character* member : Members()) {
        EXPECT_EQ(member->GetExperience().current, 100) << member->GetName();
        EXPECT_GT(member->GetStat(Character::kLevel), 1) << member->GetName();
    }

    // The closing report waits for a full press and release.
    ASSERT_TRUE(TickUntil([&] { return manager->GetMessageWindow()->IsWaitingForKey(); }));
    for (int i = 0; i < 200; ++i) Tick();
    EXPECT_EQ(manager->GetResult(), -1);
    g().transitionRequested = false;
    gm->HandleInput(GUIEvent::KeyDown);
    Tick();
    EXPECT_EQ(manager->GetResult(), -1) << "a key held down is not yet a press";
    gm->HandleInput(GUIEvent::KeyUp);
    Tick();  // the GUI tick sets the result, the update asks for the world
    EXPECT_EQ(manager->GetResult(), 1);
    EXPECT_TRUE(g().transitionRequested);
    EXPECT_EQ(g().transitionRequest.targetMode, kModeWorld);
}

TEST_F(CombatManagerTest, ADefeatRevivesTheFallenAndEndsTheBattleLost) {
    AddParty();
    for (Character* member : Members()) member->GetStats()[Character::kHP] = 1;
    Kind("Giant", {9, 5000, 400, 90, 50, 1});
    manager->InitiateCombat();
    // The giant fells one member a round; the party cannot hurt it.
    for (int round = 0; round < 8 && InOrderPhase(); ++round) {
        OrderAllToAttack();
        ASSERT_TRUE(PlayUntilFinished());
        manager->Update();
    }
    ASSERT_FALSE(InOrderPhase());
    for (Character* member : Members()) EXPECT_EQ(member->GetStat(Character::kHP), 1) << member->GetName();
    EXPECT_EQ(PendingReport(), (Texts{"text Your party was vanquished...", "103", "104 128", "text Press any key", "103",
                                      "107", "106 0"}));
    ASSERT_TRUE(TickUntil([&] { return manager->GetMessageWindow()->IsWaitingForKey(); }));
    PressKey();
    Tick();
    EXPECT_EQ(manager->GetResult(), 0);
    EXPECT_TRUE(g().transitionRequested);
}

// Without anybody standing no order could ever be given, and the battle
// would never end.
TEST_F(CombatManagerTest, APartyWithNobodyStandingLosesAtOnce) {
    AddParty();
    for (Character* member : Members()) member->GetStats()[Character::kHP] = 0;
    Kind("Rock", {});
    testsupport::OutputCapture capture;
    manager->InitiateCombat();
    EXPECT_EQ(capture.Stderr(), "CombatManager::InitiateCombat:  Warning, no party member can fight\n");
    EXPECT_TRUE(manager->GetMessageWindow()->IsBusy());
    EXPECT_FALSE(manager->GetCommandWindow()->IsVisible());
    EXPECT_EQ(PendingTexts(), (Texts{"Your party was vanquished...", "Press any key"}));
    for (Character* member : Members()) EXPECT_EQ(member->GetStat(Character::kHP), 1);
    ASSERT_TRUE(TickUntil([&] { return manager->GetMessageWindow()->IsWaitingForKey(); }));
    PressKey();
    Tick();
    EXPECT_EQ(manager->GetResult(), 0);

    // An empty party fares the same.
    party->ClearParty();
    testsupport::OutputCapture again;
    manager->InitiateCombat();
    EXPECT_EQ(again.Stderr(), "CombatManager::InitiateCombat:  Warning, no party member can fight\n");
    EXPECT_EQ(manager->GetResult(), -1);
    ASSERT_TRUE(TickUntil([&] { return manager->GetMessageWindow()->IsWaitingForKey(); }));
    PressKey();
    Tick();
    EXPECT_EQ(manager->GetResult(), 0);
}

TEST_F(CombatManagerTest, LeavingHidesTheScreenAndLetsTheEnemiesGo) {
    AddParty();
    Kind("Wisp", {1, 1, 1, 0, 1, 4});
    manager->InitiateCombat();
    OrderAllToAttack();
    ASSERT_TRUE(PlayReport());
    PressKey();
    g().transitionRequest.holdMap = true;
    Tick();
    ASSERT_EQ(manager->GetResult(), 1);
    EXPECT_EQ(enemies->GetCount(), 0);
    EXPECT_EQ(manager->GetExperienceWon(), 0);
    EXPECT_TRUE(g().transitionRequest.holdMap) << "the same map comes back";
    for (const char* name : {"CombatOverlay", "CombatMessageWindow", "CombatCommandWindow", "CombatTargetWindow",
                             "CombatIncrementPageButton", "CombatDecrementPageButton"}) {
        EXPECT_FALSE(gm->FindObject(name)->IsVisible()) << name;
    }
    // Nothing more happens on later ticks, and nothing is drawn.
    g().transitionRequested = false;
    Tick();
    EXPECT_FALSE(g().transitionRequested);
    auto target = BitmapWrapper::Create(8, 8, nullptr);
    target->Fill(0, 0, 255, 255);
    manager->DrawInto(*target);
    EXPECT_EQ(testsupport::PixelOf(*target, 1, 1).b, 255);
}

// ---- pages and the preload list ----

TEST_F(CombatManagerTest, ThePageButtonsMoveBetweenTheMembersPages) {
    AddParty();
    AddSturdyEnemies(1);
    manager->InitiateCombat();
    EXPECT_EQ(manager->GetPageCount(), 1);
    EXPECT_EQ(manager->GetCommandWindow()->GetChildList().Count(), 4);
    GUIBaseObject* next = gm->FindObject("CombatIncrementPageButton");
    GUIBaseObject* previous = gm->FindObject("CombatDecrementPageButton");
    const struct {
        GUIBaseObject* button;
        int32_t page;
        int32_t buttons;
    } steps[] = {{next, 1, 3}, {next, 1, 3}, {previous, 0, 4}, {previous, 0, 4}, {next, 1, 3}};
    for (const auto& step : steps) {
        Click(step.button);
        EXPECT_EQ(manager->GetCommandPage(), step.page);
        EXPECT_EQ(manager->GetCommandWindow()->GetChildList().Count(), step.buttons);
    }
    EXPECT_NE(CommandButton(6), nullptr) << "page 1 of the leader: Items, Run, Auto";
    Click(CommandButton(6));
    Tick();
    EXPECT_EQ(manager->GetCommandPage(), 0) << "the next member starts on page 0";
    EXPECT_EQ(manager->GetCommandWindow()->GetChildList().Count(), 4);
}

TEST_F(CombatManagerTest, ThePreloadListOutlivesABattle) {
    AddParty();
    Kind("Wisp", {1, 1, 1, 0, 1, 4});
    Kind("Moth", {1, 1, 1, 0, 1, 4});
    manager->InitiateCombat();
    OrderAllToAttack();
    ASSERT_TRUE(PlayReport());
    PressKey();
    Tick();
    ASSERT_EQ(manager->GetResult(), 1);
    manager->InitiateCombat();
    EXPECT_EQ(manager->GetResult(), -1);
    ASSERT_EQ(enemies->GetCount(), 2);
    EXPECT_EQ(enemies->GetEnemyAt(0)->GetName(), "Wisp");
    EXPECT_EQ(enemies->GetEnemyAt(1)->GetName(), "Moth");

    // Without a list: one to three of the library's kinds for level 1.
    manager->ClearPreloadList();
    EnemyPrototype& bat = Kind("Bat", {}, false);
    DataLibrary& library = *g().dataLibrary;
    library.AddSection("Enemies");
    library.AddCatalogue("Enemies", "Cave");
    library.AddHeading("Enemies", "Cave", "Normal");
    library.Register("Enemies", "Cave", "Normal", "Bat", &bat);
    enemies->ScanLibraryForEnemies("Enemies");
    std::vector<int32_t> counts;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        GameSrand(seed);
        manager->InitiateCombat();
        counts.push_back(enemies->GetCount());
        EXPECT_EQ(enemies->GetEnemyAt(0)->GetName().substr(0, 3), "Bat");
    }
    EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), 1);
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 3);
}

// A world enemy may roll far more enemies than one list of targets can
// hold: the battle takes as many as an attack can be aimed at, the rest are
// left out with one line, and every one of them can be clicked on.
TEST_F(CombatManagerTest, AWorldEnemyWithFiveHundredSpawnsGivesABattleWonWithTheMouse) {
    for (const char* name : {"Corrabel", "Kestivan", "Wenmira", "Marzipel", "Ismeth", "Solvane"}) Add(name);
    // Every one of the enemies hits each round: the party outlasts them all.
    for (Character* member : Members()) member->GetStats()[Character::kHP] = 100000;
    EnemyPrototype& gnat = Kind("Gnat", {1, 1, 0, 0, 1, 1}, false);
    DataLibrary& library = *g().dataLibrary;
    library.AddSection(NPCWorldEnemy::kSection);
    library.AddCatalogue(NPCWorldEnemy::kSection, NPCWorldEnemy::kCatalogue);
    library.AddHeading(NPCWorldEnemy::kSection, NPCWorldEnemy::kCatalogue, NPCWorldEnemy::kNormalHeading);
    library.Register(NPCWorldEnemy::kSection, NPCWorldEnemy::kCatalogue, NPCWorldEnemy::kNormalHeading, "Gnat",
                     &gnat);
    NPCWorldEnemy swarm(g());
    swarm.SetMaxSpawns(500);
    ASSERT_TRUE(swarm.AddMob("Gnat"));
    {
        testsupport::OutputCapture capture;
        swarm.PrepareCombat();
        EXPECT_EQ(capture.Stderr(),
                  "CombatManager::AddPreloadEnemy:  Warning, a battle takes at most 140 enemies; this one is left "
                  "out\n");
    }
    manager->InitiateCombat();
    ASSERT_EQ(enemies->GetCount(), 140);

    // The first list offers every enemy, each button inside the window.
    Click(CommandButton(Character::kCommandAttack));
    GUICombatTargetWindow& targets = *manager->GetTargetWindow();
    ASSERT_TRUE(targets.IsVisible());
    ASSERT_EQ(targets.GetChildList().Count(), 140);
    EXPECT_EQ(targets.GetHeight(), 16 + 140 * 29);
    const GUIBaseObject& last = *targets.GetChildList().GetAt(139);
    EXPECT_LE(last.GetY() + last.GetHeight(), targets.GetHeight());
    Click(TargetButton(0));

    // Round after round every member aims at the first enemy listed, until
    // the closing report asks for a key. Each round fells six.
    const auto decided = [&] { return manager->GetMessageWindow()->IsWaitingForKey(); };
    for (int order = 0; order < 40 * 6 && !decided(); ++order) {
        if (InOrderPhase()) OrderAttack(0);
        Tick();
        if (!InOrderPhase()) {
            ASSERT_TRUE(PlayReport()) << "the battle stands still";
        }
    }
    ASSERT_TRUE(decided()) << "no order reached the enemies";
    EXPECT_TRUE(enemies->AllDefeated());
    PressKey();
    Tick();
    EXPECT_EQ(manager->GetResult(), 1);
}

// ---- the way back ----

// An entity standing on a held map.
class Marker : public RootEntity {};

int PlaceMarker(lua_State*) {
    EngineGlobals::Instance()->entityManager->RegisterPointer("Object", "Marker", new Marker());
    return 0;
}

TEST_F(CombatManagerTest, TheBattleComesBackToTheSameMapWithItsEntities) {
    MapManager* maps = maptest::SetUpMapManager(g(), L, dir, true);
    maptest::WriteBytes(dir.path() / "maps" / "Room.slf", maptest::GrassFloor(2));
    dir.Write("scripts/Room.lua", "PlaceMarker()\n");
    lua_register(L, "PlaceMarker", PlaceMarker);
    InstallModeHooks(g());
    TransitionRequest& request = g().transitionRequest;
    request.Clear();
    request.mapName = "Room";
    request.entityMode = false;
    {
        testsupport::OutputCapture quiet;  // the entry point's line
        TransitionToMap(g());
    }
    ASSERT_TRUE(maps->HasMap());
    const GameMap* map = maps->GetMap();
    RootEntity* marker = g().entityManager->GetEntity("Marker");
    ASSERT_NE(marker, nullptr);

    AddParty();
    Kind("Wisp", {1, 1, 1, 0, 1, 4});
    SetupTransitionToCombat(g());
    TransitionLeaveMode(g());
    TransitionEnterMode(g());
    EXPECT_EQ(g().eventHandler, g().modes[kModeCombat].eventHandler);
    ASSERT_EQ(enemies->GetCount(), 1) << "entering combat starts the battle";
    OrderAllToAttack();
    ASSERT_TRUE(PlayReport());
    PressKey();
    Tick();
    ASSERT_TRUE(g().transitionRequested);

    TransitionLeaveMode(g());
    TransitionEnterMode(g());
    EXPECT_EQ(request.currentMode, kModeWorld);
    EXPECT_EQ(g().eventHandler, nullptr) << "the world's handlers";
    EXPECT_EQ(maps->GetMap(), map) << "nothing was reloaded";
    EXPECT_EQ(g().entityManager->GetEntity("Marker"), marker);
    request.Clear();
}

}  // namespace
