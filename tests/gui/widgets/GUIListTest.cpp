#include "gui/widgets/GUIList.h"

#include "gui/GUITestSupport.h"
#include "gui/widgets/GUIScrollBar.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"

#include <memory>
#include <string>

namespace {

using testsupport::PixelOf;

class GUIListTest : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        guitest::FileWidgetPictures(*g().dataLibrary);
        gm->ResetActiveList();
        window = static_cast<GUIWindow*>(gm->AddObject("Holder", std::make_unique<GUIWindow>(g())));
        window->SetDimensions(100, 50, 400, 400);
        list = new GUIList(g());
        window->RegisterObject("List", list);
        list->SetDimensions(20, 30, 200, 20);
    }

    // A text property to name rows with: the text of a hidden input box.
    GUIInputTextBox* AddWords(const std::string& name, const std::string& words) {
        auto* box = new GUIInputTextBox(g());
        window->RegisterObject(name.c_str(), box);
        box->SetString(words);
        return box;
    }

    void ClickAt(int x, int y) {
        gm->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
        gm->HandleInput(GUIEvent::MouseDown);
        gm->HandleInput(GUIEvent::MouseUp);
    }

    GUIWindow* window = nullptr;
    GUIList* list = nullptr;
};

TEST_F(GUIListTest, SizingShowsAPageAndStepsTheBarOverTheRest) {
    struct Case {
        int32_t rows;
        int32_t height;
        int32_t step;
    } cases[] = {{20, 164, 13}, {3, 52, 1}, {10, 164, 144}, {11, 164, 72}, {0, 4, 1}, {1000, 164, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        GUIList fresh(g());
        fresh.SetDimensions(0, 0, 200, 20);
        ASSERT_TRUE(fresh.SetListSize(c.rows));
        EXPECT_EQ(fresh.GetRowCount(), c.rows);
        EXPECT_EQ(fresh.GetHeight(), c.height);
        EXPECT_EQ(fresh.GetBar()->GetStep(), c.step);
        // The bar runs down the right edge, 2 pixels in.
        EXPECT_EQ(fresh.GetBar()->GetRect().left, 190);
        EXPECT_EQ(fresh.GetBar()->GetRect().top, 2);
        EXPECT_EQ(fresh.GetBar()->GetHeight(), c.height - 2);
    }
}

TEST_F(GUIListTest, TheBarValueChoosesThePage) {
    struct Case {
        int32_t rows;
        int32_t value;
        int32_t first;
    } cases[] = {{20, 130, 10}, {20, 12, 0}, {20, 13, 1}, {20, 500, 10}, {3, 100, 0}, {14, 60, 2}};
    for (const Case& c : cases) {
        list->SetListSize(c.rows);
        list->GetBar()->SetValue(c.value);
        gm->HandleInput(GUIEvent::Tick);
        EXPECT_EQ(list->GetFirstVisibleRow(), c.first) << c.rows << " rows at " << c.value;
    }
}

TEST_F(GUIListTest, ClickingTheSecondLineOfAScrolledListSelectsAndHighlightsIt) {
    list->SetListSize(20);
    AddWords("Words", "row words");
    for (int i = 0; i < 20; ++i) list->SetListEntry(i, "GUI", "Words", "String", "GUI", "Words", "Length");
    list->GetBar()->SetValue(5 * 13);
    gm->HandleInput(GUIEvent::Tick);
    ASSERT_EQ(list->GetFirstVisibleRow(), 5);
    // Screen: window (100, 50) + list (20, 30); the second line is 16 to 31
    // pixels below the list's top.
    ClickAt(150, 80 + 20);
    EXPECT_EQ(list->GetCurrentRow(), 6);
    EXPECT_NE(list->GetSelectedValue(), nullptr);
    EXPECT_EQ(list->GetSelectedType(), PropertyType::Int);
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    gm->Draw(target.get());
    const testsupport::Rgba highlight = PixelOf(*target, 100 + 20 + 150, 80 + 2 + 16 + 1);
    EXPECT_EQ(highlight.r, 128);
    EXPECT_EQ(highlight.g, 0);
    // A press below the last row clears the selection.
    list->SetListSize(3);
    ClickAt(150, 80 + 50);
    EXPECT_EQ(list->GetSelectedValue(), nullptr);
}

TEST_F(GUIListTest, ANegativeOrHugeSizeIsRefused) {
    list->SetListSize(4);
    EXPECT_FALSE(list->SetListSize(-1));
    EXPECT_FALSE(list->SetListSize(GUIList::kMaxRows + 1));
    EXPECT_EQ(list->GetRowCount(), 4);
    EXPECT_TRUE(list->SetListSize(GUIList::kMaxRows));
}

TEST_F(GUIListTest, RowsKeepTheirOwnCopyOfTheirName) {
    list->SetListSize(2);
    GUIInputTextBox* box = AddWords("Words", "first words");
    list->SetListEntry(0, "GUI", "Words", "String", "GUI", "Words", "Length");
    box->SetString("changed");
    ASSERT_NE(list->GetRowName(0), nullptr);
    EXPECT_EQ(list->GetRowName(0)->value_or("<none>"), "first words");
    window->UnRegisterObject("Words");
    delete box;
    EXPECT_EQ(list->GetRowName(0)->value_or("<none>"), "first words");
}

TEST_F(GUIListTest, EntriesReportWhatTheyCouldNotFind) {
    list->SetListSize(2);
    AddWords("Words", "words");
    struct Case {
        int32_t index;
        const char* nameItem;
        const char* valueItem;
        std::string line;
    } cases[] = {
        {0, "Nobody", "Words", "GUIList SetListEntry:  Failed, did not find name in GUI Nobody String\n"},
        {0, "Words", "Nobody", "GUIList SetListEntry:  Failed, did not find object in GUI Nobody Length\n"},
        {5, "Words", "Words", ""},
        {-1, "Words", "Words", ""},
    };
    for (const Case& c : cases) {
        testsupport::OutputCapture capture;
        list->SetListEntry(c.index, "GUI", c.nameItem, "String", "GUI", c.valueItem, "Length");
        EXPECT_EQ(capture.Stderr(), c.line);
    }
    EXPECT_FALSE(list->GetRowName(0)->has_value());
    testsupport::OutputCapture capture;
    list->SetListEntry(1, "GUI", "Words", "String", "GUI", "Words", "Length");
    EXPECT_EQ(capture.Stderr().rfind("Name is words, points to 0x", 0), 0u) << capture.Stderr();
}

TEST_F(GUIListTest, RowsAreDrawnFromTheFirstVisibleOne) {
    list->SetListSize(12);
    AddWords("Words", "WWWW");
    list->SetListEntry(2, "GUI", "Words", "String", "GUI", "Words", "Length");
    auto target = BitmapWrapper::Create(800, 600, nullptr);
    auto inkInRow = [&](int row) {
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 40; ++x) ink += PixelOf(*target, 100 + 20 + 2 + x, 80 + 2 + 16 * row + y).r > 128;
        return ink;
    };
    gm->Draw(target.get());
    EXPECT_GT(inkInRow(2), 0);
    EXPECT_EQ(inkInRow(1), 0);
    list->GetBar()->SetValue(72);  // step (164 - 20) / 3 = 48: page 1
    gm->HandleInput(GUIEvent::Tick);
    target->ClearToBlack();
    gm->Draw(target.get());
    EXPECT_GT(inkInRow(1), 0);
    EXPECT_EQ(inkInRow(2), 0);
}

}  // namespace
