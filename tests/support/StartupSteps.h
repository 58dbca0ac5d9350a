#pragma once
// Chosen steps of the engine's own start-up table (app/Engine.cpp), for a
// test or a benchmark that builds only the managers it needs, in the order
// the game builds them. Needs no test framework.

#include "core/EngineGlobals.h"

#include <initializer_list>
#include <string_view>

namespace testsupport {

// Runs the steps with these names, each with the script families that follow
// it, in the table's order, whatever the order of the names. Throws std::invalid_argument, before running any, when a name
// names no step.
void RunStartupSteps(EngineGlobals& g, std::initializer_list<std::string_view> names);

}  // namespace testsupport
