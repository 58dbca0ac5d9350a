#pragma once
// A world for the AI and animation tests: the script host, the property
// manager, a resource catalogue with a heading of small memory images, the AI
// manager with the functions of the AI families, and a stand-in character
// reachable through the list name "Subject" with a few state booleans and
// integers.

#include "core/PropertyManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace aitest {

// The fields a character would route.
struct Subject {
    bool stationary = true;
    bool walking = false;
    bool trotting = false;
    bool running = false;
    int32_t animTimer = 0;
    int32_t animDirection = 4;
    int32_t health = 16;
    int32_t mana = 0;
    float speed = 2.5f;
};

inline Subject*& ActiveSubject() {
    static Subject* subject = nullptr;
    return subject;
}

inline PropertyRef RouteSubject(EngineGlobals&, const std::string& /*item*/, const std::string& property) {
    Subject* s = ActiveSubject();
    if (s == nullptr) return {};
    if (property == "St|Stationary") return PropertyRef::Bool(&s->stationary);
    if (property == "St|Walking") return PropertyRef::Bool(&s->walking);
    if (property == "St|Trotting") return PropertyRef::Bool(&s->trotting);
    if (property == "St|Running") return PropertyRef::Bool(&s->running);
    if (property == "AnimTimer") return PropertyRef::Int(&s->animTimer);
    if (property == "AnimDirection") return PropertyRef::Int(&s->animDirection);
    if (property == "Health") return PropertyRef::Int(&s->health);
    if (property == "Mana") return PropertyRef::Int(&s->mana);
    if (property == "Speed") return PropertyRef::Float(&s->speed);
    return {};
}

// A solid 4 by 4 memory image of one colour.
inline std::unique_ptr<BitmapWrapper> SolidImage(unsigned char r, unsigned char g, unsigned char b) {
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    auto image = BitmapWrapper::Create(4, 4, nullptr);
    image->Fill(r, g, b, 255);
    return image;
}

class AITest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        g().propertyManager = g().Own(std::make_unique<PropertyManager>(g()));
        g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        DataLibrary& library = *g().dataLibrary;
        library.AddSection("Images");
        library.AddCatalogue("Images", "Characters");
        library.AddHeading("Images", "Characters", "Walker");
        // Frames "F0" to "F7", each of its own colour (red = 10 x frame).
        for (int i = 0; i < 8; ++i) {
            library.Register("Images", "Characters", "Walker", "F" + std::to_string(i),
                             SolidImage(static_cast<unsigned char>(10 * i), 100, 200));
        }
        manager = g().aiManager = g().Own(std::make_unique<AIManager>(g()));
        testsupport::RegisterFamilies(
            L, {PropertyScriptRows(), AIScriptRows(), AnimationScriptRows(), AITrailingScriptRows()});
        PropertyManager::RegisterRouter(g(), "Subject", &RouteSubject);
        ActiveSubject() = &subject;
    }

    void TearDown() override {
        ActiveSubject() = nullptr;
        ScriptTest::TearDown();
    }

    BitmapWrapper* Frame(int i) {
        return g().dataLibrary->Get<BitmapWrapper>("Images", "Characters", "Walker", "F" + std::to_string(i));
    }

    AIManager* manager = nullptr;
    Subject subject;
};

}  // namespace aitest
