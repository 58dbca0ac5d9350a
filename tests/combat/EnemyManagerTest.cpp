// The enemy manager: the library it collects, the enemies it makes from a
// list or at random, the names it tells apart, the numbering, placing and
// loading of a battle's enemies, and the battle's questions; the enemy image
// cache over an archive; the start-up steps of the combat system.

#include "combat/CombatManager.h"
#include "combat/CombatPreloadList.h"
#include "combat/CombatSystem.h"
#include "combat/CombatTestSupport.h"
#include "combat/EnemyImageCache.h"
#include "combat/EnemyManager.h"
#include "combat/EnemyPrototype.h"
#include "combat/FieldSpriteBindings.h"
#include "combat/GUICombatWindows.h"
#include "core/GameRandom.h"
#include "core/PathManager.h"
#include "resources/DataLibrary.h"
#include "gui/widgets/GUIButton.h"
#include "resources/ExternalImageManager.h"
#include "sifwriter/SifWriter.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using combattest::SeededDraw;
using testsupport::OutputCapture;
using Names = std::vector<std::string>;

// The default range runs from 101 down to -1, so its minimum is above its maximum, and the
// random-spawn tests expect such a kind never to be picked.
EnemyPrototype Kind(const char* name, int32_t minLevel = 101, int32_t maxLevel = -1, int32_t experience = 0) {
    EnemyPrototype prototype;
    prototype.SetCombatName(name);
    prototype.SetLevelRange(minLevel, maxLevel);
    prototype.SetExperienceForKill(experience);
    return prototype;
}

// Names come in spawn order, so a case's expected list lines up with its input list.
Names NamesOf(const EnemyManager& manager) {
    Names names;
    for (const auto& enemy : manager.GetEnemyList()) names.push_back(enemy->GetName());
    return names;
}

class EnemyManagerTest : public combattest::CombatTest {
protected:
    EnemyManager manager{g()};
};

TEST_F(EnemyManagerTest, SameNamesAreToldApartByLetters) {
    const struct {
        Names given;
        Names told;
    } cases[] = {
        {{"Metaform", "Metalite", "Metaform"}, {"Metaform A", "Metalite", "Metaform B"}},
        {{"Bat", "Bat King"}, {"Bat A", "Bat King B"}},
        {{"Metaform", "Metaform", "Metaform"}, {"Metaform A", "Metaform B", "Metaform C"}},
        {{"Bat King", "Bat"}, {"Bat King", "Bat"}},
        {{"Slime"}, {"Slime"}},
        {{"Bat", "Bat King", "Bat"}, {"Bat A", "Bat King B", "Bat C"}},
    };
    // Each case clears the manager first, so the lettering starts again at A. The cases also show
    // that a later name beginning with an earlier one is lettered with it, in one running sequence
    // ("Bat A", "Bat King B", "Bat C"), but not the other way round.
    for (const auto& c : cases) {
        std::vector<EnemyPrototype> kinds;
        for (const std::string& name : c.given) kinds.push_back(Kind(name.c_str()));
        std::vector<const EnemyPrototype*> list;
        for (const EnemyPrototype& kind : kinds) list.push_back(&kind);
        manager.Clear();
        manager.SpawnFromList(&list);
        EXPECT_EQ(NamesOf(manager), c.told);
        EXPECT_EQ(manager.GetCount(), static_cast<int32_t>(c.given.size()));
    }

    // Past the alphabet the last letter stays.
    std::vector<EnemyPrototype> swarm(30, Kind("Gnat"));
    // Thirty copies of one kind: letters A to Z cover the first 26, so index 24 is Y, and every
    // index from 25 on, up to 29, repeats Z.
    std::vector<const EnemyPrototype*> list;
    for (const EnemyPrototype& kind : swarm) list.push_back(&kind);
    manager.Clear();
    manager.SpawnFromList(&list);
    EXPECT_EQ(manager.GetEnemyAt(24)->GetName(), "Gnat Y");
    EXPECT_EQ(manager.GetEnemyAt(29)->GetName(), "Gnat Z");
}

TEST_F(EnemyManagerTest, RandomEnemiesComeFromTheKindsOfTheLevel) {
    // The default range is never chosen; the kinds of the level are, one
    // draw for the count and one per enemy.
    DataLibrary library;
    // At level 1 only Low (1–2) and Any (1–9) fit. High starts at 3, and Never has the empty
    // default range.
    EnemyPrototype never = Kind("Never");
    EnemyPrototype low = Kind("Low", 1, 2);
    EnemyPrototype high = Kind("High", 3, 9);
    EnemyPrototype any = Kind("Any", 1, 9);
    // Filed in the catalogue as the start-up scripts do, then collected.
    g().dataLibrary = &library;
    library.AddSection("Enemies");
    library.AddCatalogue("Enemies", "StratumZero");
    library.AddHeading("Enemies", "StratumZero", "Normal");
    library.AddHeading("Enemies", "StratumZero", "Boss");
    library.Register("Enemies", "StratumZero", "Normal", "Never", &never);
    library.Register("Enemies", "StratumZero", "Normal", "Low", &low);
    library.Register("Enemies", "StratumZero", "Boss", "High", &high);
    // A record that is not an enemy prototype, filed under the same heading, is passed over by the
    // scan, as the asserted list of four shows.
    TextureFileRecord stray{"not an enemy"};
    library.Register("Enemies", "StratumZero", "Boss", "Stray", &stray);
    library.Register("Enemies", "StratumZero", "Boss", "Any", &any);
    manager.ScanLibraryForEnemies("Enemies");
    // The library follows heading order and then registration order: Normal gives Never and Low,
    // Boss gives High and Any.
    ASSERT_EQ(manager.GetLibrary(), (std::vector<const EnemyPrototype*>{&never, &low, &high, &any}));

    // For each seed, draw 0 gives the count as draw % 3 + 1, so 1 to 3 enemies; seed 1 draws 41,
    // giving 41 % 3 + 1 = 3. Each later draw picks between the two fitting kinds in library order:
    // even gives Low, odd gives Any.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        manager.Clear();
        GameSrand(seed);
        manager.SpawnRandom(1);
        const int count = SeededDraw(seed, 0) % 3 + 1;
        ASSERT_EQ(manager.GetCount(), count) << seed;
        for (int i = 0; i < count; ++i) {
            const EnemyPrototype* picked = manager.GetEnemyAt(i)->GetPrototype();
            EXPECT_EQ(picked, SeededDraw(seed, 1 + i) % 2 == 0 ? &low : &any) << seed;
        }
        // The next number equals the draw at index 1 + count, which proves the spawn used exactly
        // count + 1 numbers.
        EXPECT_EQ(GameRand(), SeededDraw(seed, 1 + count)) << "one draw per enemy";
    }

    // No list at all: random enemies for level 1.
    manager.Clear();
    // A null list falls back to a random spawn for level 1, so the count again comes from the
    // seed's first draw.
    GameSrand(7);
    manager.SpawnFromList(nullptr);
    EXPECT_EQ(manager.GetCount(), SeededDraw(7, 0) % 3 + 1);
    g().dataLibrary = nullptr;
}

// Only a kind that fits no level is in the library, so the spawn warns and makes nobody.
TEST_F(EnemyManagerTest, ARandomSpawnWithNoCandidateMakesNobody) {
    EnemyPrototype never = Kind("Never");
    DataLibrary library;
    g().dataLibrary = &library;
    library.AddSection("Enemies");
    library.AddCatalogue("Enemies", "StratumZero");
    library.AddHeading("Enemies", "StratumZero", "Normal");
    library.Register("Enemies", "StratumZero", "Normal", "Never", &never);
    manager.ScanLibraryForEnemies("Enemies");
    OutputCapture capture;
    GameSrand(3);
    manager.SpawnRandom(1);
    EXPECT_EQ(capture.Stderr(), "EnemyManager::SpawnRandom:  Warning, no enemy fits level 1\n");
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_TRUE(manager.AllDefeated()) << "no enemies: nobody stands";
    // The next number is draw 1, so the spawn used draw 0 for the count and nothing after it.
    EXPECT_EQ(GameRand(), SeededDraw(3, 1)) << "only the count was drawn";
    g().dataLibrary = nullptr;
}

// With no Enemies section, the library's own message is printed before the manager's, and the
// collected list stays empty.
TEST_F(EnemyManagerTest, AMissingSectionIsReported) {
    DataLibrary library;
    g().dataLibrary = &library;
    OutputCapture capture;
    manager.ScanLibraryForEnemies("Enemies");
    EXPECT_EQ(capture.Stderr(),
              "DataLibrary - GetSection(N):  Failed, Enemies not found\n"
              "EnemyManager::ScanLibraryForEnemies:  Failed, no Section Enemies exists\n");
    EXPECT_TRUE(manager.GetLibrary().empty());
    g().dataLibrary = nullptr;
}

// Two Metaforms worth 5 experience and a Metalite worth 4, each for levels 1 to 3. The Metalite's
// name is longer than the 35 characters a target list keeps.
TEST_F(EnemyManagerTest, NumberedPlacedAndAskedAbout) {
    const EnemyPrototype metaform = Kind("Metaform", 1, 3, 5);
    const EnemyPrototype metalite = Kind("A Metalite With A Name Far Too Long For The Window", 1, 3, 4);
    const std::vector<const EnemyPrototype*> list{&metaform, &metalite, &metaform};
    manager.SpawnFromList(&list);
    // The party member is added after the spawn and is not numbered by AssignCombatIds; it serves
    // as the enemies' target later on.
    Add("Kestivan");
    int32_t counter = 1;
    // The enemies are numbered from the counter in spawn order (1, 2, 3), and the counter is left
    // at the next free id, 4.
    manager.AssignCombatIds(counter);
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(manager.GetEnemyAt(2)->GetCombatId(), 3);
    // Indices past the last enemy and negative indices both give nullptr.
    EXPECT_EQ(manager.GetEnemyAt(3), nullptr);
    EXPECT_EQ(manager.GetEnemyAt(-1), nullptr);

    // Layout 0 places nothing. Layout 1 puts every enemy at x 200 and y 300 + 75·i, that is 300,
    // 375 and 450, and the field sprite's Y follows as a float.
    manager.PlaceEnemies(0);
    EXPECT_EQ(manager.GetEnemyAt(1)->GetScreenY(), 0) << "only layout 1 places";
    manager.PlaceEnemies(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.GetEnemyAt(i)->GetScreenX(), 200);
        EXPECT_EQ(manager.GetEnemyAt(i)->GetScreenY(), 300 + 75 * i);
        EXPECT_EQ(manager.GetEnemyAt(i)->GetFieldSprite().GetY(), 300.0f + 75.0f * static_cast<float>(i));
    }

    // Target names are cut to 35 characters, so the Metalite's long name ends after "Too Long".
    std::vector<TargetRecord> targets;
    manager.ListTargets(targets, Character::kCommandAttack, 0);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[1].name, std::string("A Metalite With A Name Far Too Long").substr(0, 35));
    EXPECT_EQ(targets[1].name.size(), 35u);
    EXPECT_EQ(targets[2].combatId, 3);

    // Experience counts the fallen only.
    EXPECT_FALSE(manager.AllDefeated());
    EXPECT_EQ(manager.TotalExperience(), 0);
    // HP of 0 counts as fallen, so only Metaform A's 5 is earned.
    manager.GetEnemyAt(0)->GetStats()[Character::kHP] = 0;
    EXPECT_EQ(manager.TotalExperience(), 5);
    // The first valid target skips the fallen enemy at index 0.
    EXPECT_EQ(manager.FindFirstValidTarget(Character::kCommandAttack, 0), manager.GetEnemyAt(1));
    // Negative HP counts as fallen too. With all three down, the total is 5 + 4 + 5 = 14.
    manager.GetEnemyAt(1)->GetStats()[Character::kHP] = -4;
    manager.GetEnemyAt(2)->GetStats()[Character::kHP] = 0;
    EXPECT_TRUE(manager.AllDefeated());
    EXPECT_EQ(manager.TotalExperience(), 14) << "in a victory, every enemy's";
    // With every enemy fallen there is no random target and the target list stays empty.
    EXPECT_EQ(manager.GetRandomValidTarget(Character::kCommandAttack, 0), nullptr);
    targets.clear();
    manager.ListTargets(targets, Character::kCommandAttack, 0);
    EXPECT_TRUE(targets.empty());

    // The enemies choose attacks on party members.
    manager.ChooseActions();
    // The command is checked on the enemy at index 0 even though its HP was set to 0 above.
    EXPECT_EQ(manager.GetEnemyAt(0)->GetCommand(), Character::kCommandAttack);

    // Clear empties the list, so the count falls back to 0.
    manager.Clear();
    EXPECT_EQ(manager.GetCount(), 0) << "the count is the enemies there are";
}

TEST_F(EnemyManagerTest, EachEnemyTakesItsPlaceInTheRound) {
    EnemyPrototype quick = Kind("Quick");
    // The block's last value, 20, is the base of each turn key below.
    quick.SetCombatStats(Character::StatsBlock{1, 0, 10, 0, 0, 0, 0, 1, 1, 1, 1, 1, 20});
    const std::vector<const EnemyPrototype*> list{&quick, &quick};
    manager.SpawnFromList(&list);
    // HP is changed directly, so the displayed HP lags until AddTurnEntries copies it, as the last
    // check shows.
    manager.GetEnemyAt(1)->GetStats()[Character::kHP] = 4;  // hit, not yet shown
    // The entry already in the vector must stay first; the enemies are appended after it.
    std::vector<TurnEntry> entries(1);  // the party's entry comes first
    int32_t counter = 1;
    // Each enemy uses one draw: v = 1 + (draw % 20 − 10) / 100, so 0.90 to 1.09. A draw with draw
    // % 20 of 15 gives v = 1.05 and a key of −21.
    GameSrand(11);
    manager.AddTurnEntries(counter, entries);
    // Two enemies move the counter from 1 to 3.
    EXPECT_EQ(counter, 3);
    ASSERT_EQ(entries.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const float v = 1.0f + static_cast<float>(SeededDraw(11, i) % 20 - 10) / 100.0f;
        EXPECT_EQ(entries[1 + i].key, -(20.0f * v)) << i;
        EXPECT_EQ(entries[1 + i].combatant, manager.GetEnemyAt(i));
    }
    EXPECT_EQ(manager.GetEnemyAt(1)->GetStat(Character::kDisplayedHP), 4);
}

// ---- images ----

class EnemyGraphicsTest : public EnemyManagerTest {
protected:
    // Memory bitmaps keep image loading free of a display. The archive written here holds three
    // 6×6 images, BlobIdle0, BlobIdle1 and BlobKO0, that the cache tests load by name.
    void SetUp() override {
        EnemyManagerTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        g().pathManager = g().Own(std::make_unique<PathManager>(g().localPath));
        g().pathManager->AddPath("Decompress", Dir() + "decompress-");
        g().imageManager = g().Own(std::make_unique<ExternalImageManager>(g().pathManager, g().openGLMode));
        g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        testsupport::RegisterFamilies(
            L, {DataLibraryTreeScriptRows(), DataLibraryResourceScriptRows(), FieldSpriteScriptRows()});
        sif::ArchiveWriter writer;
        for (const char* name : {"BlobIdle0", "BlobIdle1", "BlobKO0"}) {
            writer.AddImage(name, sif::Image(6, 6, {9, 9, 9, 255}), false);
        }
        const std::vector<uint8_t> bytes = writer.Build(sif::Form::Compressed);
        std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
    }

    // The archive is written in SetUp and read by every cache made in these tests.
    const std::string archive = Dir() + "Enemies.sif";
};

// An image's name is its base plus the number, so ("BlobIdle", 1) looks up BlobIdle1. The count of
// 3 is BlobIdle0 twice plus BlobIdle1; the missing BlobIdle2 adds nothing.
TEST_F(EnemyGraphicsTest, TheCacheLoadsNamedImagesWhileItsArchiveIsOpen) {
    EnemyImageCache cache(g(), archive);
    cache.Add("Blob", "BlobIdle", 0);
    EXPECT_EQ(cache.GetImageCount(), 0) << "closed: nothing loads";
    cache.Open();
    ASSERT_TRUE(cache.IsOpen());
    cache.Add("Blob", "BlobIdle", 0);
    cache.Add("Blob", "BlobIdle", 1);
    cache.Add("Blob", "BlobIdle", 2);  // not in the archive
    cache.Add("Blob", "BlobIdle", 0);  // a second copy
    EXPECT_EQ(cache.GetImageCount(), 3);
    EXPECT_NE(cache.Find("BlobIdle1"), nullptr);
    EXPECT_EQ(cache.Find("BlobIdle2"), nullptr);
    // A key filed as a marker loads nothing more.
    cache.Add("Marked", "Marked", -1);
    cache.Add("Marked", "BlobKO", 0);
    EXPECT_EQ(cache.GetMarkerCount(), 1);
    EXPECT_EQ(cache.Find("BlobKO0"), nullptr);
    // An overlong name is cut to 255 characters before it is looked up.
    cache.Add("Blob", std::string(300, 'x'), 1);
    cache.Close();
    EXPECT_FALSE(cache.IsOpen());
    // Closing keeps the loaded images; only Clear drops the images and the markers.
    cache.Clear();
    EXPECT_EQ(cache.GetImageCount(), 0);
    EXPECT_EQ(cache.GetMarkerCount(), 0);
}

// The script builds one drawing list, Idling, with a two-frame Body layer whose frames name
// BlobIdle0 and BlobIdle1 from the cache.
TEST_F(EnemyGraphicsTest, LoadingABattlesGraphicsRunsEachEnemysInstructionsAndSpriteScript) {
    dir.Write("Blob.lua", R"(
        FSprite_SetCanvasSize(8, 8)
        FSpriteDL_CreateAndPush()
        DL_PushActiveEntity()
        DL_CreateHotFieldSpriteAnimation()
        FSpriteAnim_SetFrameData(2, 1)
        FSpriteAnim_CDL_SetFrameImage(0, "BlobIdle0", 5, 0)
        FSpriteAnim_CDL_SetFrameImage(1, "BlobIdle1", 5, 0)
        FSpriteAnim_FinishAndLock()
        FSpriteDL_RegisterAnimByPop("Body")
        FSpriteDL_PopAndHook("Idling")
    )");
    // The library needs a maker before the script's DL_CreateHotFieldSpriteAnimation can create an
    // animation; the deleter frees what the maker allocated.
    g().dataLibrary->SetResourceMaker(ResourceKind::FieldSpriteAnimation, [] {
        return MadeResource{ResourceRef::Of(new FieldSpriteanimation),
                            [](void* object) { delete static_cast<FieldSpriteanimation*>(object); }};
    });

    EnemyPrototype blob = Kind("Blob");
    blob.SetLoadingString("Blob");
    // Two BlobIdle images and one BlobKO image make three per enemy. The cache keeps copies, so
    // two enemies of one kind give 6.
    blob.AddLoadingInstruction("BlobIdle", 2);
    blob.AddLoadingInstruction("BlobKO", 1);
    blob.SetLoadingInstructionPath(Dir() + "Blob.lua");
    const std::vector<const EnemyPrototype*> list{&blob, &blob};
    manager.SpawnFromList(&list);

    // The cache starts closed; LoadGraphics has to open it to load and closes it again.
    EnemyImageCache cache(g(), archive);
    g().combat.enemyImageCache = &cache;
    OutputCapture capture;
    manager.LoadGraphics(cache);
    EXPECT_EQ(capture.Stderr(), "");
    EXPECT_FALSE(cache.IsOpen()) << "the archive is closed again";
    EXPECT_EQ(cache.GetImageCount(), 6) << "each enemy loads its kind's images";
    for (const auto& enemy : manager.GetEnemyList()) {
        const FieldSprite& sprite = enemy->GetFieldSprite();
        EXPECT_TRUE(sprite.IsVisible());
        ASSERT_NE(sprite.GetActiveDrawingList(), nullptr);
        const FieldSpriteanimation* body = sprite.GetActiveDrawingList()->FindLayer("Body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetFrames()[1].image, cache.Find("BlobIdle1"));
    }
    manager.Clear();
}

// ---- the combat system's start-up ----

TEST_F(EnemyGraphicsTest, StartUpMakesTheObjectsAndLoadsTheLibraryAndThePartysSprites) {
    // The fixture's party is dropped so that the party manager made by Create fills the record.
    party.reset();
    CombatSystem::Create(g());
    CombatRecord& combat = g().combat;
    ASSERT_NE(combat.enemyImageCache, nullptr);
    ASSERT_NE(combat.enemyManager, nullptr);
    ASSERT_NE(combat.combatManager, nullptr);
    ASSERT_NE(combat.partyManager, nullptr);
    EXPECT_EQ(combat.battle, combat.combatManager) << "the combatants' battle";
    EXPECT_EQ(g().battlePreload, &combat.combatManager->GetPreloadList())
        << "the world hands its battles' enemies here";
    EXPECT_NE(GetButtonFunction(g(), kOrderCommandCallback), nullptr) << "the GUI finds the battle screen's actions";

    // The script files one enemy prototype and adds a party member whose sprite script LoadEnemies
    // is expected to run.
    ASSERT_TRUE(Run(R"(
        DL_AddSection("Enemies")
        DL_AddCatalogue("Enemies", "StratumZero")
        DL_AddHeading("Enemies", "StratumZero", "Normal")
        DL_RegisterEnemyPrototype("Enemies", "StratumZero", "Normal", "Metaform")
        DL_CreateHotFieldSpriteAnimation()
        PartyManager_AddCharacter("Kestivan")
    )"));
    EXPECT_NE(g().dataLibrary->GetActiveObjectAs<FieldSpriteanimation>(), nullptr)
        << "the catalogue makes field-sprite animations";
    // The sprite script sits at a path relative to the working folder, so LoadEnemies runs from
    // the test folder and the folder is restored right after.
    dir.Write("Data/Scripts/Combat/FieldSprites/KestivanFieldSprite.lua", "KestivanSprite = true\n");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    CombatSystem::LoadEnemies(g());
    std::filesystem::current_path(previous);
    EXPECT_EQ(combat.enemyManager->GetLibrary().size(), 1u);
    EXPECT_TRUE(Flag("KestivanSprite"));

    // The objects leave the record as they go.
    g().ReleaseOwned();
    EXPECT_EQ(combat.enemyImageCache, nullptr);
    EXPECT_EQ(combat.enemyManager, nullptr);
    EXPECT_EQ(combat.combatManager, nullptr);
    EXPECT_EQ(combat.partyManager, nullptr);
    EXPECT_EQ(combat.battle, nullptr);
    EXPECT_EQ(g().battlePreload, nullptr);
}

TEST_F(EnemyManagerTest, ThePreloadListLastsUntilItIsCleared) {
    CombatPreloadList preload;
    EXPECT_EQ(preload.Get(), nullptr) << "no list: random enemies";
    preload.AddPreloadEnemy(nullptr);
    EXPECT_EQ(preload.Get(), nullptr) << "nothing to add, nothing made";
    const EnemyPrototype metaform = Kind("Metaform");
    // A battle takes as many enemies as one list of targets can offer.
    for (int i = 0; i < 140; ++i) EXPECT_TRUE(preload.AddPreloadEnemy(&metaform));
    OutputCapture capture;
    // The 141st is refused with a warning, and the list keeps 140.
    EXPECT_FALSE(preload.AddPreloadEnemy(&metaform));
    EXPECT_EQ(capture.Stderr(),
              "CombatManager::AddPreloadEnemy:  Warning, a battle takes at most 140 enemies; this one is left out\n");
    ASSERT_NE(preload.Get(), nullptr);
    EXPECT_EQ(preload.Get()->size(), 140u);
    manager.SpawnFromList(preload.Get());
    EXPECT_EQ(manager.GetCount(), 140);
    // Once the list is cleared, Get gives null again, so the next battle spawns at random.
    preload.ClearPreloadList();
    EXPECT_EQ(preload.Get(), nullptr);
}

}  // namespace
