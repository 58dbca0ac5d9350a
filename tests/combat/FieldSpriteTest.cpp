// Field sprites: the animated layers (their cycle in the three modes, the
// frame a position shows, locking), the drawing lists, the sprite's
// instruction queue tick by tick, its draw position and its composition on
// the canvas.

#include "combat/FieldSprite.h"

#include "core/EngineGlobals.h"
#include "resources/BitmapWrapper.h"
#include "support/TestSupport.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::OutputCapture;

// The fixture starts the engine, requires Allegro and makes every new bitmap a memory bitmap, so
// images can be built and read back without a display. It owns every solid-colour image it hands
// out, so the animations and layers that point at them stay valid until the test ends. Most tests
// build the same three-frame animation, lock it with FinishCalcsAndLock and then step it. The
// sprite tests attach drawing lists to a FieldSprite, queue instructions and drive them with
// Update, checking position, active list and canvas after each call.
class FieldSpriteTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // Set after Allegro is ensured, so that every bitmap created from here on is a memory
        // bitmap and al_get_pixel can read back what was drawn on it.
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    }

    // A solid image of one colour.
    const BitmapWrapper* Image(unsigned char r, unsigned char g, unsigned char b, int size = 4) {
        // Kept in the fixture's vector so that the returned raw pointer outlives the call;
        // SetFrameImage receives only that pointer.
        images.push_back(BitmapWrapper::Create(size, size, nullptr));
        images.back()->Fill(r, g, b, 255);
        return images.back().get();
    }

    // Three frames of 4, 4 and 8 ticks: a cycle of 16.
    FieldSpriteanimation ThreeFrames() {
        FieldSpriteanimation animation;
        // Three frames; the second argument is the value GetSecondValue reports, left at 1 here.
        animation.SetFrameData(3, 1);
        animation.SetFrameImage(0, Image(255, 0, 0), 4, 0);
        animation.SetFrameImage(1, Image(0, 255, 0), 4, 0);
        // Durations 4 + 4 + 8 give the cycle length of 16 that GetCycleLength reports once the
        // animation is locked.
        animation.SetFrameImage(2, Image(0, 0, 255), 8, 0);
        return animation;
    }

    // The index of the frame shown now; -1 for none.
    static int Shown(const FieldSpriteanimation& animation) {
        const FieldSpriteanimation::Frame* frame = animation.GetCurrentFrame();
        if (frame == nullptr) return -1;
        // Pointer difference into GetFrames() gives the index, which relies on GetCurrentFrame
        // pointing into that same storage.
        return static_cast<int>(frame - animation.GetFrames().data());
    }

    // Freed when the test ends, so no animation or layer may be used after its test.
    std::vector<std::unique_ptr<BitmapWrapper>> images;
};

// ---- animations ----

TEST_F(FieldSpriteTest, AnimationCycleInItsThreeModes) {
    struct Case {
        const char* mode;
        // Member function that picks the mode; null keeps the default, which is the loop.
        void (FieldSpriteanimation::*set)();
        // Positions after each of the first 18 steps, from 0.
        std::vector<int> positions;
    };
    // The loop wraps from 15 to 0 at step 16. Play once stops at 15, the last position of the
    // 16-tick cycle. Oscillate turns at 15 and walks back, so step 16 gives 14.
    const Case cases[] = {
        {"loop", nullptr, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2}},
        {"play once", &FieldSpriteanimation::SetPlayOnce,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15, 15}},
        {"oscillate", &FieldSpriteanimation::SetOscillation,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 13, 12}},
    };
    for (const Case& c : cases) {
        FieldSpriteanimation animation = ThreeFrames();
        // Applied before locking, because a locked animation ignores SetPlayOnce, as the locking
        // test shows.
        if (c.set != nullptr) (animation.*c.set)();
        ASSERT_TRUE(animation.FinishCalcsAndLock()) << c.mode;
        EXPECT_EQ(animation.GetCycleLength(), 16);
        std::vector<int> positions;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            animation.Step();
            positions.push_back(animation.GetPosition());
        }
        EXPECT_EQ(positions, c.positions) << c.mode;
        // GetTickCount counts every Step, including those where play once holds the position at
        // 15.
        EXPECT_EQ(animation.GetTickCount(), 18) << c.mode;
    }

    // Oscillating all the way back: down to 0, then up again.
    FieldSpriteanimation back = ThreeFrames();
    back.SetOscillation();
    back.FinishCalcsAndLock();
    // Steps 1–15 climb to 15 and steps 16–30 walk back from 14 to 0, so after 30 steps the
    // position is 0 and step 31 turns upward to 1.
    for (int i = 0; i < 30; ++i) back.Step();
    EXPECT_EQ(back.GetPosition(), 0);
    back.Step();
    EXPECT_EQ(back.GetPosition(), 1);

    // Play once ends on the last frame.
    FieldSpriteanimation once = ThreeFrames();
    once.SetPlayOnce();
    once.FinishCalcsAndLock();
    // After 40 steps the position rests at 15, which lies in frame 2's ticks 8–15.
    for (int i = 0; i < 40; ++i) once.Step();
    EXPECT_EQ(Shown(once), 2);
}

TEST_F(FieldSpriteTest, APositionShowsTheFrameWhoseTicksHoldIt) {
    FieldSpriteanimation animation = ThreeFrames();
    animation.FinishCalcsAndLock();
    // From the durations 4, 4 and 8: frame 0 holds positions 0–3, frame 1 holds 4–7 and frame 2
    // holds 8–15.
    const int expected[16] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    for (int position = 0; position < 16; ++position) {
        EXPECT_EQ(Shown(animation), expected[position]) << position;
        animation.Step();
    }
    EXPECT_EQ(Shown(animation), 0) << "after 16 steps the loop is back at frame 0";

    // Without auto-update the chosen frame shows; an index outside the
    // frames (the count itself) chooses frame 0.
    animation.SetAutoUpdate(false);
    // With auto-update off, the fixed frame decides what is shown, not the position.
    animation.SetFrame(2);
    EXPECT_EQ(Shown(animation), 2);
    // 3 equals the frame count, so it is out of range; GetFixedFrame then reads 0, not 3.
    animation.SetFrame(3);
    EXPECT_EQ(Shown(animation), 0);
    EXPECT_EQ(animation.GetFixedFrame(), 0);
}

TEST_F(FieldSpriteTest, AnUnsetFrameKeepsTheAnimationUnlockedAndStill) {
    struct Case {
        const BitmapWrapper* image;
        int32_t duration;
    };
    // A frame counts as unset in two ways: a null image with a valid duration, or an image with a
    // negative duration.
    const Case cases[] = {{nullptr, 4}, {Image(1, 2, 3), -1}};
    for (const Case& c : cases) {
        FieldSpriteanimation animation;
        animation.SetFrameData(2, 1);
        animation.SetFrameImage(0, Image(9, 9, 9), 4, 0);
        animation.SetFrameImage(1, c.image, c.duration, 0);
        // Captures stderr so that the warning text can be compared exactly.
        OutputCapture capture;
        EXPECT_FALSE(animation.FinishCalcsAndLock());
        EXPECT_EQ(capture.Stderr(), "FieldSpriteanimation::FinishCalcsAndLock:  Warning, Frame 1 not set\n");
        // After a failed lock, Step does not advance and GetCurrentFrame returns null.
        EXPECT_FALSE(animation.IsLocked());
        animation.Step();
        EXPECT_EQ(animation.GetPosition(), 0) << "an unlocked animation does not step";
        EXPECT_EQ(Shown(animation), -1) << "and shows nothing";
    }
}

TEST_F(FieldSpriteTest, ALockedAnimationRefusesChangesAndAnEmptyOneShowsNothing) {
    FieldSpriteanimation animation = ThreeFrames();
    animation.FinishCalcsAndLock();
    // All three calls come after locking and are ignored: the count stays 3, frame 0 keeps its
    // image and the mode stays loop.
    animation.SetFrameData(1, 5);
    animation.SetFrameImage(0, nullptr, 1, 0);
    animation.SetPlayOnce();
    EXPECT_EQ(animation.GetFrameCount(), 3);
    EXPECT_NE(animation.GetFrames()[0].image, nullptr);
    EXPECT_FALSE(animation.IsPlayOnce());

    // No frames at all: locked, but there is nothing to show, however it is
    // asked (a fixed frame with no frames is none).
    FieldSpriteanimation empty;
    // A count of zero frames is accepted, and the negative second value is clamped to 1.
    empty.SetFrameData(0, -4);
    EXPECT_EQ(empty.GetSecondValue(), 1) << "a negative second value becomes 1";
    // Locking succeeds with no frames, because there is no frame that could be unset.
    EXPECT_TRUE(empty.FinishCalcsAndLock());
    EXPECT_EQ(Shown(empty), -1);
    empty.SetAutoUpdate(false);
    EXPECT_EQ(Shown(empty), -1);
    empty.Step();
    empty.Draw(0, 0);  // nothing to draw, no crash

    FieldSpriteanimation refused;
    // A negative frame count is refused, so the count stays at 0.
    refused.SetFrameData(-3, 1);
    EXPECT_EQ(refused.GetFrameCount(), 0);
}

TEST_F(FieldSpriteTest, ClonesAreLockedCopiesThatStartAfresh) {
    FieldSpriteanimation source = ThreeFrames();
    source.SetOscillation();
    source.FinishCalcsAndLock();
    for (int i = 0; i < 5; ++i) source.Step();
    // The clone is locked and copies the mode and the cycle length. It shares the frame image
    // pointers, but it starts at position 0 even though the source had stepped 5 times.
    const std::unique_ptr<FieldSpriteanimation> clone = source.Clone();
    EXPECT_TRUE(clone->IsLocked());
    EXPECT_TRUE(clone->IsOscillating());
    EXPECT_EQ(clone->GetCycleLength(), 16);
    EXPECT_EQ(clone->GetPosition(), 0);
    EXPECT_EQ(clone->GetFrames()[2].image, source.GetFrames()[2].image);

    // Layers are clones: what happens to the source later does not reach them.
    FieldSpriteDrawingList list;
    // A null source yields null and adds no layer, so only the next two registrations count.
    EXPECT_EQ(list.RegisterAnim("Body", nullptr), nullptr);
    // One source can back two layers, and each layer gets its own clone.
    list.RegisterAnim("Body", &source);
    list.RegisterAnim("Arm", &source);
    EXPECT_EQ(list.GetLayerCount(), 2);
    EXPECT_NE(list.FindLayer("Body"), &source);
    // Step advances every layer in the list, so Arm reaches position 2 after two steps.
    list.Step();
    list.Step();
    EXPECT_EQ(list.FindLayer("Arm")->GetPosition(), 2);
    // Reset returns each layer's position to 0.
    list.Reset();
    EXPECT_EQ(list.FindLayer("Body")->GetPosition(), 0);
}

// ---- the sprite ----

TEST_F(FieldSpriteTest, DrawPositionLiftsTheFigureByItsHeight) {
    FieldSprite sprite(g());
    sprite.SetDrawingOffsets(-20, -40);
    // The third argument is the height. The draw Y subtracts it, so a higher figure is drawn
    // further up the screen.
    sprite.SetPosition(100.9f, 300.7f, 20.5f);
    // 100.9 with the offset -20 gives 80.
    EXPECT_EQ(sprite.GetDrawX(), 80);
    EXPECT_EQ(sprite.GetDrawY(), 239) << "trunc(300 - 20.5 - 40)";
    // GetIntY is the truncated ground Y, without height or offset.
    EXPECT_EQ(sprite.GetIntY(), 300);
    sprite.SetPosition(-10.5f, 5.0f, 10.0f);
    // Truncation toward zero gives -30, not -31. Y is 5 - 10 - 40 = -45.
    EXPECT_EQ(sprite.GetDrawX(), -30);
    EXPECT_EQ(sprite.GetDrawY(), -45);
}

TEST_F(FieldSpriteTest, InstructionsPlayOutTickByTick) {
    FieldSprite sprite(g());
    sprite.AddDrawingList("Moving", std::make_unique<FieldSpriteDrawingList>());
    sprite.AddDrawingList("Idling", std::make_unique<FieldSpriteDrawingList>());
    const FieldSpriteDrawingList* moving = sprite.FindDrawingList("Moving");
    const FieldSpriteDrawingList* idling = sprite.FindDrawingList("Idling");
    // The sprite raises and lowers this counter through the pointer, so busy must stay alive for
    // as long as the sprite updates.
    int32_t busy = 0;
    sprite.SetSyncCounter(&busy);
    sprite.PushInstruction(kFsBusyUp);
    sprite.PushState("Moving");
    sprite.PushMove(40.0f, 50.0f, 6.0f);
    sprite.PushInstruction(kFsWait, 2);
    sprite.PushState("Idling");
    sprite.PushInstruction(kFsBusyDown);

    struct Tick {
        int32_t busy;
        const FieldSpriteDrawingList* state;
        float x;
    };
    // Tick 2 runs three blocks in one Update: the state, the move (which is instant, so x is 40 at
    // once) and the wait. The wait of 2 holds ticks 3 and 4, and tick 5 runs the last two blocks.
    const Tick ticks[] = {
        {1, nullptr, 0.0f},   // the counter goes up, nothing more this tick
        {1, moving, 40.0f},   // "Moving", the move, then the wait is set
        {1, moving, 40.0f},   // waiting
        {1, moving, 40.0f},   // waiting
        {0, idling, 40.0f},   // "Idling" and the counter back down
    };
    for (size_t i = 0; i < std::size(ticks); ++i) {
        sprite.Update();
        EXPECT_EQ(busy, ticks[i].busy) << "tick " << i + 1;
        EXPECT_EQ(sprite.GetActiveDrawingList(), ticks[i].state) << "tick " << i + 1;
        EXPECT_EQ(sprite.GetX(), ticks[i].x) << "tick " << i + 1;
    }
    // All six queued blocks have been consumed.
    EXPECT_EQ(sprite.GetInstructions().GetCount(), 0);
    // 50 - 6 = 44, so no drawing offset applies here.
    EXPECT_EQ(sprite.GetDrawY(), 44) << "the move recomputed the draw position";

    // Without a counter 200 and 201 count nothing; 201 goes on, 200 and 105
    // end the tick; 102 sets the flags; a state of no name selects none.
    FieldSprite loose(g());
    loose.AddDrawingList("Idling", std::make_unique<FieldSpriteDrawingList>());
    loose.PushState("Idling");
    loose.PushInstruction(kFsBusyDown);
    loose.PushInstruction(kFsSetDrawFlags, 1);
    loose.PushInstruction(kFsBusyUp);
    loose.PushState("Nowhere");
    loose.PushInstruction(kFsYield);
    loose.PushInstruction(kFsResetState);
    // First Update: Idling is selected, the busy-down goes on, the flags are set, and the busy-up
    // ends the tick with three blocks left.
    loose.Update();
    EXPECT_EQ(loose.GetDrawFlags(), 1);
    EXPECT_NE(loose.GetActiveDrawingList(), nullptr);
    EXPECT_EQ(loose.GetInstructions().GetCount(), 3);
    // Second Update: the unknown name leaves no active list, and the yield ends the tick before
    // the reset runs.
    loose.Update();
    EXPECT_EQ(loose.GetActiveDrawingList(), nullptr);
    EXPECT_EQ(loose.GetInstructions().GetCount(), 1);
}

TEST_F(FieldSpriteTest, CommonCodesPauseAndWaitToo) {
    FieldSprite sprite(g());
    sprite.PushInstruction(kBlockInteger, 2);  // the wait counter := 2
    sprite.PushInstruction(kBlockPause);
    sprite.PushMove(7.0f, 0.0f, 0.0f);
    sprite.Update();  // 10, then 0 stops
    // The pause ended the first tick with the wait counter at 2, so the move is still queued.
    EXPECT_EQ(sprite.GetWaitCounter(), 2);
    sprite.Update();
    sprite.Update();
    // Ticks 2 and 3 are spent waiting, so x has not moved yet.
    EXPECT_EQ(sprite.GetX(), 0.0f);
    sprite.Update();
    // The fourth Update finally runs the move.
    EXPECT_EQ(sprite.GetX(), 7.0f);
}

TEST_F(FieldSpriteTest, TheActiveStateStepsEachTick) {
    FieldSpriteanimation animation = ThreeFrames();
    animation.FinishCalcsAndLock();
    auto list = std::make_unique<FieldSpriteDrawingList>();
    const FieldSpriteanimation* layer = list->RegisterAnim("Body", &animation);
    FieldSprite sprite(g());
    sprite.AddDrawingList("Idling", std::move(list));
    // With no active list, Update steps no layer.
    sprite.Update();
    EXPECT_EQ(layer->GetPosition(), 0) << "no state is active yet";
    sprite.SetActiveDrawingList("Idling");
    // Each Update steps the active list's layers once, so 5 updates give position 5.
    for (int i = 0; i < 5; ++i) sprite.Update();
    EXPECT_EQ(layer->GetPosition(), 5);
    // SetFrame on the sprite reaches the layer and becomes its fixed frame.
    sprite.SetFrame(2);
    EXPECT_EQ(layer->GetFixedFrame(), 2);
    // Clearing the lists also clears the active list, so no pointer into a removed list remains.
    sprite.ClearDrawingLists();
    EXPECT_EQ(sprite.GetActiveDrawingList(), nullptr);
    EXPECT_EQ(sprite.GetStateCount(), 0);
}

TEST_F(FieldSpriteTest, DrawComposesTheActiveStateOnTheCanvasAtTheDrawPosition) {
    FieldSpriteanimation body;
    body.SetFrameData(1, 1);
    body.SetFrameImage(0, Image(200, 40, 40, 4), 1, 0);
    body.FinishCalcsAndLock();
    auto list = std::make_unique<FieldSpriteDrawingList>();
    list->RegisterAnim("Body", &body);

    FieldSprite sprite(g());
    sprite.AddDrawingList("Idling", std::move(list));
    sprite.SetActiveDrawingList("Idling");
    sprite.SetCanvasSize(8, 8);
    sprite.SetPosition(10.0f, 12.0f, 0.0f);
    sprite.SetPalette(3);

    const std::unique_ptr<BitmapWrapper> screen = BitmapWrapper::Create(32, 32, nullptr);
    screen->ClearToBlack();
    // Draw renders onto the current target, and it has to restore that target afterwards.
    screen->SetAsTarget();
    sprite.Draw();
    EXPECT_EQ(GetPaletteIndex(), 0) << "an invisible sprite draws nothing";
    sprite.SetVisible(true);
    // With zero height and no offsets, the canvas lands at the position (10, 12).
    sprite.Draw();
    EXPECT_EQ(al_get_target_bitmap(), screen->GetBitmap()) << "the target is restored";
    EXPECT_EQ(GetPaletteIndex(), 3);
    auto red = [&](int x, int y) {
        unsigned char r = 0, g = 0, b = 0;
        al_unmap_rgb(al_get_pixel(screen->GetBitmap(), x, y), &r, &g, &b);
        return r;
    };
    // The 4×4 image covers screen pixels 10–13 and rows 12–15. The rest of the 8×8 canvas stays
    // clear.
    EXPECT_EQ(red(10, 12), 200);
    EXPECT_EQ(red(13, 15), 200);
    EXPECT_EQ(red(14, 16), 0) << "outside the frame's image the canvas is clear";
    EXPECT_EQ(red(9, 12), 0);
}

TEST_F(FieldSpriteTest, TheCanvasIsComposedAgainOnlyWhenWhatItShowsChanges) {
    FieldSpriteanimation body;
    body.SetFrameData(2, 1);
    body.SetFrameImage(0, Image(200, 40, 40, 4), 1, 0);
    body.SetFrameImage(1, Image(40, 200, 40, 4), 1, 0);
    body.FinishCalcsAndLock();
    // Auto-update is off, so only SetFrame chooses which of the two frames is shown.
    body.SetAutoUpdate(false);
    auto list = std::make_unique<FieldSpriteDrawingList>();
    list->RegisterAnim("Body", &body);
    FieldSprite sprite(g());
    sprite.AddDrawingList("Idling", std::move(list));
    sprite.SetActiveDrawingList("Idling");
    sprite.SetCanvasSize(8, 8);
    sprite.SetVisible(true);
    sprite.SetFrame(0);

    const std::unique_ptr<BitmapWrapper> screen = BitmapWrapper::Create(16, 16, nullptr);
    auto drawn = [&] {
        screen->ClearToBlack();
        sprite.Draw();
        unsigned char r = 0, g = 0, b = 0;
        // Pixel (1, 1) lies inside the frame's image, so its colour tells which frame was
        // composed.
        al_unmap_rgb(al_get_pixel(screen->GetBitmap(), 1, 1), &r, &g, &b);
        return std::pair<int, int>{r, g};
    };
    EXPECT_EQ(drawn(), (std::pair<int, int>{200, 40}));
    // GetChangeCount counts changes to the canvas bitmap; an unchanged count across draws means
    // the canvas was not composed again.
    const uint64_t composed = sprite.GetCanvas()->GetChangeCount();
    EXPECT_EQ(drawn(), (std::pair<int, int>{200, 40}));
    EXPECT_EQ(sprite.GetCanvas()->GetChangeCount(), composed) << "nothing changed: not composed again";
    sprite.SetFrame(1);
    EXPECT_EQ(drawn(), (std::pair<int, int>{40, 200})) << "another frame";
    // Drawn into by someone else: composed again.
    sprite.GetCanvas()->Fill(0, 0, 255, 255);
    EXPECT_EQ(drawn(), (std::pair<int, int>{40, 200}));
    // Setting the size again, even to the same 8×8, makes a new canvas that is composed on the
    // next Draw.
    sprite.SetCanvasSize(8, 8);
    EXPECT_EQ(drawn(), (std::pair<int, int>{40, 200})) << "a new canvas";
}

TEST_F(FieldSpriteTest, InstructionsLeftAtTheEndGoWithTheSprite) {
    // The sanitizer build sees a leak if the queued blocks outlived it.
    auto sprite = std::make_unique<FieldSprite>(g());
    sprite->PushMove(1.0f, 2.0f, 3.0f);
    sprite->PushState("Idling");
    sprite->PushInstruction(kFsWait, 5);
    EXPECT_EQ(sprite->GetInstructions().GetCount(), 3);
    // Destroying the sprite with three blocks still queued must free those blocks.
    sprite.reset();
}

}  // namespace
