/*
 * Tests the chat window. It covers the input box along the bottom, how many lines fit for a height
 * and font size, line order and the 256-line cap, and channel masks that hide categories. It also
 * checks the fallback without the chat font, that drawing only on a change matches drawing every
 * frame, and lines received and sent through a relay server. GreenInRow measures text by counting
 * green pixels, and SendTypedLineTest pumps a real client and server until a condition holds or
 * time runs out.
 */
#include "gui/chat/GUIChatWindow.h"

#include "core/Clock.h"
#include "gui/GUITestSupport.h"
#include "gui/GameFolderSupport.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"
#include "net/NetworkManager.h"
#include "relay/RelayServer.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using testsupport::PixelOf;

// A chat window as the game builds it, at the top level under its name.
class GUIChatWindowTest : public guitest::GUITest {
protected:
    // BuildInputBox is what loads the chat font from the game folder, so tests that draw text make
    // a GameFolder first.
    GUIChatWindow* Build(int32_t w = 600, int32_t h = 202) {
        gm->ResetActiveList();
        auto* window =
            static_cast<GUIChatWindow*>(gm->AddObject("DefaultChatWindow", std::make_unique<GUIChatWindow>(g())));
        window->SetDimensions(0, 0, w, h);
        window->BuildInputBox();
        return window;
    }
    GUIInputTextBox* Box(GUIChatWindow* window) {
        return static_cast<GUIInputTextBox*>(window->FindChild(GUIChatWindow::kInputBoxName));
    }
    // The text-green pixels of the row a line at y covers.
    int GreenInRow(GUIChatWindow* window, int y) {
        // SetRedraw makes the window draw afresh into a window-sized bitmap. Then it counts pixels
        // with green above 60 and red and blue below 40 in the 16 rows from y.
        auto target = BitmapWrapper::Create(window->GetWidth(), window->GetHeight(), nullptr);
        window->SetRedraw();
        gm->Draw(target.get());
        int green = 0;
        for (int row = y; row < y + 16; ++row)
            for (int x = 0; x < window->GetWidth(); ++x) {
                const testsupport::Rgba p = PixelOf(*target, x, row);
                green += p.g > 60 && p.r < 40 && p.b < 40;
            }
        return green;
    }
};

TEST_F(GUIChatWindowTest, TheInputBoxRunsAlongTheBottomAsManyDashesWide) {
    guitest::GameFolder folder;
    GUIChatWindow* window = Build();
    GUIInputTextBox* box = Box(window);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(window->IsInputReady());
    ASSERT_NE(window->GetFont(), nullptr);
    EXPECT_EQ(box->GetRect().left, 0);
    // The box is 21 high and flush with the 202-high window's bottom: 202 - 21 = 181.
    EXPECT_EQ(box->GetRect().top, 181);
    EXPECT_EQ(box->GetWidth(), 600);
    EXPECT_EQ(box->GetHeight(), 21);
    // The box holds as many characters as dashes fit across it: 600 divided by the dash's pixel
    // width.
    EXPECT_EQ(box->GetMaximum(), 600 / al_get_text_width(window->GetFont(), "-"));
    EXPECT_EQ(window->GetVisibleLineCount(), 11);
    EXPECT_EQ(window->FirstLineY(), 161);
}

// The window shows the same pixels whether it renders only on a change or
// on every frame, as lines arrive, channels change and the font grows.
TEST_F(GUIChatWindowTest, RenderingOnlyOnAChangeShowsWhatRenderingEveryFrameShows) {
    guitest::GameFolder folder;
    GUIChatWindow* tracked = Build();
    gm->ResetActiveList();
    auto* forced = static_cast<GUIChatWindow*>(gm->AddObject("OtherChat", std::make_unique<GUIChatWindow>(g())));
    forced->SetDimensions(0, 0, 600, 202);
    forced->BuildInputBox();
    auto a = BitmapWrapper::Create(600, 202, nullptr);
    auto b = BitmapWrapper::Create(600, 202, nullptr);
    auto frame = [&](const char* what) {
        // Both windows get the same tick, with the pointer at (900, 900), off either window.
        for (GUIChatWindow* w : {tracked, forced}) w->HandleInput(GUIEvent::Tick, 900, 900);
        a->ClearToBlack();
        // renderCount is read around the tracked draw only, so frame returns the renders that draw
        // caused. forceFullRender is cleared right after the forced draw so it does not reach the
        // tracked window.
        const uint64_t before = g().guiRender.renderCount;
        tracked->Draw(a.get());
        const uint64_t renders = g().guiRender.renderCount - before;
        g().guiRender.forceFullRender = true;
        b->ClearToBlack();
        forced->Draw(b.get());
        g().guiRender.forceFullRender = false;
        int differing = 0;
        for (int y = 0; y < 202; ++y)
            for (int x = 0; x < 600; ++x) {
                const testsupport::Rgba p = PixelOf(*a, x, y);
                const testsupport::Rgba q = PixelOf(*b, x, y);
                differing += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
            }
        EXPECT_EQ(differing, 0) << what;
        return renders;
    };
    auto both = [&](const std::function<void(GUIChatWindow*)>& change) {
        change(tracked);
        change(forced);
    };
    frame("first");
    // Nothing changed since the first frame, so the tracked window must not render again.
    EXPECT_EQ(frame("still"), 0u) << "a still chat is not rendered again";
    both([](GUIChatWindow* w) { w->AddLine("Hello there", 1); });
    frame("a line");
    both([](GUIChatWindow* w) { w->ToggleChannelBits(1); });
    frame("its category hidden");
    both([](GUIChatWindow* w) { w->ToggleChannelBits(1); });
    frame("shown again");
    both([](GUIChatWindow* w) { w->SetFontSize(20); });
    frame("a larger font");
    both([](GUIChatWindow* w) { w->ClearLines(); });
    frame("lines cleared");
    // Writing straight into the box's "String" property, with no key event, must still count as a
    // change.
    both([](GUIChatWindow* w) {
        *w->FindChild(GUIChatWindow::kInputBoxName)->GetPropertyAddress("String").As<std::string>(PropertyType::Text) =
            "typed";
    });
    frame("typed into the box");
}

TEST_F(GUIChatWindowTest, InputLengthCountsADashOfNoWidthAsOnePixel) {
    // The length is the width divided by the dash width, rounded down: 600 / 7 = 85. A dash of
    // zero or negative width counts as 1 pixel, giving 600, and a width of 0 gives 0.
    const struct {
        int32_t width;
        int dash;
        int32_t length;
    } cases[] = {{600, 10, 60}, {600, 7, 85}, {600, 0, 600}, {600, -3, 600}, {0, 10, 0}};
    for (const auto& c : cases) EXPECT_EQ(GUIChatWindow::InputLength(c.width, c.dash), c.length) << c.dash;
}

TEST_F(GUIChatWindowTest, AWideBoxTypesBeyondTheUsualEightyCharacters) {
    guitest::GameFolder folder;
    GUIChatWindow* window = Build(1600, 202);
    GUIInputTextBox* box = Box(window);
    ASSERT_GT(box->GetMaximum(), 100);
    EXPECT_EQ(box->GetBuffer(), "");
    box->ToggleFocus();
    gm->SetLastKey(ALLEGRO_KEY_A);
    // Each HandleKey reads the last key set on the manager, so one SetLastKey types all 100
    // letters.
    for (int i = 0; i < 100; ++i) box->HandleKey();
    EXPECT_EQ(box->GetBuffer(), std::string(100, 'a'));
}

TEST_F(GUIChatWindowTest, VisibleLinesFollowTheHeightAndTheFontSize) {
    guitest::GameFolder folder;
    // The cases expect a size of 2 to become 4 and 40 to become 32. They also expect the line
    // count to fall as the height shrinks or the font grows.
    const struct {
        int32_t height;
        int32_t fontSize;  // 0: as built
        int32_t fontAfter;
        int32_t lines;
    } cases[] = {{202, 0, 16, 11}, {100, 0, 16, 4}, {202, 8, 8, 21}, {202, 40, 32, 6}, {202, 2, 4, 41}};
    for (const auto& c : cases) {
        // Both inputs are packed into one trace number: height 202 with font 8 shows as 20208.
        SCOPED_TRACE(c.height * 100 + c.fontSize);
        GUIChatWindow* window = Build(600, c.height);
        if (c.fontSize != 0) window->SetFontSize(c.fontSize);
        EXPECT_EQ(window->GetFontSize(), c.fontAfter);
        EXPECT_EQ(window->GetVisibleLineCount(), c.lines);
        // Each window is taken off the list and deleted before the next Build adds one under the
        // same name.
        gm->GetTopLevelList().Remove("DefaultChatWindow");
        delete window;
    }
}

TEST_F(GUIChatWindowTest, TheNewestLineSitsLowestAndOlderOnesStackUpwards) {
    guitest::GameFolder folder;
    GUIChatWindow* window = Build();
    window->AddLine("an older line", 0);
    window->AddLine("the newest line", 0);
    const int y = window->FirstLineY();
    // The newest line is drawn at FirstLineY and the older one 16 rows above. Nothing is 32 rows
    // above, since there are only two lines.
    EXPECT_GT(GreenInRow(window, y), 0);
    EXPECT_GT(GreenInRow(window, y - 16), 0);
    EXPECT_EQ(GreenInRow(window, y - 32), 0);
    EXPECT_EQ(window->GetLines().front().text, "the newest line");
}

TEST_F(GUIChatWindowTest, TheTwoHundredFiftySeventhLineDropsTheOldest) {
    GUIChatWindow window(g());
    for (int i = 0; i <= 256; ++i) window.AddLine(("line " + std::to_string(i)).c_str(), 0);
    window.AddLine(nullptr, 0);
    ASSERT_EQ(window.GetLines().size(), 256u);
    EXPECT_EQ(window.GetLines().front().text, "line 256");
    EXPECT_EQ(window.GetLines().back().text, "line 1");
    window.ClearLines();
    EXPECT_TRUE(window.GetLines().empty());
}

TEST_F(GUIChatWindowTest, TheChannelMaskHidesItsCategories) {
    guitest::GameFolder folder;
    GUIChatWindow* window = Build();
    window->AddChannel("Default", 0);
    window->AddChannel("Quiet", 8);
    // The "Quiet" mask 8 hides this category-8 line. Toggling bit 8 leaves mask 0, which shows it
    // again.
    window->AddLine("from the server", 8);
    const int y = window->FirstLineY();
    EXPECT_GT(GreenInRow(window, y), 0) << "the first channel is selected when none is";
    window->SelectChannel("Quiet");
    EXPECT_EQ(window->GetCurrentMask(), 8u);
    EXPECT_EQ(GreenInRow(window, y), 0);
    window->ToggleChannelBits(8);
    EXPECT_EQ(window->GetCurrentMask(), 0u);
    EXPECT_GT(GreenInRow(window, y), 0);
    // An unknown name leaves no channel selected, and ToggleChannelBits then changes nothing.
    // Selecting index 1, "Quiet", shows this by its mask still being 0. Index 7 names no channel.
    window->SelectChannel("Nowhere");
    EXPECT_FALSE(window->GetCurrentMask().has_value());
    window->ToggleChannelBits(8);
    window->SelectChannel(1);
    EXPECT_EQ(window->GetCurrentMask(), 0u) << "nothing toggled without a channel";
    window->SelectChannel(7);
    EXPECT_FALSE(window->GetCurrentMask().has_value());
}

TEST_F(GUIChatWindowTest, WithoutTheChatFontTheBoxUsesTheSystemFontAndNoLinesAreDrawn) {
    guitest::GameFolder folder(false);
    testsupport::OutputCapture capture;
    GUIChatWindow* window = Build();
    // The load failure is reported once, and the box takes its dash width from the system font
    // instead.
    EXPECT_EQ(capture.Stderr(),
              "GUIChatWindow::BuildInputBox:  Failed, could not load Data/Graphics/Fonts/FixedSys.ttf\n");
    GUIInputTextBox* box = Box(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMaximum(), 600 / al_get_text_width(guitest::SystemFont(), "-"));
    window->AddLine("unseen", 0);
    // Without the chat font no line is drawn, yet the window still counts as ready for input.
    EXPECT_EQ(GreenInRow(window, window->FirstLineY()), 0);
    EXPECT_TRUE(window->IsInputReady());
}

TEST_F(GUIChatWindowTest, NothingIsDrawnBeforeTheInputBoxIsBuilt) {
    gm->ResetActiveList();
    auto* window =
        static_cast<GUIChatWindow*>(gm->AddObject("DefaultChatWindow", std::make_unique<GUIChatWindow>(g())));
    window->SetDimensions(0, 0, 100, 100);
    auto target = BitmapWrapper::Create(100, 100, nullptr);
    target->Fill(50, 50, 50, 255);
    // The manager's clearing is turned off, so the grey fill stays wherever the window draws
    // nothing.
    gm->SetClearScreen(false);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 10, 10).r, 50);
}

TEST_F(GUIChatWindowTest, AReceivedLineGoesOnlyToTheChatWindow) {
    guitest::GameFolder folder;
    GUIChatWindow* window = Build();
    GUIDoor::AddReceivedChatLine(g(), "Ann: hi");
    ASSERT_FALSE(window->GetLines().empty());
    EXPECT_EQ(window->GetLines().front().text, "Ann: hi");
    // Received lines carry category 8.
    EXPECT_EQ(window->GetLines().front().categories, 8u);

    // Another kind of object under the chat window's name gets nothing.
    gm->GetTopLevelList().Remove("DefaultChatWindow");
    delete window;
    GUIBaseObject* other = gm->AddObject("DefaultChatWindow", std::make_unique<GUIWindow>(g()));
    other->SetDimensions(0, 0, 200, 100);
    auto drawn = [&] {
        auto target = BitmapWrapper::Create(200, 100, nullptr);
        target->Fill(50, 50, 50, 255);
        gm->Draw(target.get());
        return testsupport::AllPixels(*target);
    };
    const std::vector<testsupport::Rgba> before = drawn();
    testsupport::OutputCapture capture;
    GUIDoor::AddReceivedChatLine(g(), "Ann: hi again");
    EXPECT_EQ(capture.Stderr(), "");
    EXPECT_EQ(other->GetChildList().Count(), 0);
    EXPECT_TRUE(drawn() == before) << "the other window shows no line";
}

class SendTypedLineTest : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        ASSERT_TRUE(server.Started());
    }

    // Alternates one client update with one server service until done holds, giving up after 3000
    // ms of the monotonic clock. It returns whether done was reached.
    bool PumpUntil(NetworkManager& client, const std::function<bool()>& done) {
        const double deadline = MonotonicMilliseconds() + 3000;
        while (MonotonicMilliseconds() < deadline) {
            client.Update();
            server.Service(1);
            if (done()) return true;
        }
        return false;
    }

    // A client connected to the test server, as the engine's network client.
    NetworkManager& ConnectClient() {
        ConnectionSettings settings;
        settings.port = server.Port();
        settings.closeBudgetMs = 200;
        testsupport::OutputCapture quiet;  // the connection lines
        // The engine record owns the client, so SendTypedLine finds it through g().
        g().networkManager = g().Own(std::make_unique<NetworkManager>(settings));
        NetworkManager& client = *g().networkManager;
        EXPECT_TRUE(PumpUntil(client, [&] { return client.IsConnected(); }));
        return client;
    }

    RelayServer server{0, 4};
};

TEST_F(SendTypedLineTest, TheLineGoesOutWithTheNameWhenOneWasGiven) {
    NetworkManager& client = ConnectClient();
    // The first line goes out bare, since no outgoing name is set. After one is set, lines go out
    // as "name: text".
    GUIChatWindow::SendTypedLine(g(), "hello");
    g().outgoingName = "Kit";
    GUIChatWindow::SendTypedLine(g(), "again");
    ASSERT_TRUE(PumpUntil(client, [&] { return server.Lines().size() >= 2; }));
    EXPECT_EQ(server.Lines()[0], "hello");
    EXPECT_EQ(server.Lines()[1], "Kit: again");
}

TEST_F(SendTypedLineTest, NothingIsSentWithoutAConnection) {
    GUIChatWindow::SendTypedLine(g(), "into the void");  // no network client at all
    ConnectionSettings settings;
    settings.port = server.Port();
    settings.closeBudgetMs = 200;
    testsupport::OutputCapture quiet;
    g().networkManager = g().Own(std::make_unique<NetworkManager>(settings));
    // This line is sent before the connection is up. The 50 extra rounds give any queued line time
    // to arrive, and none may.
    GUIChatWindow::SendTypedLine(g(), "too early");  // not connected yet
    NetworkManager& client = *g().networkManager;
    ASSERT_TRUE(PumpUntil(client, [&] { return client.IsConnected(); }));
    for (int i = 0; i < 50; ++i) {
        client.Update();
        server.Service(1);
    }
    EXPECT_TRUE(server.Lines().empty());
}

TEST_F(SendTypedLineTest, AReceivedLineBecomesTheChatWindowsNewestLine) {
    guitest::GameFolder folder;
    NetworkManager& client = ConnectClient();
    // The manager and windows are made as the game makes them, so the injected line takes the
    // game's path to the window.
    GUIDoor::CreateChatManager(g());
    GUIDoor::CreateGameWindows(g());
    auto* window = static_cast<GUIChatWindow*>(gm->FindObject("DefaultChatWindow"));
    ASSERT_NE(window, nullptr);
    testsupport::OutputCapture capture;
    server.InjectLine("Bob: over here");
    ASSERT_TRUE(PumpUntil(client, [&] { return window->GetLines().front().text == "Bob: over here"; }));
    EXPECT_EQ(window->GetLines().front().categories, 8u);
    EXPECT_EQ(capture.Stdout(), "Received message from server: \nBob: over here\n");
}

}  // namespace
