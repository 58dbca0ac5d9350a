#include "world/ai/Animation.h"

#include "world/ai/AITestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using aitest::AITest;
using testsupport::OutputCapture;

class AnimationTest : public AITest {
protected:
    // An animation of `frames` frames of `ticks` ticks in `directions`
    // directions, frame f of every row being catalogue image "Ff".
    std::unique_ptr<Animation> Build(int directions, int frames, int ticks) {
        auto animation = std::make_unique<Animation>(g());
        animation->SetDirectionCount(directions);
        animation->SetFrameCount(frames);
        animation->Allocate();
        animation->SetActiveHeading("Images", "Characters", "Walker");
        for (int d = 0; d < directions; ++d)
            for (int f = 0; f < frames; ++f) animation->SetAnimationFrame(d, f, "F" + std::to_string(f));
        animation->SetDuration(ticks);
        return animation;
    }
};

TEST_F(AnimationTest, FrameByTime) {
    auto animation = Build(2, 4, 6);
    EXPECT_EQ(animation->GetTotalDuration(), 24);
    const struct {
        int direction, time, frame;  // frame -1: none
    } cases[] = {
        {0, 0, 0},   {0, 5, 0},  {0, 6, 1},  {0, 11, 1}, {0, 23, 3}, {0, 24, 0},  // wraps after the total
        {1, 13, 2},  {1, 49, 0},                                                // second row
        {2, 0, -1},  {-1, 0, -1},                                               // no such direction
        {0, -1, -1},                                                            // times count up from 0
    };
    for (const auto& c : cases) {
        BitmapWrapper* expected = c.frame < 0 ? nullptr : Frame(c.frame);
        EXPECT_EQ(animation->GetFrameByTime(c.direction, c.time), expected) << c.direction << " " << c.time;
    }
}

TEST_F(AnimationTest, ZeroTotalsAndDurationsShowNothing) {
    auto noDuration = Build(1, 4, 0);
    EXPECT_EQ(noDuration->GetFrameByTime(0, 3), nullptr);
    EXPECT_EQ(noDuration->GetFrame(0, 0), nullptr);

    auto noFrames = std::make_unique<Animation>(g());
    noFrames->SetDuration(6);
    EXPECT_EQ(noFrames->GetTotalDuration(), 0);
    EXPECT_EQ(noFrames->GetFrameByTime(0, 0), nullptr);

    // Declaring the sizes afterwards renews the total from the kept duration.
    noFrames->SetDirectionCount(1);
    noFrames->SetFrameCount(3);
    EXPECT_EQ(noFrames->GetTotalDuration(), 18);
}

TEST_F(AnimationTest, ShrinkingTheFrameCountNeverReadsPastTheRow) {
    auto animation = Build(1, 4, 6);
    // Fewer frames without a new table: the total follows the count, and a
    // time that used to reach frame 3 now wraps inside the first two.
    animation->SetFrameCount(2);
    EXPECT_EQ(animation->GetTotalDuration(), 12);
    EXPECT_EQ(animation->GetFrameByTime(0, 23), Frame(1));

    // More directions than rows and more frames than cells: empty, with the
    // warning, never a read outside the table.
    animation->SetDirectionCount(3);
    animation->SetFrameCount(8);
    OutputCapture capture;
    EXPECT_EQ(animation->GetFrameByTime(2, 0), nullptr);
    EXPECT_EQ(animation->GetFrameByTime(0, 47), nullptr);
    EXPECT_EQ(animation->GetFrame(0, 7), nullptr);
    EXPECT_EQ(capture.Stderr(),
              "Animation::GetFrameByTime: Warning, Direction/Frame 2/0 was NULL\n"
              "Animation::GetFrameByTime: Warning, Direction/Frame 0/7 was NULL\n");
}

TEST_F(AnimationTest, SizesTakePositiveValuesOnly) {
    auto animation = Build(2, 4, 6);
    animation->SetDirectionCount(0);
    animation->SetFrameCount(-3);
    EXPECT_EQ(animation->GetDirectionCount(), 2);
    EXPECT_EQ(animation->GetFrameCount(), 4);
    // Reallocating with the kept counts empties the cells.
    animation->SetDirectionCount(8);
    animation->Allocate();
    OutputCapture capture;
    EXPECT_EQ(animation->GetFrameByTime(7, 0), nullptr);
    EXPECT_EQ(capture.Stderr(), "Animation::GetFrameByTime: Warning, Direction/Frame 7/0 was NULL\n");
}

TEST_F(AnimationTest, SettingFramesReportsMissesAndIgnoresCellsOutsideTheTable) {
    Animation animation(g());
    animation.SetFrameCount(2);
    animation.Allocate();
    {
        OutputCapture capture;
        animation.SetAnimationFrame(0, 0, "F0");
        EXPECT_EQ(capture.Stderr(), "Animation::SetAnimationFrame:  Failed, rActiveHeading was not set\n");
    }
    animation.SetActiveHeading("Images", "Characters", "Walker");
    // A texture file filed among the images is no frame.
    g().dataLibrary->Register("Images", "Characters", "Walker", "NotAnImage",
                              std::make_unique<TextureFileRecord>(TextureFileRecord{"x"}));
    OutputCapture capture;
    animation.SetAnimationFrame(0, 0, "F5");
    animation.SetAnimationFrame(0, 1, "Missing");
    animation.SetAnimationFrame(0, 1, "NotAnImage");
    animation.SetAnimationFrame(0, 2, "F1");   // outside: nothing
    animation.SetAnimationFrame(-1, 0, "F1");  // outside: nothing
    animation.SetDuration(1);
    EXPECT_EQ(capture.Stderr(),
              "Animation::SetAnimationFrame: Warning, 0 1 Missing not found\n"
              "Animation::SetAnimationFrame: Warning, 0 1 NotAnImage not found\n");
    EXPECT_EQ(animation.GetFrame(0, 0), Frame(5));
    EXPECT_EQ(animation.GetFrame(0, 1), nullptr);
}

// --- State trees ------------------------------------------------------------------

TEST_F(AnimationTest, StateTreeFollowsTheWatchedBooleans) {
    // Root: matches while the subject is not stationary (compare value 1:
    // a state matches while its byte differs from the compare value).
    AnimationState root(g(), 0, "Subject", "", "St|Stationary", 1);
    root.AddChild("Walk", 1, "Subject", "", "St|Walking", 0);
    root.AddChild("Run", 2, "Subject", "", "St|Running", 0);
    const struct {
        bool stationary, walking, running;
        int expected;
    } cases[] = {
        {true, false, false, -1},  // the root's byte equals its compare value
        {true, true, true, -1},    // whatever the children say
        {false, false, false, 0},  // no child matches: the root's own index
        {false, true, false, 1},
        {false, false, true, 2},
        {false, true, true, 1},    // the first child in order wins
    };
    for (const auto& c : cases) {
        subject.stationary = c.stationary;
        subject.walking = c.walking;
        subject.running = c.running;
        EXPECT_EQ(root.Resolve(), c.expected) << c.stationary << c.walking << c.running;
    }
    EXPECT_EQ(root.FindChild("Run")->GetResultIndex(), 2);
    EXPECT_EQ(root.FindChild("Jump"), nullptr);
}

TEST_F(AnimationTest, StateWithoutAWatchedFieldNeverMatches) {
    const std::string warning = "Animation State Constructor:  Warning, Watch Pointer was found to be NULL\n";
    auto capture = std::make_unique<OutputCapture>();
    AnimationState missing(g(), 3, "Subject", "", "St|Flying", 0);
    AnimationState notABoolean(g(), 3, "Subject", "", "Speed", 0);  // a float
    AnimationState noList(g(), 3, "Nowhere", "", "St|Walking", 0);
    EXPECT_EQ(capture->Stderr(), warning + warning + warning);
    capture.reset();
    for (const AnimationState* state : {&missing, &notABoolean, &noList}) {
        EXPECT_FALSE(state->IsWatching());
        EXPECT_EQ(state->Resolve(), -1);
    }

    // A child without a field is skipped; the next one decides.
    subject.stationary = false;
    subject.walking = true;
    AnimationState root(g(), 0, "Subject", "", "St|Stationary", 1);
    {
        OutputCapture quiet;
        root.AddChild("Broken", 5, "Subject", "", "St|Flying", 0);
    }
    root.AddChild("Walk", 1, "Subject", "", "St|Walking", 0);
    EXPECT_EQ(root.Resolve(), 1);
}

}  // namespace
