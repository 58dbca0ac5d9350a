/*
 * Runs chosen rows of the engine's start-up table in two passes: every name is checked first, so a
 * misspelt one throws before anything is built, and then the table is walked in its own order.
 */
#include "support/StartupSteps.h"

#include "app/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace testsupport {

void RunStartupSteps(EngineGlobals& g, std::initializer_list<std::string_view> names) {
    const std::span<const StartupStep> steps = StartupSteps();
    for (std::string_view name : names) {
        const bool known = std::any_of(steps.begin(), steps.end(),
                                       [name](const StartupStep& step) { return step.name == name; });
        if (!known) throw std::invalid_argument("no start-up step is named " + std::string(name));
    }
    for (const StartupStep& step : steps) {
        // The walk goes over the table, so a name given twice still runs its step only once.
        if (std::find(names.begin(), names.end(), step.name) != names.end()) RunStartupStep(step, g);
    }
}

}  // namespace testsupport
