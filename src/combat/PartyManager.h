#pragma once
// The player's party: its members in the order they were added (each filed
// under the class name it was added with), the member whose orders are
// being taken, the round's leader, and the active character on which the
// Character_ script functions act. Scripts build the party by class name;
// the battle numbers, places, orders, revives, rewards and draws its members
// through it. Members, their levels and experience last from battle to
// battle.

#include "combat/Character.h"
#include "combat/TargetRecord.h"
#include "core/NamedList.h"
#include "core/script/ScriptRows.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct EngineGlobals;

class PartyManager {
public:
    // The record it lives in: it makes its members there, and finds the
    // running battle and the battle screen's panels there.
    explicit PartyManager(EngineGlobals& engine) : engine_(engine) {}
    ~PartyManager();
    PartyManager(const PartyManager&) = delete;
    PartyManager& operator=(const PartyManager&) = delete;

    // A new member of the class named "Corrabel", "Kestivan", "Wenmira",
    // "Marzipel", "Ismeth" or "Solvane" (exactly), appended and made the
    // active character; any other name adds nobody and gives null.
    Character* AddCharacter(std::string_view className);
    // Deletes the first member filed under the name; no such member: nothing.
    void DelCharacter(std::string_view name);
    // Deletes every member; the party stays usable.
    void ClearParty();
    // Every member back to full HP and MP.
    void RestoreParty();
    // Every fallen member (HP below 1) stands again with 1 HP.
    void ReviveFallen();

    int32_t GetCount() const noexcept { return members_.Count(); }
    // The member at a party index; null outside the party.
    Character* GetAt(int32_t index) const { return members_.GetAt(index); }
    const NamedList<Character>& GetCharacterList() const noexcept { return members_; }
    Character* GetCurrentCharacter() const noexcept { return current_; }
    Character* GetLeader() const noexcept { return leader_; }
    Character* GetActiveCharacter() const noexcept { return active_; }
    void SetActiveCharacter(Character* character) noexcept { active_ = character; }

    // True when nobody stands (an empty party too).
    bool IsDefeated() const;
    // The first member valid for the command, or null.
    Character* FindFirst(int32_t command, int32_t argument) const;
    // A uniformly random member valid for the command, or null.
    Character* GetRandomCharacter(int32_t command, int32_t argument) const;
    // One entry per member valid for the command, in party order.
    void ListTargets(std::vector<TargetRecord>& list, int32_t command, int32_t argument) const;
    // Each member in order takes the counter's value as its combat id.
    void AssignIds(int32_t& counter);
    // Layout 0: the members' home positions, facing and sprites.
    void PlaceOnField(int32_t layout);

    // A round's start: the first member standing leads and gives its orders
    // first; every member gets its status panel and a cleared order.
    void SetupCombat();
    // The next member standing after the current one gives its orders;
    // false when nobody follows.
    bool NextTurn();
    void ResetTurn() noexcept { current_ = nullptr; }

    std::string MakeExperienceMessage(int32_t amount) const;
    // Every member, fallen or not, gains an equal share (integer division).
    void DistributeExperience(int32_t total);

    void LoadFieldSprites();
    void UpdateAll();
    void DrawAll();

    // While a script runs for a combatant, the Character_ functions act on
    // it; afterwards the previous active character is back.
    void PushActiveCharacter(Character* character);
    void PopActiveCharacter();

    // Drops every reference to a combatant that is going away.
    void Forget(const Character* character) noexcept;
    // Unbinds a status panel that is going away from every member.
    void ForgetDisplay(const CharDisplayPanel* display) noexcept;

private:
    // Deletes a member after every reference to it is gone.
    void Delete(Character* member);

    EngineGlobals& engine_;
    NamedList<Character> members_;
    Character* current_ = nullptr;
    Character* leader_ = nullptr;
    Character* active_ = nullptr;
    // Active characters put aside while a script runs for another one.
    std::vector<Character*> savedActive_;
};

// The PartyManager_ functions (PartyManagerBindings.cpp); the Character_
// functions are registered after them.
ScriptRows PartyScriptRows();
