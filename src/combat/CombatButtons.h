#pragma once
// The four button callbacks through which the battle screen's buttons reach
// the combat manager: an order's command, its target, and the command
// window's pages. A button names them ("CombatButton_OrderCommand", ...);
// the GUI hands every name that begins with "Combat" to this table.

#include "gui/widgets/GUIButton.h"

#include <string_view>

struct EngineGlobals;

class CombatButtonTable final : public CombatButtons {
public:
    // The callback of that name, or none.
    ButtonCallback Find(std::string_view name) const override;
};

// Makes the table the GUI's combat table.
void InstallCombatButtons(EngineGlobals& g);
