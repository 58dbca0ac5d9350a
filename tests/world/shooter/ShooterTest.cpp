// The shooter mini-game: its two script functions, the glimmicks' flight
// and flapping, the machine-gun bullet's flight and end, hits, the player's
// fire in game mode 3, and the one screen plane that enemies and bullets are
// drawn in.

#include "world/shooter/ShooterMinigameManager.h"

#include "core/GameRandom.h"
#include "core/KeyboardManager.h"
#include "core/KeyboardTestSupport.h"
#include "resources/BitmapWrapper.h"
#include "support/ScriptTestSupport.h"
#include "world/WorldUi.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/EntityManager.h"
#include "world/shooter/ShooterEnemy.h"
#include "world/shooter/ShooterProjectile.h"
#include "world/view/Camera.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using testsupport::OutputCapture;

// Fixture for the shooter tests: it puts a fresh ShooterMinigameManager and EntityManager into the
// engine record returned by g(), and registers the shooter script rows in L so that Run can call
// the SMM_ and SE_ functions.
class ShooterTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The chained assignment stores one pointer in both the record and the fixture. Own leaves
        // ownership with the record, so the fixture's pointers are only borrowed and the tests
        // never delete them.
        shooter = g().shooterManager = g().Own(std::make_unique<ShooterMinigameManager>());
        // The rows must be registered before any Run names SMM_SetActivity or SE_SpawnGlimmick.
        testsupport::RegisterFamilies(L, {ShooterScriptRows()});
        entities = g().entityManager = g().Own(std::make_unique<EntityManager>(g()));
    }

    // dynamic_cast yields null when the enemy at that index is not a ShooterEnemyGlimmick. Callers
    // that dereference the result rely on a glimmick having been spawned at that index.
    ShooterEnemyGlimmick* Glimmick(int32_t index) {
        return dynamic_cast<ShooterEnemyGlimmick*>(shooter->GetEnemy(index));
    }

    // A bullet at (x, 0, z) flying with the velocity, filed as the player
    // files them.
    ShooterMachineGunBullet* Shoot(int32_t x, int32_t z, float vx, float vz) {
        // The raw pointer is handed to the entity manager by RegisterPointer. The bullet tests
        // then expect the manager to delete it, so the fixture never frees it.
        auto* bullet = new ShooterMachineGunBullet(g());
        bullet->SetCoordinates(x, 0, z);
        // Rebuilds the bounds box from the coordinates just set, so the box sits at the new
        // position before the first update or hit test.
        bullet->Bounds().RebuildBox();
        bullet->SetVelocity(vx, vz);
        // The list "Object" and the name "XGradiusShot" are what GetListCount("Object") counts and
        // GetObject("XGradiusShot") finds in the fire tests.
        entities->RegisterPointer("Object", "XGradiusShot", bullet);
        return bullet;
    }

    ShooterMinigameManager* shooter = nullptr;
    EntityManager* entities = nullptr;
};

// Any nonzero number switches the game on (0.5 does), and 0 switches it off. A call with the wrong
// number of arguments prints one line and changes nothing.
TEST_F(ShooterTest, SetActivityAndItsArgumentList) {
    Run("SMM_SetActivity(0.5)");
    EXPECT_TRUE(shooter->IsActive());
    Run("SMM_SetActivity(0)");
    EXPECT_FALSE(shooter->IsActive());
    OutputCapture capture;
    // Three bad calls run in one chunk: no argument, two arguments, and SpawnGlimmick with one of
    // its two. Each prints its own line and the chunk carries on.
    Run("SMM_SetActivity()\nSMM_SetActivity(1, 2)\nSE_SpawnGlimmick(1)");
    EXPECT_EQ(capture.Stderr(),
              "SMM SetActive:  Failed, invalid argument list\nSMM SetActive:  Failed, invalid argument list\n"
              "SE SpawnGlimmick:  Failed, invalid argument list\n");
    EXPECT_FALSE(shooter->IsActive());
    EXPECT_EQ(shooter->EnemyCount(), 0);
}

// Spawn coordinates are truncated, so 100.9 becomes 100 and 50.2 becomes 50. The box is 22 wide
// and 18 high, centred: 100 ± 11 gives 89..111 and 50 ± 9 gives 41..59.
TEST_F(ShooterTest, SpawnedGlimmicksAreAllNamedXGlimmick) {
    Run("SE_SpawnGlimmick(100.9, 50.2)\nSE_SpawnGlimmick(-10, 50)");
    ASSERT_EQ(shooter->EnemyCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(*shooter->GetEnemyName(i), "XGlimmick");
        EXPECT_EQ(shooter->GetEnemy(i)->GetType(), 4001u);
        EXPECT_EQ(shooter->GetEnemy(i)->FirstStat(), 10);
        EXPECT_EQ(shooter->GetEnemy(i)->SecondStat(), 1);
    }
    const ShooterEnemyBase& first = *shooter->GetEnemy(0);
    EXPECT_EQ(first.X(), 100.0f);
    EXPECT_EQ(first.Y(), 50.0f);
    EXPECT_EQ(first.BoxX1(), 89);
    EXPECT_EQ(first.BoxX2(), 111);
    EXPECT_EQ(first.BoxY1(), 41);
    EXPECT_EQ(first.BoxY2(), 59);
    // The heading is random, but the test expects its length, hypot(vx, vy), to be 4.
    const float speed = std::hypot(Glimmick(0)->VelocityX(), Glimmick(0)->VelocityY());
    EXPECT_NEAR(speed, 4.0f, 1e-5f);
}

// Starting at x = -10, a glimmick is clamped to x = 0 whatever its sign. Moving left, -10 - 3 =
// -13 is clamped; moving right, -10 + 3 = -7 is clamped too. In both cases the velocity comes out
// +3, so the left edge points the flight rightward rather than only negating vx.
TEST_F(ShooterTest, AGlimmickBouncesOffTheScreensEdges) {
    for (const float vx : {3.0f, -3.0f}) {
        ShooterEnemyGlimmick glimmick(g());
        glimmick.SetPosition(-10.0f, 50.0f, 22, 18);
        glimmick.SetVelocity(vx, 0.0f);
        glimmick.Move();
        EXPECT_EQ(glimmick.X(), 0.0f) << vx;
        for (int tick = 0; tick < 3; ++tick) glimmick.Move();
        EXPECT_GT(glimmick.X(), 0.0f) << "then it flies right";
        EXPECT_EQ(glimmick.VelocityX(), 3.0f);
    }
    // The far corner of the screen of the record it was made for: the
    // engine's, and a smaller one of its own.
    EngineGlobals small;
    small.screenWidth = 320;
    small.screenHeight = 200;
    // Worked for 320×200: the glimmick starts at (318, 198) and moves by (3, 3) to (321, 201). It
    // is clamped to (320, 200), both velocities flip to -3, and the box's right edge is 320 + 11 =
    // 331.
    for (EngineGlobals* record : {&g(), &small}) {
        const auto width = static_cast<float>(record->screenWidth);
        const auto height = static_cast<float>(record->screenHeight);
        ShooterEnemyGlimmick glimmick(*record);
        glimmick.SetPosition(width - 2.0f, height - 2.0f, 22, 18);
        glimmick.SetVelocity(3.0f, 3.0f);
        glimmick.Move();
        EXPECT_EQ(glimmick.X(), width) << record->screenWidth;
        EXPECT_EQ(glimmick.Y(), height) << record->screenWidth;
        EXPECT_EQ(glimmick.VelocityX(), -3.0f) << record->screenWidth;
        EXPECT_EQ(glimmick.VelocityY(), -3.0f) << record->screenWidth;
        EXPECT_EQ(glimmick.BoxX2(), static_cast<int>(width) + 11) << record->screenWidth;
    }
}

TEST_F(ShooterTest, OnlyAnActiveGameMovesAndDrawsItsEnemies) {
    // Draw calls into Allegro, so Allegro must be up.
    ASSERT_TRUE(testsupport::EnsureAllegro());
    Run("SE_SpawnGlimmick(400, 300)");
    const ShooterEnemyGlimmick* glimmick = Glimmick(0);
    Camera camera(g(), 0, 0, 100, 100);
    shooter->Update();
    // A null target is passed. While the game is off, neither the position nor the flapping
    // counter changes.
    shooter->Draw(nullptr, &camera);
    EXPECT_EQ(glimmick->X(), 400.0f);
    EXPECT_EQ(glimmick->AnimationCounter(), 0);
    shooter->SetActive(true);
    shooter->Update();
    // x and y are folded into one number, so a move on either axis fails the equality whatever
    // heading the spawn drew.
    EXPECT_NE(glimmick->X() * 1000 + glimmick->Y(), 400.0f * 1000 + 300.0f);
    // The flapping counter runs 0 to 8 over the draws.
    std::string counts;
    for (int draw = 0; draw < 10; ++draw) {
        shooter->Draw(nullptr, &camera);
        // The counter steps once per Draw, not per Update, and after 8 goes back to 0, which is
        // what the ten draws show.
        counts += std::to_string(glimmick->AnimationCounter());
    }
    EXPECT_EQ(counts, "1234567801");
}

// A bullet fired straight up slows by 0.2 a tick, falls back, and dies only
// when it leaves the screen at the bottom; the entity manager then deletes
// it.
TEST_F(ShooterTest, ABulletFallsBackAndEndsBelowTheScreen) {
    // The vertical velocity rises 0.2 a tick from -12 and reaches 0 at tick 60. By then the bullet
    // has risen about 366 above z = 300, to near z = -66.
    ShooterMachineGunBullet* bullet = Shoot(400, 300, 0.0f, -12.0f);
    int32_t highest = 300;
    int ticks = 0;
    // The 1000-tick cap makes a bullet that never dies fail the test instead of hanging it.
    while (entities->GetEntityCount() == 1 && ticks < 1000) {
        EXPECT_NEAR(bullet->VelocityZ(), -12.0f + 0.2f * static_cast<float>(ticks), 1e-3f);
        entities->UpdateAll();
        ++ticks;
        // Once the count drops, the manager has deleted the bullet. The pointer is read only while
        // the bullet is still registered.
        if (entities->GetEntityCount() == 1) highest = std::min(highest, bullet->Bounds().z);
    }
    EXPECT_LT(highest, 0) << "above the screen it lives on";
    EXPECT_GT(ticks, 100);
    EXPECT_LT(ticks, 1000);
    EXPECT_EQ(entities->GetListCount("Object"), 0);
}

// From x = 10 moving -12, or from x = 790 moving +12, one tick puts the bullet at -2 or 802, past
// the side of the screen. Each case starts empty because the previous bullet was removed.
TEST_F(ShooterTest, ABulletDiesLeavingTheScreenAtTheLeftOrRight) {
    struct Case {
        int32_t x;
        float vx;
    };
    for (const Case c : {Case{10, -12.0f}, Case{790, 12.0f}}) {
        Shoot(c.x, 300, c.vx, -2.0f);
        int ticks = 0;
        while (entities->GetEntityCount() > 0 && ticks < 100) {
            entities->UpdateAll();
            ++ticks;
        }
        EXPECT_LE(ticks, 3) << c.x;
        EXPECT_EQ(entities->GetEntityCount(), 0);
    }
}

// The target (100, 0) is straight above the bullet at (100, 100). z grows down the screen, so
// atan2 gives -90 degrees for that direction. Over twenty seeds of GameRandom, the speed must stay
// within 12 -0.5/+0.4 and the angle within -90 -5/+4.9.
TEST_F(ShooterTest, FireHeadsForTheTargetWithALittleSpread) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        GameSrand(seed);
        ShooterMachineGunBullet bullet(g());
        bullet.SetCoordinates(100, 0, 100);
        bullet.Fire(100.0f, 0.0f, 12.0f);  // straight up the screen
        const double speed = std::hypot(bullet.VelocityX(), bullet.VelocityZ());
        EXPECT_GE(speed, 11.5 - 1e-4);
        EXPECT_LE(speed, 12.4 + 1e-4);
        const double degrees = std::atan2(bullet.VelocityZ(), bullet.VelocityX()) * 180.0 / 3.14159265358979;
        EXPECT_GE(degrees, -95.0 - 1e-3);
        EXPECT_LE(degrees, -85.1 + 1e-3);
    }
}

TEST_F(ShooterTest, ABulletFiredAtNoNumberStillFallsOffTheScreen) {
    ShooterMachineGunBullet* bullet = Shoot(400, 300, 0.0f, 0.0f);
    // A NaN target. The bullet must still be removed within 200 ticks, and the loop stops as soon
    // as the manager is empty.
    bullet->Fire(std::nanf(""), 0.0f, 12.0f);
    for (int tick = 0; tick < 200 && entities->GetEntityCount() > 0; ++tick) entities->UpdateAll();
    EXPECT_EQ(entities->GetEntityCount(), 0);
}

TEST_F(ShooterTest, ABulletThatTouchesAGlimmickRemovesBoth) {
    Run("SE_SpawnGlimmick(400, 300)\nSE_SpawnGlimmick(100, 100)");
    // With both velocities zeroed, the glimmicks stay where the bullet's line was set up against
    // them, whatever updates run.
    Glimmick(0)->SetVelocity(0.0f, 0.0f);
    Glimmick(1)->SetVelocity(0.0f, 0.0f);
    // The bullet is level with the first glimmick, whose box spans z 291..309, and heads right
    // toward its box at x 389..411. The second glimmick at (100, 100) is off its path.
    Shoot(350, 303, 12.0f, -0.2f);
    for (int tick = 0; tick < 3; ++tick) entities->UpdateAll();
    EXPECT_EQ(entities->GetEntityCount(), 1) << "no hits while the game is off";

    shooter->SetActive(true);
    for (int tick = 0; tick < 10 && entities->GetEntityCount() > 0; ++tick) entities->UpdateAll();
    EXPECT_EQ(entities->GetEntityCount(), 0);
    // The surviving glimmick moves down to index 0, so removing an enemy shifts the later ones.
    ASSERT_EQ(shooter->EnemyCount(), 1);
    EXPECT_EQ(shooter->GetEnemy(0)->X(), 100.0f) << "the other glimmick stays";
}

TEST_F(ShooterTest, TheGameHoldsABoundedNumberOfEnemies) {
    for (std::size_t i = 0; i < ShooterMinigameManager::kMaxEnemies; ++i) {
        // AddEnemy returns a non-null pointer for every enemy up to kMaxEnemies, which the next
        // assertion shows is 512.
        ASSERT_NE(shooter->AddEnemy("X", std::make_unique<ShooterEnemyGlimmick>(g())), nullptr);
    }
    OutputCapture capture;
    Run("SE_SpawnGlimmick(1, 1)");
    // At the cap, the failure line comes from AddEnemy itself rather than from the script
    // function, and the count stays at the cap.
    EXPECT_EQ(capture.Stderr(), "ShooterMinigameManager::AddEnemy:  Failed, the game holds at most 512 enemies\n");
    EXPECT_EQ(shooter->EnemyCount(), 512);
}

// ---- the player's fire ----

// The GUI's pointer and button, as the world asks for them.
class FakeUi final : public WorldUi {
public:
    float MouseX() const override { return x; }
    float MouseY() const override { return y; }
    bool IsMouseDown() const override { return down; }
    // Stores the position so that the next MouseX and MouseY return it.
    void SetMousePosition(float newX, float newY) override {
        x = newX;
        y = newY;
    }
    bool HasConversationWindow() const override { return false; }
    void OpenConversation(const std::string&) override {}
    void ShowWorldWindow(bool) override {}
    void ShowStandardUI() override {}
    void HideAllWindows() override {}
    float x = 0.0f, y = 0.0f;
    bool down = false;
};

// Adds the fake UI, a keyboard manager and a PlayerTrobin in shooter mode at (100, 0, 300). The
// player itself is not in the entity manager; only its bullets are.
class ShooterFireTest : public ShooterTest {
protected:
    void SetUp() override {
        ShooterTest::SetUp();
        // The record points at the fixture's own ui. TearDown clears the pointer before the
        // fixture goes away.
        g().worldUi = &ui;
        keyboard = std::make_unique<KeyboardManager>();
        player = std::make_unique<PlayerTrobin>(g(), keyboard.get());
        player->SetGameMode(PlayerTrobin::kModeShooter);
        player->SetPositionRaw(100.0f, 0.0f, 300.0f);
    }
    void TearDown() override {
        // The player is destroyed first, while worldUi is still set. The pointer is then cleared,
        // and only after that does the base TearDown release the owned managers.
        player.reset();
        g().worldUi = nullptr;
        ShooterTest::TearDown();
    }
    // One world tick: the player, then the entities.
    void Tick(std::initializer_list<int> keys = {}) {
        // The keyboard state is turned into actions before the player reads them. The entities
        // update after the player, so bullets fired this tick also move this tick.
        keyboard->UpdateActions(keyboardtest::StateWith(keys));
        player->Update();
        entities->UpdateAll();
    }

    FakeUi ui;
    std::unique_ptr<KeyboardManager> keyboard;
    std::unique_ptr<PlayerTrobin> player;
};

TEST_F(ShooterFireTest, TheHeldButtonFiresFromThePlayersCentreTowardThePointer) {
    ui.x = 700.0f;
    ui.y = 300.0f;
    // The pointer is at (700, 300), but the button is up, so nothing fires.
    Tick();
    EXPECT_EQ(entities->GetEntityCount(), 0) << "not without the button";
    ui.down = true;
    keyboard->UpdateActions(keyboardtest::StateWith({}));
    // Only the player updates, not the entities, so the new bullet is still at its spawn point
    // when the next checks read it.
    player->Update();
    ASSERT_EQ(entities->GetListCount("Object"), 1);
    const auto* bullet = dynamic_cast<ShooterMachineGunBullet*>(entities->GetObject("XGradiusShot"));
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Bounds().x, 148) << "the centre is 48 to the right of the position";
    EXPECT_EQ(bullet->Bounds().y, 0);
    EXPECT_EQ(bullet->Bounds().z, 300);
    // The pointer is level with the player and to its right, so nearly all of the speed is along
    // +x.
    EXPECT_GT(bullet->VelocityX(), 11.0f);
    EXPECT_EQ(player->GetWeaponState()->fireCountdown, 1);

    // Held, it fires on every tick: the countdown it sets runs out on the
    // next tick before the button is read again.
    for (int tick = 0; tick < 9; ++tick) player->Update();
    EXPECT_EQ(entities->GetListCount("Object"), 10);

    // A weapon switch holds the fire for a while.
    Tick({ALLEGRO_KEY_2});
    const int32_t afterSwitch = entities->GetEntityCount();
    Tick();
    // UpdateAll may remove bullets in these ticks, so the check is not-more rather than equal, and
    // it still rules out any new shot right after the switch.
    EXPECT_LE(entities->GetEntityCount(), afterSwitch);
}

TEST_F(ShooterFireTest, ThePlayerStaysOnTheScreen) {
    // Holding right and down for ten ticks from (790, 590), the player ends exactly at (800, 600),
    // the screen's right and bottom. Down moves z in this mode, and y stays 0.
    player->SetPositionRaw(790.0f, 0.0f, 590.0f);
    for (int tick = 0; tick < 10; ++tick) Tick({ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_DOWN});
    EXPECT_EQ(player->XPos(), 800.0f);
    EXPECT_EQ(player->ZPos(), 600.0f);
    EXPECT_EQ(player->YPos(), 0.0f);
}

// Ten minutes of firing at the glimmicks: the bullets that leave the screen
// are deleted, so the number of entities stays level.
TEST_F(ShooterFireTest, TenMinutesOfFireLeaveTheEntityCountLevel) {
    Run("SMM_SetActivity(1)\nSE_SpawnGlimmick(400, 100)\nSE_SpawnGlimmick(600, 200)\nSE_SpawnGlimmick(200, 500)");
    ui.down = true;
    // At 60 ticks a second, ten minutes is 36000 ticks.
    constexpr int kMinute = 60 * 60;
    int32_t secondMinute = 0;
    int32_t lastMinute = 0;
    // The first minute is left out of both maxima. The second minute is ticks 3601..7200 and the
    // tenth is 32401..36000.
    for (int tick = 1; tick <= 10 * kMinute; ++tick) {
        // The pointer sweeps across the screen, as a player's would.
        ui.x = static_cast<float>((tick * 7) % 800);
        ui.y = static_cast<float>((tick * 3) % 600);
        // The glimmicks move before the player fires, and the bullets move last.
        shooter->Update();
        keyboard->UpdateActions(keyboardtest::StateWith({}));
        player->Update();
        entities->UpdateAll();
        // Ticks in minutes three to nine bind secondMinute here, but the condition below skips
        // them.
        int32_t& most = tick > 9 * kMinute ? lastMinute : secondMinute;
        if (tick > kMinute && (tick <= 2 * kMinute || tick > 9 * kMinute)) {
            most = std::max(most, entities->GetEntityCount());
        }
    }
    EXPECT_GT(secondMinute, 10);
    EXPECT_LE(lastMinute, secondMinute) << "no more entities in the tenth minute than in the second";
}

// A camera made, switched to or removed while the shooter runs (on an
// isometric map, which made the default camera isometric) changes what is
// drawn, never how the player moves: the held button keeps firing.
class ShooterCameraTest : public ShooterFireTest {
protected:
    void SetUp() override {
        ShooterFireTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // A borrowed pointer, which TearDown clears before the base fixture destroys the player.
        g().player = player.get();
        g().cameraManager = g().Own(std::make_unique<CameraManager>(g(), "Default", 0, 0, 800, 600));
        g().cameraManager->GetCameraByIndex(0)->SetIsometric(true);
        testsupport::RegisterFamilies(L, {CameraScriptRows(), PlayerScriptRows()});
    }
    void TearDown() override {
        g().player = nullptr;
        ShooterFireTest::TearDown();
    }
};

// Each script first sets game mode 3, which this file's header names as the player's fire mode.
// The number of "Object" entries is taken per script because bullets accumulate across the four
// runs.
TEST_F(ShooterCameraTest, CamerasMadeSwitchedOrRemovedInShooterModeLeaveThePlayerFiring) {
    const char* scripts[] = {
        "CM_AddCamera('Shooter', 0, 0, 800, 600)",
        "CM_AddCamera('Shooter', 0, 0, 800, 600) CM_SetActiveCamera('Shooter')",
        "CM_SetActiveCamera('Default')",
        "CM_AddCamera('Shooter', 0, 0, 800, 600) CM_RemoveCamera('Shooter')",
    };
    ui.x = 700.0f;
    ui.y = 300.0f;
    for (const char* script : scripts) {
        ASSERT_TRUE(Run(std::string("Player_SetGameMode(3) ") + script)) << script;
        const int32_t before = entities->GetListCount("Object");
        ui.down = true;
        for (int tick = 0; tick < 4; ++tick) Tick();
        ui.down = false;
        EXPECT_GT(entities->GetListCount("Object"), before) << script;
        EXPECT_TRUE(player->IsShooterMode()) << script;
        EXPECT_FALSE(player->IsIsometricInput()) << script;
        // The map's camera keeps its projection; the script's own is plain.
        EXPECT_TRUE(g().cameraManager->GetCamera("Default")->IsIsometric()) << script;
        // After the fourth script, "Shooter" has been removed, so GetCamera returns null and this
        // check is skipped.
        if (const Camera* own = g().cameraManager->GetCamera("Shooter")) {
            EXPECT_FALSE(own->IsIsometric()) << script;
        }
    }
}

// Enemies and bullets share the screen plane: through a camera at (30, 20)
// both are drawn 30 to the left and 20 up of their boxes.
TEST_F(ShooterTest, EnemiesAndBulletsAreDrawnInTheSamePlane) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    // Set before any bitmap is created, so the view and the dots are memory bitmaps and
    // al_get_pixel can read them.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    const std::unique_ptr<BitmapWrapper> view = BitmapWrapper::Create(200, 200, nullptr);
    view->ClearToBlack();
    auto dot = [](unsigned char r, unsigned char g, unsigned char b) {
        std::unique_ptr<BitmapWrapper> image = BitmapWrapper::Create(2, 2, nullptr);
        image->Fill(r, g, b, 255);
        return image;
    };
    // A bare ShooterEnemyBase whose constructor only fills image_ with the given picture.
    struct Painted : ShooterEnemyBase {
        explicit Painted(std::unique_ptr<BitmapWrapper> picture) { image_ = std::move(picture); }
    };
    auto enemy = std::make_unique<Painted>(dot(255, 0, 0));
    enemy->SetPosition(100.0f, 80.0f, 10, 10);  // box from (95, 75)
    shooter->AddEnemy("XGlimmick", std::move(enemy));
    // Only an active game draws its enemies.
    shooter->SetActive(true);
    // A stack bullet, not given to the entity manager, so it is drawn by hand below.
    ShooterMachineGunBullet bullet(g());
    bullet.SetOwnedImage(dot(0, 255, 0));
    bullet.SetCoordinates(103, 0, 83);  // box from (100, 80)
    bullet.Bounds().RebuildBox();

    Camera camera(g(), 30, 20, 200, 200);
    shooter->Draw(view.get(), &camera);
    bullet.Draw(view.get(), &camera);
    auto pixel = [&](int x, int y) {
        unsigned char r = 0, g = 0, b = 0;
        al_unmap_rgb(al_get_pixel(view->GetBitmap(), x, y), &r, &g, &b);
        // Each channel above 128 sets a bit: red 1, green 2, blue 4. A red pixel reads 1, a green
        // one 2, and black 0.
        return (r > 128 ? 1 : 0) + (g > 128 ? 2 : 0) + (b > 128 ? 4 : 0);
    };
    // The enemy's box corner (95, 75), less the camera's (30, 20), lands at (65, 55).
    EXPECT_EQ(pixel(95 - 30, 75 - 20), 1) << "the enemy";
    EXPECT_EQ(pixel(100 - 30, 80 - 20), 2) << "the bullet";
    EXPECT_EQ(pixel(95 + 30, 75 + 20), 0) << "nothing where adding the camera would put it";
}

}  // namespace
