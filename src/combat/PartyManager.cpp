/*
 * Owns the party's members through a NamedList that takes the raw pointers released from
 * CreatePartyMember, and deletes them only through Delete, which first clears every current,
 * leader, active and saved-active reference to them. A round starts with SetupCombat, which picks
 * the leader and the first member to give orders and binds each member to the status panel found
 * by its index. NextTurn then walks forward from the current member to the next one standing.
 * Target queries all filter members by IsValidTarget in party order. The per-tick loops re-read
 * the count on each pass.
 */
#include "combat/PartyManager.h"

#include "combat/Battle.h"
#include "combat/PartyClasses.h"
#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/TextHelpers.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUIBaseObject.h"

#include <algorithm>

PartyManager::~PartyManager() {
    ClearParty();
    CombatRecord& combat = engine_.combat;
    // The combat record's pointer is cleared only while it still names this manager, so a newer
    // manager registered there stays in place.
    if (combat.partyManager == this) combat.partyManager = nullptr;
}

// ---- members ----

Character* PartyManager::AddCharacter(std::string_view className) {
    std::unique_ptr<Character> member = CreatePartyMember(engine_, className);
    if (member == nullptr) return nullptr;
    // Ownership passes to the list through release(), filed under the class name it was made with,
    // which is the name DelCharacter later looks up.
    active_ = members_.Add(className, member.release());
    return active_;
}

void PartyManager::DelCharacter(std::string_view name) {
    // Only a member the list actually unlinked is deleted; an unknown name changes nothing.
    if (Character* member = members_.Remove(name)) Delete(member);
}

void PartyManager::ClearParty() {
    while (Character* member = members_.RemoveFirst()) Delete(member);
    // The active character may be a combatant outside the party, set through SetActiveCharacter or
    // PushActiveCharacter, so it is cleared here even though Delete already forgot every member.
    active_ = current_ = leader_ = nullptr;
}

void PartyManager::Delete(Character* member) {
    // Forgetting first means no pointer held here outlives the member.
    Forget(member);
    delete member;
}

void PartyManager::Forget(const Character* character) noexcept {
    if (active_ == character) active_ = nullptr;
    if (current_ == character) current_ = nullptr;
    if (leader_ == character) leader_ = nullptr;
    // Saved entries are nulled rather than erased, so each later PopActiveCharacter still pairs
    // with its push and simply restores null for a deleted member.
    std::replace(savedActive_.begin(), savedActive_.end(), const_cast<Character*>(character),
                 static_cast<Character*>(nullptr));
}

void PartyManager::ForgetDisplay(const CharDisplayPanel* display) noexcept {
    for (int32_t i = 0; i < members_.Count(); ++i) {
        Character* member = members_.GetAt(i);
        if (member->GetCharDisplay() == display) member->SetCharDisplay(nullptr);
    }
}

void PartyManager::PushActiveCharacter(Character* character) {
    savedActive_.push_back(active_);
    active_ = character;
}

void PartyManager::PopActiveCharacter() {
    // A pop without a matching push leaves the active character as it is.
    if (savedActive_.empty()) return;
    active_ = savedActive_.back();
    savedActive_.pop_back();
}

void PartyManager::RestoreParty() {
    for (int32_t i = 0; i < members_.Count(); ++i) {
        Character::StatsBlock& stats = members_.GetAt(i)->GetStats();
        // Fallen members are filled too, so this also stands them up again.
        stats[Character::kHP] = stats[Character::kMaxHP];
        stats[Character::kMP] = stats[Character::kMaxMP];
    }
}

void PartyManager::ReviveFallen() {
    // Revive is called on every member, standing or not; which ones rise is left to it.
    for (int32_t i = 0; i < members_.Count(); ++i) members_.GetAt(i)->Revive(1);
}

// ---- targets ----

bool PartyManager::IsDefeated() const {
    for (int32_t i = 0; i < members_.Count(); ++i) {
        if (members_.GetAt(i)->IsAlive()) return false;
    }
    // With no members the loop never runs, so an empty party counts as defeated.
    return true;
}

Character* PartyManager::FindFirst(int32_t command, int32_t /*argument*/) const {
    for (int32_t i = 0; i < members_.Count(); ++i) {
        Character* member = members_.GetAt(i);
        if (member->IsValidTarget(command)) return member;
    }
    return nullptr;
}

Character* PartyManager::GetRandomCharacter(int32_t command, int32_t /*argument*/) const {
    std::vector<Character*> valid;
    for (int32_t i = 0; i < members_.Count(); ++i) {
        Character* member = members_.GetAt(i);
        if (member->IsValidTarget(command)) valid.push_back(member);
    }
    // Without a candidate there is nothing to choose, and no number is
    // drawn: a seeded battle reproduces only if every draw happens exactly
    // where it always does.
    if (valid.empty()) return nullptr;
    // One draw picks among the candidates by remainder: with three valid members and a draw of 7,
    // 7 % 3 = 1 picks the second.
    return valid[static_cast<size_t>(GameRand()) % valid.size()];
}

void PartyManager::ListTargets(std::vector<TargetRecord>& list, int32_t command, int32_t /*argument*/) const {
    for (int32_t i = 0; i < members_.Count(); ++i) {
        const Character* member = members_.GetAt(i);
        // Names longer than the window's limit are cut by TargetRecord::Make.
        if (member->IsValidTarget(command)) list.push_back(TargetRecord::Make(member->GetName(), member->GetCombatId()));
    }
}

// ---- the battle field ----

void PartyManager::AssignIds(int32_t& counter) {
    // The counter is shared across sides: starting at 4 with three members gives ids 4, 5, 6 and
    // leaves 7 for whoever is numbered next.
    for (int32_t i = 0; i < members_.Count(); ++i) members_.GetAt(i)->SetCombatId(counter++);
}

void PartyManager::PlaceOnField(int32_t layout) {
    // Any other layout leaves positions, facing and sprites as they were.
    if (layout != 0) return;
    // Two staggered files down the right of the field, facing left.
    for (int32_t i = 0; i < members_.Count(); ++i) {
        Character* member = members_.GetAt(i);
        // Even indexes stand at x 500, odd at 550, each 30 lower than the last: i = 0 gives (500,
        // 300), i = 1 (550, 330), i = 2 (500, 360).
        member->SetScreenPosition(i % 2 == 0 ? 500 : 550, 300 + 30 * i);
        member->SetFacing(1);
        member->GetFieldSprite().SetDrawFlags(1);
        member->PlaceFieldSprite();
    }
}

namespace {

void ShowCommandsFor(const EngineGlobals& engine, Character& member) {
    // Without a running battle no command window is shown.
    if (Battle* battle = engine.combat.battle) battle->ShowCommandsFor(member);
}

// The status panel of the member at that place in the party, if the battle
// screen has one.
CharDisplayPanel* FindDisplay(const EngineGlobals& engine, int32_t index) {
    GUIManager* gui = engine.guiManager;
    if (gui == nullptr) return nullptr;
    // The panel is looked up by party index, e.g. "CombatCharDisplay2" for the third member; the
    // cast gives null when no object has that name or it is not a panel.
    return dynamic_cast<CharDisplayPanel*>(gui->FindObject("CombatCharDisplay" + std::to_string(index)));
}

}  // namespace

void PartyManager::SetupCombat() {
    bool leaderFound = false;
    for (int32_t i = 0; i < members_.Count(); ++i) {
        Character* member = members_.GetAt(i);
        // Every flag is cleared first so that only the leader ends up marked.
        member->SetActiveMember(false);
        if (!leaderFound && member->IsAlive()) {
            leaderFound = true;
            // When nobody stands, the current member and the leader keep whatever they held
            // before.
            current_ = leader_ = member;
            member->SetActiveMember(true);
            ShowCommandsFor(engine_, *member);
        }
        // A member without a matching panel is bound to null, dropping any panel from an earlier
        // battle.
        member->SetCharDisplay(FindDisplay(engine_, i));
        member->ResetAction();
    }
}

bool PartyManager::NextTurn() {
    int32_t start = 0;
    for (int32_t i = 0; i < members_.Count(); ++i) {
        // If the current member is null or not in the party, start stays 0 and the search begins
        // at the first member.
        if (members_.GetAt(i) == current_) start = i + 1;
    }
    for (int32_t i = start; i < members_.Count(); ++i) {
        Character* member = members_.GetAt(i);
        if (member->IsAlive()) {
            current_ = member;
            ShowCommandsFor(engine_, *member);
            return true;
        }
    }
    // Returning false leaves the current member unchanged.
    return false;
}

// ---- experience ----

std::string PartyManager::MakeExperienceMessage(int32_t amount) const {
    // A party without a leader (nobody stood at the round's start) is named
    // as a combatant without a name is.
    const std::string name = leader_ != nullptr ? leader_->GetName() : "Anonymous";
    return FormatString("%s and her friends got %i experience!", name, amount);
}

void PartyManager::DistributeExperience(int32_t total) {
    const int32_t count = members_.Count();
    if (count == 0) return;
    // The remainder is dropped: 100 experience over 3 members gives 33 each, and 1 is lost.
    const int32_t share = total / count;
    for (int32_t i = 0; i < members_.Count(); ++i) members_.GetAt(i)->GainExperience(share);
}

// ---- every tick ----

void PartyManager::LoadFieldSprites() {
    // The sprite scripts may change the party; the walk re-reads its length.
    for (int32_t i = 0; i < members_.Count(); ++i) members_.GetAt(i)->LoadFieldSprite();
}

void PartyManager::UpdateAll() {
    for (int32_t i = 0; i < members_.Count(); ++i) members_.GetAt(i)->Update();
}

void PartyManager::DrawAll() {
    for (int32_t i = 0; i < members_.Count(); ++i) members_.GetAt(i)->DrawFieldSprite();
}
