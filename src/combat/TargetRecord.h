#pragma once
// One entry of the target window: a combatant's name as the window shows it
// and its combat id (-1 for the collective entries such as "All Enemies").

#include <cstdint>
#include <string>
#include <string_view>

struct TargetRecord {
    // The window keeps at most this many characters of a name.
    static constexpr size_t kMaxNameLength = 35;

    std::string name;
    int32_t combatId = -1;

    static TargetRecord Make(std::string_view name, int32_t combatId) {
        return TargetRecord{std::string(name.substr(0, kMaxNameLength)), combatId};
    }
};
