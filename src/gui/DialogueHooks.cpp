#include "gui/DialogueHooks.h"

#include "core/RootObject.h"

// HOOK(npc): the character class is not built yet, so no entity has a
// conversation script. Once NonPlayingCharacter is defined, the body becomes
// (with "world/NonPlayingCharacter.h" included): for an entity of a
// character's type code (3000 to 3998; 3999 is the player), the character's
// GetDialoguePath() when it is set.
std::optional<std::string> CharacterDialogueScript(RootEntity* /*character*/) { return std::nullopt; }
