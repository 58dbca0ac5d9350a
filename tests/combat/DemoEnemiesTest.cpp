// The demo game's enemies and battle figures, from the game folder the build
// made: the start-up scripts file the enemy kinds and the party's frames, and
// every field sprite (the party's at start-up, the enemies' for a battle)
// builds its five states from real images, without a line on standard error.

#include "combat/CombatSystem.h"
#include "combat/CombatTestSupport.h"
#include "combat/EnemyImageCache.h"
#include "combat/EnemyManager.h"
#include "combat/EnemyPrototype.h"
#include "combat/FieldSpriteBindings.h"
#include "combat/PartyManager.h"
#include "core/PathManager.h"
#include "core/PropertyManager.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::OutputCapture;

const std::string kGame = std::string(VANTREL_GAME_DIR) + "/";

// The game's scripts open archives by paths relative to the game folder.
class InGameFolder {
public:
    InGameFolder() : previous_(fs::current_path()) { fs::current_path(kGame); }
    ~InGameFolder() { fs::current_path(previous_); }
    InGameFolder(const InGameFolder&) = delete;
    InGameFolder& operator=(const InGameFolder&) = delete;

private:
    fs::path previous_;
};

class DemoEnemiesTest : public combattest::CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        g().pathManager = g().Own(std::make_unique<PathManager>(g().localPath));
        g().pathManager->AddPath("Decompress", Dir() + "decompress-");
        g().imageManager = g().Own(std::make_unique<ExternalImageManager>(g().pathManager, g().openGLMode));
        g().propertyManager = g().Own(std::make_unique<PropertyManager>(g()));
        g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        g().aiManager = g().Own(std::make_unique<AIManager>(g()));
        testsupport::RegisterFamilies(L, {ImageArchiveScriptRows(), PropertyScriptRows(), AIScriptRows(),
                                          AnimationScriptRows(), DataLibraryTreeScriptRows(),
                                          DataLibraryResourceScriptRows(), FieldSpriteScriptRows(),
                                          EnemyPrototypeScriptRows()});
        // The catalogue learns the combat kinds as the combat system's
        // start-up teaches it (its other objects are this test's own).
        PartyManager* own = g().combat.partyManager;
        CombatSystem::Create(g());
        g().combat.partyManager = own;
        // What the catalogue script has filed before the party's script runs.
        ASSERT_TRUE(Run("DL_AddSection('Images') DL_AddCatalogue('Images', 'GUI') "
                        "DL_AddCatalogue('Images', 'Characters')"));
        lm->SetBasePath(kGame);
    }

    void TearDown() override {
        lm->SetBasePath("NULL");
        CombatTest::TearDown();
    }

    // Every state a combatant's instructions select, each with one locked
    // layer whose frames all have images.
    static void ExpectFiveStates(const FieldSprite& sprite, int attackFrames, const std::string& who) {
        EXPECT_TRUE(sprite.IsVisible()) << who;
        EXPECT_NE(sprite.GetCanvas(), nullptr) << who;
        EXPECT_EQ(sprite.GetActiveDrawingList(), sprite.FindDrawingList("Idling")) << who;
        for (const char* state : {"Idling", "Moving", "HardAttacking", "Injured", "KnockedOut"}) {
            const FieldSpriteDrawingList* list = sprite.FindDrawingList(state);
            ASSERT_NE(list, nullptr) << who << " " << state;
            const FieldSpriteanimation* body = list->FindLayer("Body");
            ASSERT_NE(body, nullptr) << who << " " << state;
            EXPECT_TRUE(body->IsLocked()) << who << " " << state;
            for (const FieldSpriteanimation::Frame& frame : body->GetFrames()) {
                EXPECT_NE(frame.image, nullptr) << who << " " << state;
            }
        }
        EXPECT_GE(sprite.FindDrawingList("HardAttacking")->FindLayer("Body")->GetFrameCount(), attackFrames) << who;
    }
};

TEST_F(DemoEnemiesTest, ThePartysFieldSpritesBuildFromTheCombatArchive) {
    InGameFolder inGame;
    OutputCapture capture;
    const bool ran = lm->ExecuteScript("Data/Scripts/Combat/Party.lua", -1) &&
                     lm->ExecuteScript("Data/Scripts/Combat/Enemies.lua", -1);
    party->AddCharacter("Corrabel");
    party->AddCharacter("Solvane");
    party->LoadFieldSprites();
    EXPECT_EQ(capture.Stderr(), "");
    ASSERT_TRUE(ran);
    ASSERT_EQ(party->GetCount(), 6);
    for (int32_t i = 0; i < party->GetCount(); ++i) {
        const Character& member = *party->GetAt(i);
        ExpectFiveStates(member.GetFieldSprite(), member.GetAttackFrameCount(), member.GetName());
    }
    EXPECT_EQ(g().dataLibrary->GetLooseCount(), 0u) << "nothing built for the sprites is left over";
}

TEST_F(DemoEnemiesTest, EveryEnemyKindFightsWithItsOwnSprite) {
    InGameFolder inGame;
    EnemyManager& enemies = *g().combat.enemyManager;
    {
        OutputCapture capture;
        const bool ran = lm->ExecuteScript("Data/Scripts/Combat/Party.lua", -1) &&
                         lm->ExecuteScript("Data/Scripts/Combat/Enemies.lua", -1);
        enemies.ScanLibraryForEnemies("Enemies");
        std::vector<const EnemyPrototype*> everyKind(enemies.GetLibrary().begin(), enemies.GetLibrary().end());
        if (!everyKind.empty()) everyKind.push_back(everyKind[0]);
        enemies.SpawnFromList(&everyKind);
        enemies.LoadGraphics(*g().combat.enemyImageCache);
        EXPECT_EQ(capture.Stderr(), "");
        ASSERT_TRUE(ran);
    }
    ASSERT_EQ(enemies.GetLibrary().size(), 3u);
    for (const auto& enemy : enemies.GetEnemyList()) {
        ExpectFiveStates(enemy->GetFieldSprite(), enemy->GetAttackFrameCount(), enemy->GetName());
        EXPECT_GT(enemy->GetStat(Character::kMaxHP), 1) << enemy->GetName();
        EXPECT_LE(enemy->GetHitFrame(), enemy->GetAttackFrameCount()) << enemy->GetName();
    }
    EXPECT_EQ(enemies.GetEnemyAt(0)->GetName(), "Metaform A");
    EXPECT_EQ(enemies.GetEnemyAt(3)->GetName(), "Metaform B");
    // The Metaform's figure in the world is ready for the maps.
    EXPECT_NE(g().aiManager->GetDrawingPackage("MetaformFigure"), nullptr);
    enemies.Clear();
}

}  // namespace
