#pragma once
// The catalogue's active object as the target of a combat script function.
// The catalogue keeps the object's kind beside it: a function finds its
// object only when the active object is of the kind it works on. No active
// object gives the function's "not set" line, one of another kind its
// wrong-kind line, and in both cases nothing changes.

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "resources/DataLibrary.h"

inline DataLibrary* Library() noexcept { return EngineGlobals::Instance()->dataLibrary; }

template <class T>
constexpr ScriptTarget LibraryObjectTarget(const char* missingReason, const char* wrongKindReason) {
    ScriptTarget target;
    target.find = []() -> void* {
        const DataLibrary* library = Library();
        return library != nullptr ? library->GetActiveObject().pointer : nullptr;
    };
    target.whenMissing = MissingTarget::Reason;
    target.missingReason = missingReason;
    target.isKind = [](const void*) {
        const DataLibrary* library = Library();
        return library != nullptr && library->GetActiveObjectAs<T>() != nullptr;
    };
    target.wrongKindReason = wrongKindReason;
    return target;
}
