/*
 * A status panel that goes away unbinds itself from the record's party.
 */
#include "combat/CombatPanels.h"

#include "combat/PartyManager.h"
#include "core/EngineGlobals.h"

CharDisplayPanel::~CharDisplayPanel() {
    if (PartyManager* party = combat_.partyManager) party->ForgetDisplay(this);
}
