#pragma once
// The call that the dialogue window makes into the characters, which live in
// their own files: the window needs no more than a base-class view of them.

#include <optional>
#include <string>

class RootEntity;

// The conversation script of a character (set by "NPC_SetDialoguePath");
// nothing when the entity is no character or has no script set.
std::optional<std::string> CharacterDialogueScript(RootEntity* character);
