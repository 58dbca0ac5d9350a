// The types that scripts name when they create entities. Each row pairs the
// script's type name with its factory; a name no row has gets the
// unknown-type line.

#include "world/entities/EntityTypes.h"

#include "world/characters/NPCWorldEnemy.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/objects/ObjectItem.h"
#include "world/objects/ObjectStaticAnimation.h"
#include "world/objects/ObjectStaticAutoScript.h"
#include "world/objects/ObjectStaticTransition.h"

const std::vector<EntityType>& BuiltInEntityTypes(EntityKind kind) {
    static const std::vector<EntityType> npcTypes = {
        {"DialogueNPC", &MakeDialogueCharacter},
        {"EnemyNPC", &MakeWorldEnemy},
    };
    static const std::vector<EntityType> objectTypes = {
        {"Item", &MakeEntity<ObjectItem>},
        {"StaticAnimation", &MakeEntity<ObjectStaticAnimation>},
        {"StaticPosition", &MakeEntity<ObjectStaticPosition>},
        {"StaticTransition", &MakeEntity<ObjectStaticTransition>},
        {"StaticAutoScript", &MakeEntity<ObjectStaticAutoScript>},
    };
    return kind == EntityKind::NPC ? npcTypes : objectTypes;
}
