/*
 * Tests that an AIDrawingList picks an animation slot from the first root state that holds, picks
 * a frame from the subject's timer and facing, and paints that frame onto a canvas. SetUp files
 * two animations and a two-slot "Body" package in the manager, makes a canvas, and builds a list
 * that reads subject.animTimer and subject.animDirection through their addresses. Each test adds
 * entries, sets subject fields, draws, and reads back one pixel. Other tests cover the stderr
 * lines for failures, filing in the globals record, layering and switches, palettes, slot bounds,
 * and references cleared when packages or animations are destroyed.
 */
#include "world/ai/AIDrawingList.h"

#include "core/EngineGlobals.h"
#include "world/ai/AITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using aitest::AITest;
using testsupport::OutputCapture;

// The defaulted == lets EXPECT_EQ compare read pixels channel by channel, and the operator<< below
// lets gtest print a mismatch.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

// Reads one pixel through Allegro and drops its alpha, widening each channel to int.
Rgb PixelAt(const BitmapWrapper& image, int x, int y) {
    unsigned char r = 0, g = 0, b = 0, a = 0;
    al_unmap_rgba(al_get_pixel(image.GetBitmap(), x, y), &r, &g, &b, &a);
    return Rgb{r, g, b};
}

// The colour of catalogue frame "Fi".
Rgb FrameColour(int i) { return Rgb{10 * i, 100, 200}; }

class AIDrawingListTest : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        // "Stand" shows F0 in every direction; "Walk" steps F1, F2 facing
        // 0 and F3, F4 facing 1, two ticks a frame.
        stand = AddAnimation("Stand", 2, {{0}, {0}}, 1);
        // At two ticks a frame, times 0 and 1 show the first frame of a direction, 2 and 3 the
        // second, and 4 wraps back to the first.
        walk = AddAnimation("Walk", 2, {{1, 2}, {3, 4}}, 2);
        body = manager->AddDrawingPackage("Body", std::make_unique<AIDrawingPackage>(g()));
        body->AllocateSpace(2);
        body->SetAnimation(0, "Stand");
        body->SetAnimation(1, "Walk");
        canvas = aitest::SolidImage(0, 0, 0);
        // The list keeps the addresses of the subject's timer and direction, so a test only
        // changes those fields before each Draw.
        list = std::make_unique<AIDrawingList>(g(), &subject.animTimer, &subject.animDirection);
        // Slot 0 while stationary, slot 1 while walking.
        AnimationState::StateList& roots = list->GetStateLists();
        // Roots are tried in the order they were added, and the first whose property holds chooses
        // the slot.
        roots.Add("Standing", std::make_unique<AnimationState>(g(), 0, "Subject", "", "St|Stationary", 0));
        roots.Add("Walking", std::make_unique<AnimationState>(g(), 1, "Subject", "", "St|Walking", 0));
    }

    // Each number in frames[d] becomes a frame named "F" plus that number under the Walker
    // heading. The frame count is taken from direction 0 alone, so every direction is given the
    // same length.
    Animation* AddAnimation(const std::string& name, int directions, std::vector<std::vector<int>> frames,
                            int ticks) {
        auto animation = std::make_unique<Animation>(g());
        animation->SetDirectionCount(directions);
        animation->SetFrameCount(static_cast<int32_t>(frames[0].size()));
        animation->Allocate();
        animation->SetActiveHeading("Images", "Characters", "Walker");
        for (int d = 0; d < directions; ++d)
            for (size_t f = 0; f < frames[static_cast<size_t>(d)].size(); ++f)
                animation->SetAnimationFrame(d, static_cast<int32_t>(f),
                                             "F" + std::to_string(frames[static_cast<size_t>(d)][f]));
        animation->SetDuration(ticks);
        return manager->AddAnimation(name, std::move(animation));
    }

    // Filling with opaque black first means a draw that paints nothing reads back as 0,0,0.
    Rgb DrawAndRead() {
        canvas->Fill(0, 0, 0, 255);
        list->Draw(canvas.get(), 0, 0, 0);
        return PixelAt(*canvas, 1, 1);
    }

    Animation* stand = nullptr;
    Animation* walk = nullptr;
    AIDrawingPackage* body = nullptr;
    std::unique_ptr<BitmapWrapper> canvas;
    std::unique_ptr<AIDrawingList> list;
};

// Traces: walking, time 2, facing 0 gives frame index 1, so F2. Time 4 wraps to index 0, so F1.
// Time 3, facing 1 gives index 1 of the second direction, so F4.
TEST_F(AIDrawingListTest, StateTreesChooseTheSlotAndTimeAndFacingTheFrame) {
    list->AddPackage("Body", "Body");
    const struct {
        bool stationary, walking;
        int time, direction;
        Rgb expected;
    } cases[] = {
        {true, false, 0, 0, FrameColour(0)},  {true, true, 3, 1, FrameColour(0)},  // the first root wins
        {false, true, 0, 0, FrameColour(1)},  {false, true, 2, 0, FrameColour(2)},
        {false, true, 4, 0, FrameColour(1)},  {false, true, 3, 1, FrameColour(4)},
    };
    for (const auto& c : cases) {
        subject.stationary = c.stationary;
        subject.walking = c.walking;
        subject.animTimer = c.time;
        subject.animDirection = c.direction;
        EXPECT_EQ(DrawAndRead(), c.expected) << c.stationary << c.walking << " " << c.time << " " << c.direction;
    }
}

// Three failures, each leaving the canvas black with one stderr line: no root holds, so the slot
// is -1. Slot 1 names an animation that was never filed. Facing 5 is beyond the two directions, so
// no frame is found for time 9.
TEST_F(AIDrawingListTest, EachFailureDrawsNothingWithItsLine) {
    list->AddPackage("Body", "Body");
    subject.stationary = false;
    subject.walking = false;
    {
        OutputCapture capture;
        EXPECT_EQ(DrawAndRead(), (Rgb{0, 0, 0}));
        EXPECT_EQ(capture.Stderr(), "AIDP_DrawToImage:  Failed, -1 Animation is out of range\n");
    }
    subject.walking = true;
    body->SetAnimation(1, "NoSuchAnimation");
    {
        OutputCapture capture;
        EXPECT_EQ(DrawAndRead(), (Rgb{0, 0, 0}));
        EXPECT_EQ(capture.Stderr(), "AIDP_DrawToImage:  Failed, Animation 1 is not valid\n");
    }
    body->SetAnimation(1, "Walk");
    subject.animDirection = 5;
    subject.animTimer = 9;
    {
        OutputCapture capture;
        EXPECT_EQ(DrawAndRead(), (Rgb{0, 0, 0}));
        EXPECT_EQ(capture.Stderr(), "AIDP_DrawToImage:  Failed, GetFrameByTime(5, 9) returned NULL\n");
    }
    // Without an image or a value address nothing at all happens.
    AIDrawingList blind(g(), nullptr, &subject.animDirection);
    blind.AddPackage("Body", body);
    OutputCapture capture;
    blind.Draw(canvas.get(), 0, 0, 0);
    list->Draw(nullptr, 0, 0, 0);
    EXPECT_EQ(capture.Stderr(), "");
}

// A list is filed in the record it is handed: a drawing package of that
// record leaves the list's entries when it is destroyed.
TEST_F(AIDrawingListTest, AListIsFiledInTheRecordItIsHanded) {
    // A record separate from the fixture's, so the test can check which record's drawingLists the
    // list joins.
    EngineGlobals own;
    auto package = std::make_unique<AIDrawingPackage>(own);
    {
        AIDrawingList mine(own, &subject.animTimer, &subject.animDirection);
        EXPECT_EQ(own.drawingLists, std::vector<AIDrawingList*>{&mine});
        EXPECT_EQ(std::count(g().drawingLists.begin(), g().drawingLists.end(), &mine), 0);
        mine.AddPackage("Hat", package.get());
        package.reset();
        ASSERT_NE(mine.FindEntry("Hat"), nullptr);
        EXPECT_EQ(mine.FindEntry("Hat")->package, nullptr);
    }
    EXPECT_TRUE(own.drawingLists.empty());
}

// The hat package shows Walk in both slots, so at time 0 and facing 0 it paints F1 over the body's
// F0.
TEST_F(AIDrawingListTest, EntriesLayerInOrderAndObeyTheirSwitches) {
    auto hat = std::make_unique<AIDrawingPackage>(g());
    hat->AllocateSpace(2);
    hat->SetAnimation(0, walk);
    hat->SetAnimation(1, walk);
    manager->AddDrawingPackage("Hat", std::move(hat));
    list->AddPackage("Body", "Body");
    list->AddPackage("Hat", "Hat");
    // An unknown package name adds no entry, which is why the count stays at two.
    list->AddPackage("Ghost", "NoSuchPackage");  // nothing added
    EXPECT_EQ(list->GetEntryCount(), 2);
    subject.animTimer = 0;
    subject.animDirection = 0;
    EXPECT_EQ(DrawAndRead(), FrameColour(1));  // the later entry lies on top
    list->Disable("Hat");
    EXPECT_EQ(DrawAndRead(), FrameColour(0));
    list->Enable("Hat");
    list->SwitchPackage("Hat", "Body");
    EXPECT_EQ(DrawAndRead(), FrameColour(0));
    // A failed switch leaves the entry on the package it already had, which the previous call set
    // to Body.
    list->SwitchPackage("Hat", "NoSuchPackage");  // keeps its package
    EXPECT_EQ(list->FindEntry("Hat")->package, body);
    list->Remove("Hat");
    list->Remove("Body");
    EXPECT_EQ(list->GetEntryCount(), 0);
    EXPECT_EQ(DrawAndRead(), (Rgb{0, 0, 0}));

    // With debug on, each drawn entry writes a line naming its package.
    list->SetDebug(true);
    list->AddPackage("Body", "Body");
    OutputCapture capture;
    list->Draw(canvas.get(), 0, 0, 0);
    EXPECT_EQ(capture.Stderr(), "List wrapper used Body\n");
}

// The red frame is stored as indices into a three-set palette, so the palette chosen at draw time
// decides the colour.
TEST_F(AIDrawingListTest, PalettesColourIndexedFramesAndAForcedPaletteWins) {
    // A red frame indexed against a palette of three one-colour sets.
    ColorMatrix palette{3, 1, {{al_map_rgb(255, 0, 0)}, {al_map_rgb(0, 255, 0)}, {al_map_rgb(0, 0, 255)}}};
    auto red = g().dataLibrary->Register("Images", "Characters", "Walker", "Red", aitest::SolidImage(255, 0, 0));
    ASSERT_NE(red, nullptr);
    red->ConvertToIndexed(&palette, &g().paletteIndex);
    auto animation = std::make_unique<Animation>(g());
    animation->SetFrameCount(1);
    animation->Allocate();
    animation->SetActiveHeading("Images", "Characters", "Walker");
    animation->SetAnimationFrame(0, 0, "Red");
    animation->SetDuration(1);
    manager->AddAnimation("Tinted", std::move(animation));
    auto package = std::make_unique<AIDrawingPackage>(g());
    package->AllocateSpace(1);
    package->SetAnimation(0, "Tinted");
    manager->AddDrawingPackage("Cloak", std::move(package));
    list->AddPackage("Cloak", "Cloak");
    subject.animDirection = 0;

    EXPECT_EQ(DrawAndRead(), (Rgb{255, 0, 0}));  // palette 0 by default
    // Setting the entry's palette to 2 draws blue and also leaves the globals' paletteIndex at 2.
    list->SetPalette("Cloak", 2);
    EXPECT_EQ(DrawAndRead(), (Rgb{0, 0, 255}));
    EXPECT_EQ(g().paletteIndex, 2);
    // A forced palette overrides each entry's own palette. Passing -1 lifts it, and the entry's
    // palette 2 draws blue again.
    list->SetForcedPalette(1);
    EXPECT_EQ(DrawAndRead(), (Rgb{0, 255, 0}));
    list->SetForcedPalette(-1);
    EXPECT_EQ(DrawAndRead(), (Rgb{0, 0, 255}));
}

// Slot indices at or beyond the count, or below zero, are ignored on set and return null on get. A
// negative allocation leaves zero slots, and a fresh allocation starts with empty slots.
TEST_F(AIDrawingListTest, DrawingPackageSlotsAreBoundsChecked) {
    EXPECT_EQ(body->GetCount(), 2);
    body->SetAnimation(2, "Walk");
    body->SetAnimation(-1, "Walk");
    EXPECT_EQ(body->GetSlot(2), nullptr);
    EXPECT_EQ(body->GetFrame(1, 1, 1), Frame(4));
    EXPECT_EQ(body->GetFrame(5, 0, 0), nullptr);
    body->AllocateSpace(-4);
    EXPECT_EQ(body->GetCount(), 0);
    body->AllocateSpace(3);
    EXPECT_EQ(body->GetSlot(0), nullptr);
}

// Type code 1202 destroys an animation and 1201 a drawing package. Each removal clears the
// manager's active pointer and its name, and nulls any package slot or list entry that pointed at
// the object, so the next draw is silent and black.
TEST_F(AIDrawingListTest, DestroyedPackagesAndAnimationsLeaveNoDanglingReferences) {
    list->AddPackage("Body", "Body");
    manager->SetActiveDrawingPackage(body);
    manager->SetActiveAnimation(walk);
    DeletePointer(walk, 1202);
    EXPECT_EQ(manager->GetActiveAnimation(), nullptr);
    EXPECT_EQ(manager->GetAnimation("Walk"), nullptr);
    EXPECT_EQ(body->GetSlot(1), nullptr);
    DeletePointer(body, 1201);
    EXPECT_EQ(manager->GetActiveDrawingPackage(), nullptr);
    EXPECT_EQ(manager->GetDrawingPackage("Body"), nullptr);
    EXPECT_EQ(list->FindEntry("Body")->package, nullptr);
    OutputCapture capture;
    EXPECT_EQ(DrawAndRead(), (Rgb{0, 0, 0}));
    EXPECT_EQ(capture.Stderr(), "");
}

}  // namespace
