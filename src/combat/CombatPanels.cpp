#include "combat/CombatPanels.h"

#include "combat/CombatGlobals.h"
#include "combat/PartyManager.h"

CharDisplayPanel::~CharDisplayPanel() {
    if (PartyManager* party = CombatGlobals::Instance().partyManager) party->ForgetDisplay(this);
}
