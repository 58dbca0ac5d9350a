#pragma once
// What a bindings file offers: the rows of its family of script functions
// (see ScriptFunction.h). Which family is registered when is the composition
// root's table; a class's header declares its family's rows without pulling
// in the dispatcher.

#include <span>

struct ScriptFunctionRow;

// A family's rows, in the order they are registered; the rows are constants
// that outlive every state.
using ScriptRows = std::span<const ScriptFunctionRow>;
