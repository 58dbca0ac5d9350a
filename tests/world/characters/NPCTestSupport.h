#pragma once
// A world for the character tests: the AI test world (script host, property
// manager, catalogue, AI manager) with an entity manager and the character
// functions, and helpers that make characters the way scripts do.

#include "world/ai/AITestSupport.h"
#include "world/entities/EntityManager.h"
#include "world/characters/NonPlayingCharacter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace npctest {

// A collision map with nothing in the way.
class OpenGround final : public CollisionMap {
public:
    bool IsBlocked(int32_t, int32_t, int32_t) const override { return false; }
    bool IsBlockedAlt(int32_t, int32_t, int32_t) const override { return false; }
    bool IsIsometric() const override { return false; }
};

class NPCTest : public aitest::AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        entities = g().entityManager = g().Own(std::make_unique<EntityManager>(g()));
        RegisterNPCRouter();
        testsupport::RegisterFamilies(L, {EntityScriptRows(), NPCScriptRows(), NPCDialogueScriptRows()});
    }

    // A dialogue character made by "EM_NPC_CreateNPC"; it is the active one.
    NPCStaticDialogue* Create(const std::string& name) {
        EXPECT_TRUE(Run("EM_NPC_CreateNPC('" + name + "', 'DialogueNPC')"));
        return static_cast<NPCStaticDialogue*>(AsCharacter(entities->GetNPC(name)));
    }

    // A character with the four movement states and a box of 10 by 10 by 28.
    NPCStaticDialogue* Walker(const std::string& name, int x, int y) {
        NPCStaticDialogue* npc = Create(name);
        EXPECT_TRUE(Run(R"(
            NPC_AllocateStateVariables(4)
            NPC_SetStateVariable(0, "Stationary", 1)
            NPC_SetStateVariable(1, "Walking", 0)
            NPC_SetStateVariable(2, "Trotting", 0)
            NPC_SetStateVariable(3, "Running", 0)
            NPC_SetBoundaryOffsetsData(-5, 5, -5, 5, -28, 0)
            NPC_SetPositionData()" + std::to_string(x) + ", " + std::to_string(y) + ", 0)"));
        return npc;
    }

    // A counting script: each run adds one to the global of that name and
    // keeps the script code it ran with.
    std::string CountingScript(const std::string& file, const std::string& counter) {
        dir.Write(file, counter + " = (" + counter + " or 0) + 1\n" + counter + "Code = GetScriptCode()\n");
        return Dir() + file;
    }

    EntityManager* entities = nullptr;
};

}  // namespace npctest
