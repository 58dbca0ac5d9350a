// Script functions of the shooter mini-game: "SMM_SetActivity" switches it on
// or off, "SE_SpawnGlimmick" places a glimmick. Neither returns a result.

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "world/shooter/ShooterEnemy.h"
#include "world/shooter/ShooterMinigameManager.h"

#include <memory>

namespace {

constexpr ScriptTarget kShooter = ManagerTarget<&EngineData::shooterManager>();

int SetActivity(ScriptCall& call) {
    call.Target<ShooterMinigameManager>().SetActive(call.args.Number(1) != 0.0);
    return 0;
}

// A glimmick's size and its two stats.
constexpr int32_t kGlimmickWidth = 22;
constexpr int32_t kGlimmickHeight = 18;

int SpawnGlimmick(ScriptCall& call) {
    auto glimmick = std::make_unique<ShooterEnemyGlimmick>(*EngineGlobals::Instance());
    glimmick->SetStats(10, 1);
    glimmick->SetPosition(static_cast<float>(call.args.Int(1)), static_cast<float>(call.args.Int(2)),
                          kGlimmickWidth, kGlimmickHeight);
    call.Target<ShooterMinigameManager>().AddEnemy("XGlimmick", std::move(glimmick));
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"SMM_SetActivity", "SMM SetActive", 1, 1, &kShooter, SetActivity},
    {"SE_SpawnGlimmick", "SE SpawnGlimmick", 2, 2, &kShooter, SpawnGlimmick},
};

}  // namespace

ScriptRows ShooterScriptRows() { return kRows; }
