#pragma once
// The catalogue's active object as the target of a combat script function.
// The catalogue keeps the object's kind beside it: a function finds its
// object only when the active object is of the kind it works on. No active
// object gives the function's "not set" line, one of another kind its
// wrong-kind line, and in both cases nothing changes.

#include "core/script/ScriptFunction.h"
#include "resources/DataLibrary.h"

#include <string>

// The catalogue the combat script functions work on: the engine record's
// (LibraryObjectBindings.cpp).
DataLibrary* Library() noexcept;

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

// A catalogue path from a script's arguments 1 to 4: section, catalogue,
// heading and name. The caller checks `args.Failed()` afterwards.
struct LibraryPath {
    std::string section, catalogue, heading, name;

    static LibraryPath Read(ScriptArgs& args) {
        return {std::string(args.Text(1)), std::string(args.Text(2)), std::string(args.Text(3)),
                std::string(args.Text(4))};
    }
    // The entry filed there, whatever its kind (the catalogue reports a miss).
    const CatalogueEntry* Entry(const DataLibrary* library) const {
        return library != nullptr ? library->GetEntry(section, catalogue, heading, name) : nullptr;
    }
    // The resource filed there as that kind (the catalogue reports a miss or
    // another kind).
    template <class T>
    T* Get(const DataLibrary* library) const {
        return library != nullptr ? library->Get<T>(section, catalogue, heading, name) : nullptr;
    }
};
