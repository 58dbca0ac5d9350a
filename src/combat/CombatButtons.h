#pragma once
// The four button callbacks through which the battle screen's buttons reach
// the combat manager: an order's command, its target, and the command
// window's pages. A button names them ("CombatButton_OrderCommand", ...);
// the GUI hands every name that begins with "Combat" to this table.

#include "gui/widgets/GUIButton.h"

#include <string_view>

// The callback of that name, or none.
ButtonCallback GetCombatButtonCallback(std::string_view name);

// Makes the table the GUI's combat table.
void InstallCombatButtonCallbacks() noexcept;
