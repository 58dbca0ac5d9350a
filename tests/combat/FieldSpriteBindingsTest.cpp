// The FSprite_, FSpriteAnim_ and FSpriteDL_ functions: a sprite script that
// keeps the protocol builds its states; each function's lines; objects of
// the wrong kind are refused and left alone; the animations built for one
// state do not pile up.

#include "combat/EnemyImageCache.h"
#include "combat/FieldSprite.h"
#include "combat/FieldSpriteBindings.h"
#include "combat/EnemyPrototype.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "support/ScriptTestSupport.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Maker the library is given for field sprite animations: it returns a new FieldSpriteanimation
// with the deleter the library uses to free it.
MadeResource MakeAnimation() {
    return MadeResource{ResourceRef::Of(new FieldSpriteanimation),
                        [](void* object) { delete static_cast<FieldSpriteanimation*>(object); }};
}

// Fixture with a library that can make field sprite animations, the FSprite_, FSpriteAnim_ and
// FSpriteDL_ functions registered, and three small frame images under Images/Combat/Frames.
class FieldSpriteBindingsTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // Memory bitmaps let canvases and frames be made without a display.
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        // The library is owned through g() and set as g().dataLibrary, so Lua and the test see the
        // same library.
        library = g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        library->SetResourceMaker(ResourceKind::FieldSpriteAnimation, MakeAnimation);
        testsupport::RegisterFamilies(
            L, {DataLibraryTreeScriptRows(), DataLibraryResourceScriptRows(), FieldSpriteScriptRows()});
        library->AddSection("Images");
        library->AddCatalogue("Images", "Combat");
        library->AddHeading("Images", "Combat", "Frames");
        // These are the image names the scripts' FSpriteAnim_SetFrameImage calls look up.
        for (const char* name : {"Stand0", "Stand1", "Swing0"}) {
            library->Register("Images", "Combat", "Frames", name, BitmapWrapper::Create(4, 4, nullptr));
        }
    }

    DataLibrary* library = nullptr;
};

// A state built in place: the sprite saved, a hot animation filled and
// locked, cloned into the state, the state hooked to the sprite.
constexpr const char* kTwoStates = R"(
    FSprite_SetCanvasSize(64, 48)
    FSprite_SetDrawingOffsets(-32, -44)
    FSprite_SetPalette(2)
    FSprite_SetAttackOffset(36.5)
    FSpriteDL_CreateAndPush()
    DL_PushActiveEntity()
    DL_CreateHotFieldSpriteAnimation()
    FSpriteAnim_SetFrameData(2, 1)
    FSpriteAnim_SetFrameImage(0, "Images", "Combat", "Frames", "Stand0", 10, 0)
    FSpriteAnim_SetFrameImage(1, "Images", "Combat", "Frames", "Stand1", 10, 0)
    FSpriteAnim_SetOscillation()
    FSpriteAnim_FinishAndLock()
    FSpriteDL_RegisterAnimByPop("Body")
    FSpriteDL_PopAndHook("Idling")
    FSpriteDL_CreateAndPush()
    DL_PushActiveEntity()
    DL_CreateHotFieldSpriteAnimation()
    FSpriteAnim_SetFrameData(1, 1)
    FSpriteAnim_SetFrameImage(0, "Images", "Combat", "Frames", "Swing0", 1, 0)
    FSpriteAnim_SetAutoUpdate(0)
    FSpriteAnim_FinishAndLock()
    FSpriteDL_RegisterAnimByPop("Body")
    FSpriteDL_PopAndHook("HardAttacking")
)";

TEST_F(FieldSpriteBindingsTest, ASpriteScriptBuildsTheSpritesStates) {
    FieldSprite sprite(g());
    library->SetActiveObject(&sprite);
    // Empty output means every call in the two-state script succeeded.
    EXPECT_EQ(RunCapturing(kTwoStates), "");

    EXPECT_EQ(library->GetActiveObjectAs<FieldSprite>(), &sprite) << "the sprite is active again at the end";
    // Each DL_PushActiveEntity and FSpriteDL_CreateAndPush was matched by a pop, so the stack is
    // empty again.
    EXPECT_EQ(library->GetActiveStackDepth(), 0u);
    EXPECT_EQ(library->GetLooseCount(), 0u) << "the animations built for the states are gone";
    ASSERT_NE(sprite.GetCanvas(), nullptr);
    // The canvas is made at the size passed to FSprite_SetCanvasSize.
    EXPECT_EQ(sprite.GetCanvas()->GetWidth(), 64);
    EXPECT_EQ(sprite.GetCanvas()->GetHeight(), 48);
    EXPECT_EQ(sprite.GetDrawingOffsetX(), -32);
    EXPECT_EQ(sprite.GetPalette(), 2);
    EXPECT_FLOAT_EQ(sprite.GetAttackOffset(), 36.5f) << "the attack offset keeps its fraction";

    ASSERT_EQ(sprite.GetStateCount(), 2);
    const FieldSpriteDrawingList* idling = sprite.FindDrawingList("Idling");
    ASSERT_NE(idling, nullptr);
    const FieldSpriteanimation* body = idling->FindLayer("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsLocked());
    EXPECT_TRUE(body->IsOscillating());
    // 20 equals the two frames' 10 ticks added together.
    EXPECT_EQ(body->GetCycleLength(), 20);
    const FieldSpriteanimation* swing = sprite.FindDrawingList("HardAttacking")->FindLayer("Body");
    // FSpriteAnim_SetAutoUpdate(0) turned auto update off for the attacking state's layer.
    EXPECT_FALSE(swing->IsAutoUpdate());
    // The frame holds the very bitmap filed in the library, compared by pointer.
    EXPECT_EQ(swing->GetFrames()[0].image, library->Peek<BitmapWrapper>("Images", "Combat", "Frames", "Swing0"));
}

TEST_F(FieldSpriteBindingsTest, FiledAnimationsAreClonedIntoLayers) {
    library->AddSection("Anims");
    library->AddCatalogue("Anims", "Combat");
    library->AddHeading("Anims", "Combat", "Shared");
    EXPECT_EQ(RunCapturing(R"(
        DL_RegisterFieldSpriteAnimation("Anims", "Combat", "Shared", "Shine")
        FSpriteAnim_SetFrameData(1, 1)
        FSpriteAnim_SetFrameImage(0, "Images", "Combat", "Frames", "Stand0", 3, 0)
        FSpriteAnim_FinishAndLock()
    )"),
              "");
    // The registered animation is filed in the catalogue under Anims/Combat/Shared.
    FieldSpriteanimation* shine = library->Peek<FieldSpriteanimation>("Anims", "Combat", "Shared", "Shine");
    ASSERT_NE(shine, nullptr);

    FieldSprite sprite(g());
    library->SetActiveObject(&sprite);
    EXPECT_EQ(RunCapturing(R"(
        FSpriteDL_CreateAndPush()
        FSpriteDL_RegisterAnim("Glow", "Anims", "Combat", "Shared", "Shine")
        FSpriteDL_RegisterAnim("Ghost", "Anims", "Combat", "Shared", "Nothing")
        FSpriteDL_PopAndHook("Idling")
    )"),
              "DataLibrary:  Warning, Root/Anims/Combat/Shared/Nothing does not exist\n"
              "FSpriteDL_RegisterAnim:  Warning, Animation Shared Nothing was NULL\n");
    const FieldSpriteDrawingList* idling = sprite.FindDrawingList("Idling");
    ASSERT_NE(idling, nullptr);
    // Only Glow became a layer; Ghost was skipped.
    EXPECT_EQ(idling->GetLayerCount(), 1);
    EXPECT_NE(idling->FindLayer("Glow"), shine) << "a layer is a clone";
    EXPECT_EQ(library->Peek<FieldSpriteanimation>("Anims", "Combat", "Shared", "Shine"), shine)
        << "the filed animation stays with the catalogue";
}

TEST_F(FieldSpriteBindingsTest, FramesFromTheEnemyImageCache) {
    EnemyImageCache cache(g());
    // The CDL frame function takes its images from this cache.
    g().combat.enemyImageCache = &cache;
    // Without an open archive nothing is loaded: the frame is not found.
    FieldSpriteanimation animation;
    animation.SetFrameData(1, 1);
    library->SetActiveObject(&animation);
    EXPECT_EQ(RunCapturing("FSpriteAnim_CDL_SetFrameImage(0, 'MetaformIdle0', 5, 0)"),
              "FSpriteAnim_CDL_SetFrameImage:  Failed, image not found\n");
    // A failed lookup leaves the frame's image null.
    EXPECT_EQ(animation.GetFrames()[0].image, nullptr);
}

struct LineCase {
    const char* call;
    const char* line;
};

// With nothing active, each function reports its own line. The lines are matched exactly,
// including each function's spacing and the name it prints.
TEST_F(FieldSpriteBindingsTest, FunctionLines) {
    const LineCase noObject[] = {
        {"FSprite_SetCanvasSize(1, 2)", "FSprite_SetCanvasSize: Failed, active object was not set\n"},
        {"FSprite_SetDrawingOffsets(1, 2)", "FSprite_SetDrawingOffsets: Failed, active object was not set\n"},
        {"FSprite_SetPalette(1)", "FSprite_SetPalette: Failed, active object was not set\n"},
        {"FSprite_SetAttackOffset(1)", "FSprite_SetAttackOffsets: Failed, active object was not set\n"},
        {"FSpriteAnim_SetAutoUpdate(1)", "FSpriteAnim_SetAutoUpdate:  Failed, active object was not set\n"},
        {"FSpriteAnim_SetFrameData(1, 1)", "FSpriteAnim_SetFrameData:  Failed, active object was not set\n"},
        {"FSpriteAnim_SetFrameImage(0, 'a', 'b', 'c', 'd', 1, 0)",
         "FSpriteAnim_SetFrameImage:  Failed, active object was not set\n"},
        {"FSpriteAnim_CDL_SetFrameImage(0, 'a', 1, 0)",
         "FSpriteAnim_CDL_SetFrameImage:  Failed, active object was not set\n"},
        {"FSpriteAnim_SetOscillation()", "FSpriteAnim_SetOscillation:  Failed, active object was not set\n"},
        {"FSpriteAnim_SetPlayOnce()", "FSpriteAnim_SetPlayOnce:  Failed, active object was not set\n"},
        {"FSpriteAnim_FinishAndLock()", "FSpriteAnim_FinishAndLock:  Failed, active object was not set\n"},
        {"FSpriteDL_RegisterAnimByPop('Body')", "FSpriteDL_RegisterAnimByPop:  Failed, no active object\n"},
        {"FSpriteDL_PopAndHook('Idling')", ""},
        {"FSpriteDL_RegisterAnim('Body', 'a', 'b', 'c', 'd')",
         "DataLibrary - GetSection(N):  Failed, a not found\n"
         "FSpriteDL_RegisterAnim:  Warning, Animation c d was NULL\n"},
    };
    for (const LineCase& c : noObject) {
        library->SetActiveObject(ResourceRef{});
        EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    }

    // Canvas sizes must be positive and not too large: 0, -1 and 5000 are each refused.
    const LineCase badLists[] = {
        {"FSprite_SetCanvasSize(1)", "FSprite_SetCanvasSize: Failed, invalid argument list\n"},
        {"FSprite_SetCanvasSize(0, 5)", "FSprite_SetCanvasSize: Failed, invalid argument list\n"},
        {"FSprite_SetCanvasSize(5, -1)", "FSprite_SetCanvasSize: Failed, invalid argument list\n"},
        {"FSprite_SetCanvasSize(5000, 5)", "FSprite_SetCanvasSize: Failed, invalid argument list\n"},
        {"FSprite_SetDrawingOffsets(1)", "FSprite_SetDrawingOffsets: Failed, invalid argument list\n"},
        {"FSprite_SetPalette()", "FSprite_SetPalette: Failed, invalid argument list\n"},
        {"FSprite_SetAttackOffset(1, 2)", "FSprite_SetAttackOffsets: Failed, invalid argument list\n"},
        {"FSpriteDL_RegisterAnim('Body')", "FSpriteDL_RegisterAnim:  Failed, invalid argument list\n"},
        {"FSpriteDL_RegisterAnimByPop()", "FSpriteDL_RegisterAnimByPop:  Failed, invalid argument list\n"},
        {"FSpriteDL_PopAndHook()", "FSpriteDL_PopAndHook:  Failed, invalid argument list\n"},
    };
    FieldSprite sprite(g());
    for (const LineCase& c : badLists) {
        library->SetActiveObject(&sprite);
        EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    }
    // Because every size was refused, the sprite still has no canvas.
    EXPECT_EQ(sprite.GetCanvas(), nullptr) << "no refused size made a canvas";

    // Frame counts of -1 and 100000 are refused. An image name missing from the library warns
    // first and then fails.
    const LineCase badAnimationLists[] = {
        {"FSpriteAnim_SetAutoUpdate()", "FSpriteAnim_SetAutoUpdate:  Failed, invalid argument list\n"},
        {"FSpriteAnim_SetFrameData(2)", "FSpriteAnim_SetFrameData:  Failed, invalid argument list\n"},
        {"FSpriteAnim_SetFrameData(-1, 1)", "FSpriteAnim_SetFrameData:  Failed, invalid argument list\n"},
        {"FSpriteAnim_SetFrameData(100000, 1)", "FSpriteAnim_SetFrameData:  Failed, invalid argument list\n"},
        {"FSpriteAnim_SetFrameImage(0, 'a', 'b', 'c', 'd', 1)",
         "FSpriteAnim_SetFrameImage:  Failed, invalid argument list\n"},
        {"FSpriteAnim_SetFrameImage(0, 'Images', 'Combat', 'Frames', 'Nope', 1, 0)",
         "DataLibrary:  Warning, Root/Images/Combat/Frames/Nope does not exist\n"
         "FSpriteAnim_SetFrameImage:  Failed, image not found\n"},
        {"FSpriteAnim_CDL_SetFrameImage(0, 'a', 1)", "FSpriteAnim_CDL_SetFrameImage:  Failed, invalid argument list\n"},
    };
    FieldSpriteanimation animation;
    animation.SetFrameData(2, 1);
    for (const LineCase& c : badAnimationLists) {
        library->SetActiveObject(&animation);
        EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    }
    // The animation still has the two frames set before the loop.
    EXPECT_EQ(animation.GetFrameCount(), 2) << "no refused count replaced the frames";
}

TEST_F(FieldSpriteBindingsTest, AnObjectOfAnotherKindIsRefusedAndLeftAlone) {
    // A prototype is active: the sprite and animation functions find no
    // sprite or animation in it.
    EnemyPrototype prototype;
    const LineCase cases[] = {
        {"FSprite_SetCanvasSize(8, 8)", "FSprite_SetCanvasSize: Failed, active object is not a FieldSprite\n"},
        {"FSprite_SetAttackOffset(3)", "FSprite_SetAttackOffsets: Failed, active object is not a FieldSprite\n"},
        {"FSpriteAnim_SetFrameData(4, 1)",
         "FSpriteAnim_SetFrameData:  Failed, active object is not a FieldSpriteanimation\n"},
        {"FSpriteAnim_FinishAndLock()",
         "FSpriteAnim_FinishAndLock:  Failed, active object is not a FieldSpriteanimation\n"},
        {"FSpriteDL_RegisterAnimByPop('Body')", "FSpriteDL_RegisterAnimByPop:  Failed, no active object\n"},
    };
    for (const LineCase& c : cases) {
        // The active object is reset each time, and each refused call must leave the prototype
        // active.
        library->SetActiveObject(&prototype);
        EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
        EXPECT_EQ(library->GetActiveObjectAs<EnemyPrototype>(), &prototype) << c.call;
    }
    // The prototype's default minimum level is untouched by the refused calls.
    EXPECT_EQ(prototype.GetMinLevel(), 101);

    // A sprite is active: the animation functions refuse it too.
    FieldSprite sprite(g());
    library->SetActiveObject(&sprite);
    // A sprite is not an animation, so animation functions refuse it as well.
    EXPECT_EQ(RunCapturing("FSpriteAnim_SetPlayOnce()"),
              "FSpriteAnim_SetPlayOnce:  Failed, active object is not a FieldSpriteanimation\n");
}

TEST_F(FieldSpriteBindingsTest, BrokenProtocolsAddNothingAndLoseNothing) {
    // A state popped with no sprite beneath it: nothing is hooked, and the
    // list stays with the catalogue until the end.
    EXPECT_EQ(RunCapturing("FSpriteDL_CreateAndPush() FSpriteDL_PopAndHook('Idling')"), "");
    // The unhooked drawing list stays with the library as the one loose object.
    EXPECT_EQ(library->GetLooseCount(), 1u);
    EXPECT_FALSE(library->GetActiveObject().IsSet());

    // An animation popped with no state beneath it.
    EXPECT_EQ(RunCapturing("DL_CreateHotFieldSpriteAnimation() FSpriteAnim_FinishAndLock() "
                           "FSpriteDL_RegisterAnimByPop('Body')"),
              "FSpriteDL_RegisterAnimByPop:  Failed, no FSDL in the Stack\n");

    // A state hooked twice: the second time the list is the sprite's already.
    FieldSprite sprite(g());
    library->SetActiveObject(&sprite);
    EXPECT_EQ(RunCapturing("FSpriteDL_CreateAndPush() FSpriteDL_PopAndHook('Idling')"), "");
    EXPECT_EQ(sprite.GetStateCount(), 1);
    // The sprite is pushed and its own Idling list made active, so popping hooks an existing list
    // a second time.
    library->PushActiveEntity();
    library->SetActiveObject(sprite.FindDrawingList("Idling"));
    EXPECT_EQ(RunCapturing("FSpriteDL_PopAndHook('Again')"), "");
    // The list already belongs to the sprite, so the state count stays at 1.
    EXPECT_EQ(sprite.GetStateCount(), 1);
}

TEST_F(FieldSpriteBindingsTest, ASpriteThatGoesIsForgottenWithItsStates) {
    auto sprite = std::make_unique<FieldSprite>(g());
    library->SetActiveObject(sprite.get());
    ASSERT_EQ(RunCapturing("FSpriteDL_CreateAndPush() FSpriteDL_PopAndHook('Idling')"), "");
    // The sprite sits on the stack beneath its own drawing list, which is active.
    library->PushActiveEntity();
    library->SetActiveObject(sprite->FindDrawingList("Idling"));
    // Destroying the sprite clears both the active object and the stacked entry that pointed at
    // it.
    sprite.reset();
    EXPECT_FALSE(library->GetActiveObject().IsSet());
    EXPECT_EQ(library->PopActiveEntity().pointer, nullptr);
}

}  // namespace
