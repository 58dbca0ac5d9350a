#include "gui/dialogue/DialogueHooks.h"

#include "core/RootObject.h"
#include "world/characters/NonPlayingCharacter.h"

// A character's conversation script: the entity must be a character (type
// codes 3000 to 3998; 3999 is the player) with a dialogue path set.
std::optional<std::string> CharacterDialogueScript(RootEntity* character) {
    const NonPlayingCharacter* npc = AsCharacter(character);
    if (npc == nullptr) return std::nullopt;
    return npc->GetDialoguePath();
}
