#include "combat/CombatPanels.h"

#include "combat/PartyManager.h"
#include "core/EngineGlobals.h"

CharDisplayPanel::~CharDisplayPanel() {
    if (PartyManager* party = EngineGlobals::Instance()->combat.partyManager) party->ForgetDisplay(this);
}
