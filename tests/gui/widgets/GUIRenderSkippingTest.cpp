// A window renders only what changed: the same scene built twice, one drawn
// with the skipping and one with every marked object rendered, shows the
// same pixels after every kind of change; and each change that alters what a
// widget shows makes its window compose anew.

#include "gui/GUITestSupport.h"
#include "gui/widgets/GUIButton.h"
#include "gui/widgets/GUIDropMenu.h"
#include "gui/widgets/GUIImage.h"
#include "gui/widgets/GUIList.h"
#include "gui/widgets/GUIResources.h"
#include "gui/widgets/GUIScrollBar.h"
#include "gui/widgets/GUITextLine.h"
#include "gui/widgets/GUIWindow.h"
#include "resources/ColorMatrix.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// One copy of the scene: a bordered window holding one widget of each kind
// and a window of its own with two more.
struct Scene {
    GUIWindow* root = nullptr;
    GUITextLine* title = nullptr;
    GUIButton* button = nullptr;
    GUICheckBox* check = nullptr;
    GUIScrollBar* bar = nullptr;
    GUIInputTextBox* input = nullptr;
    GUIImage* image = nullptr;
    GUIList* list = nullptr;
    GUIWindow* inner = nullptr;
    GUITextLine* innerText = nullptr;
    GUIColorBox* innerBox = nullptr;
    GUIDropMenu* menu = nullptr;
    std::unique_ptr<BitmapWrapper> target;
};

template <typename T>
T* Add(GUIBaseObject* parent, const char* name, int x, int y, int w, int h) {
    auto* child = new T(*EngineGlobals::Instance());
    parent->RegisterObject(name, child);
    child->SetDimensions(x, y, w, h);
    return child;
}

// Draws onto a fresh black target and blits nothing else.
void DrawFrame(Scene& scene, bool forced) {
    scene.target->ClearToBlack();
    EngineGlobals::Instance()->guiRender.forceFullRender = forced;
    scene.root->Draw(scene.target.get());
    EngineGlobals::Instance()->guiRender.forceFullRender = false;
}

int DifferingPixels(const BitmapWrapper& a, const BitmapWrapper& b) {
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            const testsupport::Rgba p = testsupport::PixelOf(a, x, y);
            const testsupport::Rgba q = testsupport::PixelOf(b, x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) ++differing;
        }
    }
    return differing;
}

class GUIRenderSkippingTest : public guitest::GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        guitest::FileWidgetPictures(*g().dataLibrary);
        gm->ResetActiveList();
        Build(tracked, "Tracked");
        Build(forced, "Forced");
    }

    void TearDown() override {
        g().guiRender.forceFullRender = false;
        GUITest::TearDown();
    }

    void Build(Scene& s, const char* name) {
        s.root = static_cast<GUIWindow*>(gm->AddObject(name, std::make_unique<GUIWindow>(g())));
        s.root->SetDimensions(10, 10, 300, 240);
        s.root->SetBackgroundColor(28, 36, 64);
        const DataLibrary* library = g().dataLibrary;
        s.root->SetBorderImages(FindGUIImage(library, "Windows", "MoonCorner"),
                                FindGUIImage(library, "Windows", "MoonHorizontal"),
                                FindGUIImage(library, "Windows", "MoonVertical"));
        s.title = Add<GUITextLine>(s.root, "Title", 12, 12, 10, 16);
        s.title->SetString("Hello");
        s.button = Add<GUIButton>(s.root, "Button", 12, 36, 80, 29);
        s.button->GenerateImages(al_map_rgb(200, 200, 200), al_map_rgb(60, 90, 160), al_map_rgb(20, 20, 20),
                                 "Press");
        s.check = Add<GUICheckBox>(s.root, "Check", 100, 40, 8, 8);
        s.bar = new GUIScrollBar(g());
        s.root->RegisterObject("Bar", s.bar);
        s.bar->SetScrollData(270, 12, 8, 150, true);
        s.input = Add<GUIInputTextBox>(s.root, "Input", 12, 72, 150, 22);
        s.input->SetSystemData(40, 0);
        s.image = Add<GUIImage>(s.root, "Image", 200, 40, 16, 16);
        auto picture = BitmapWrapper::Create(16, 16, nullptr);
        picture->Fill(230, 120, 40, 255);
        s.image->SetOwnedImage(std::move(picture));
        s.list = Add<GUIList>(s.root, "List", 12, 100, 120, 60);
        s.list->SetListSize(3);
        s.inner = Add<GUIWindow>(s.root, "Inner", 150, 110, 100, 80);
        s.inner->SetBackgroundColor(90, 20, 20);
        s.innerText = Add<GUITextLine>(s.inner, "InnerText", 4, 4, 10, 16);
        s.innerText->SetString("Inside");
        s.innerBox = Add<GUIColorBox>(s.inner, "InnerBox", 10, 40, 30, 20);
        s.innerBox->SetColorData(40, 200, 90, 255);
        s.menu = Add<GUIDropMenu>(s.root, "Menu", 140, 196, 120, 16);
        s.menu->AddField("File");
        s.menu->AddEntry("File", "Open", "Open", nullptr, 0, false);
        s.target = BitmapWrapper::Create(330, 270, nullptr);
    }

    // Input reaches each root as the manager would hand it on. Only one
    // input box holds the focus at a time; the manager forgets the first
    // scene's so that the second one's taking it leaves both focused.
    void Input(int event, int x, int y) {
        tracked.root->HandleInput(event, x, y);
        gm->SetFocusedInput(nullptr);
        forced.root->HandleInput(event, x, y);
    }

    // A game frame: the tick with the mouse where it is, then the draw.
    void Frame(const std::string& what) {
        Input(GUIEvent::Tick, mouseX, mouseY);
        DrawFrame(forced, true);
        const uint64_t before = g().guiRender.renderCount;
        DrawFrame(tracked, false);
        lastRenders = g().guiRender.renderCount - before;
        EXPECT_EQ(DifferingPixels(*tracked.target, *forced.target), 0) << what;
    }

    void Both(const std::function<void(Scene&)>& change) {
        change(tracked);
        change(forced);
    }

    void Click(int x, int y) {
        mouseX = x;
        mouseY = y;
        Input(GUIEvent::MouseDown, x, y);
        Frame("pressed at " + std::to_string(x) + "," + std::to_string(y));
        Input(GUIEvent::MouseUp, x, y);
    }

    Scene tracked;
    Scene forced;
    int mouseX = 600;
    int mouseY = 500;
    uint64_t lastRenders = 0;
};

TEST_F(GUIRenderSkippingTest, EveryFrameShowsWhatRenderingEverythingShows) {
    Frame("first frame");
    Frame("still");
    EXPECT_EQ(lastRenders, 0u) << "a still window is blitted as it is";

    Both([](Scene& s) { s.title->SetString("Hello again"); });
    Frame("text set");
    EXPECT_GT(lastRenders, 0u);

    mouseX = 10 + 12 + 20;
    mouseY = 10 + 36 + 10;
    Frame("button hovered");
    Click(mouseX, mouseY);
    Frame("button released");
    mouseX = 600;
    Frame("mouse gone");

    Both([](Scene& s) { s.bar->SetValue(30); });
    Frame("scroll value set");
    Both([](Scene& s) { s.bar->Increment(); });
    Frame("scrolled by a step");

    Both([](Scene& s) { s.inner->MoveBy(5, 3); });
    Frame("inner window moved");
    Both([](Scene& s) { s.innerText->Hide(); });
    Frame("child hidden");
    Both([](Scene& s) { s.innerText->Show(); });
    Frame("child shown");
    Both([](Scene& s) { s.root->MoveBy(20, 10); });
    Frame("window moved");

    Click(10 + 20 + 100 + 2, 10 + 10 + 40 + 2);
    Frame("check box toggled");
    Click(10 + 20 + 12 + 20, 10 + 10 + 72 + 10);
    for (int i = 0; i < 24; ++i) Frame("caret blink " + std::to_string(i));
    Both([](Scene& s) { *s.input->GetPropertyAddress("String").As<std::string>(PropertyType::Text) = "typed"; });
    Frame("input text written by a script");

    Both([](Scene& s) { *s.innerBox->GetPropertyAddress("Red").As<int32_t>(PropertyType::Int) = 250; });
    Frame("colour written by a script");
    Click(10 + 20 + 12 + 10, 10 + 10 + 100 + 20);
    Frame("list row chosen");
    Both([](Scene& s) {
        s.menu->ModifyEntry("File", "Open", "Shut", nullptr, 0, true);
        s.menu->Level() = 2;
    });
    Frame("menu entry linked to its level");
    Both([](Scene& s) { s.image->SetImagePosition(3, 4); });
    Frame("image moved within");
    Both([](Scene& s) { s.root->SetBackgroundColor(10, 70, 30); });
    Frame("background colour");
    Both([](Scene& s) {
        s.inner->UnRegisterObject("InnerBox");
        delete s.innerBox;
        s.innerBox = nullptr;
    });
    Frame("child removed");
    Both([](Scene& s) { Add<GUITextLine>(s.inner, "Added", 4, 30, 10, 16)->SetString("New"); });
    Frame("child added");
    Both([this](Scene& s) { gm->BringToFront(s.root, s.title); });
    Frame("children reordered");
    Both([](Scene& s) { s.input->ToggleFocus(); });
    Frame("focus dropped");
    Frame("still again");
    EXPECT_EQ(lastRenders, 0u);
}

// Each change to what a widget shows, with the widget marked as its setter
// or the next tick marks it, makes the whole window compose anew; with
// nothing changed it does not.
TEST_F(GUIRenderSkippingTest, EachChangeToWhatIsShownMakesTheWindowComposeAnew) {
    ALLEGRO_FONT* font = guitest::SystemFont();
    BitmapWrapper* other = FindGUIImage(g().dataLibrary, "Misc", "ScrollBarBox");
    struct Case {
        const char* what;
        std::function<GUIBaseObject*(Scene&)> change;
    };
    const Case cases[] = {
        {"text set", [](Scene& s) { s.title->SetString("Other"); return s.title; }},
        {"text colour", [](Scene& s) { s.title->SetColour(al_map_rgb(255, 0, 0)); return s.title; }},
        {"text font gone", [](Scene& s) { s.title->SetFont(nullptr); return s.title; }},
        {"button hovered", [](Scene& s) { s.root->HandleInput(GUIEvent::Tick, 10 + 12 + 5, 10 + 36 + 5); return s.button; }},
        {"button pressed", [](Scene& s) { s.root->HandleInput(GUIEvent::MouseDown, 10 + 12 + 5, 10 + 36 + 5); return s.button; }},
        {"button released", [](Scene& s) { s.root->HandleInput(GUIEvent::MouseUp, 10 + 12 + 5, 10 + 36 + 5); return s.button; }},
        {"button label", [font](Scene& s) { s.button->SetText(font, 40, 5, al_map_rgb(255, 255, 0), "Label"); return s.button; }},
        {"button pictures", [other](Scene& s) { s.button->SetImageBitmaps(other, other, other); return s.button; }},
        {"button flags", [](Scene& s) { s.button->SetDisplayData(0.0f, ALLEGRO_FLIP_HORIZONTAL); return s.button; }},
        {"check box clicked", [](Scene& s) {
             s.root->HandleInput(GUIEvent::MouseDown, 10 + 100 + 2, 10 + 40 + 2);
             s.root->HandleInput(GUIEvent::MouseUp, 10 + 100 + 2, 10 + 40 + 2);
             return s.check;
         }},
        {"colour set", [](Scene& s) { s.innerBox->SetColorData(1, 2, 3, 255); return s.innerBox; }},
        {"colour written", [](Scene& s) { *s.innerBox->GetPropertyAddress("Blue").As<int32_t>(PropertyType::Int) = 99; return s.innerBox; }},
        {"input text written", [](Scene& s) { *s.input->GetPropertyAddress("String").As<std::string>(PropertyType::Text) = "hi"; return s.input; }},
        {"caret shown", [](Scene& s) {
             s.input->ToggleFocus();
             while (s.input->GetBlinkCounter() > 9) s.input->OnInput(GUIEvent::Tick, 0, 0);
             return s.input;
         }},
        {"caret hidden", [](Scene& s) {
             while (s.input->GetBlinkCounter() <= 9) s.input->OnInput(GUIEvent::Tick, 0, 0);
             s.input->ToggleFocus();  // so that the caret stays hidden
             return s.input;
         }},
        {"image picture", [other](Scene& s) { s.image->SetImage(other); return s.image; }},
        {"image position", [](Scene& s) { s.image->SetImagePosition(2, 2); return s.image; }},
        {"scroll value", [](Scene& s) { s.bar->SetValue(17); return s.bar; }},
        {"list row", [](Scene& s) { s.root->HandleInput(GUIEvent::MouseDown, 10 + 12 + 10, 10 + 100 + 20); return s.list; }},
        {"window colour", [](Scene& s) { s.root->SetBackgroundColor(1, 1, 1); return s.root; }},
        {"border pictures", [other](Scene& s) { s.root->SetBorderImages(other, other, other); return s.root; }},
        {"child moved", [](Scene& s) { s.image->MoveBy(3, 0); return s.root; }},
        {"child hidden", [](Scene& s) { s.image->Hide(); return s.root; }},
        {"child shown", [](Scene& s) { s.image->Show(); return s.root; }},
        {"child resized", [](Scene& s) { s.image->Resize(20, 20); return s.image; }},
        {"grandchild text", [](Scene& s) { s.innerText->SetString("Deep"); return s.innerText; }},
        {"child added", [](Scene& s) { return Add<GUITextLine>(s.inner, "Added", 4, 30, 10, 16); }},
        {"child removed", [](Scene& s) {
             GUIBaseObject* added = s.inner->FindChild("Added");
             s.inner->UnRegisterObject("Added");
             delete added;
             return s.root;
         }},
        {"children reordered", [this](Scene& s) { gm->BringToFront(s.root, s.image); return s.root; }},
        {"menu field added", [](Scene& s) { s.menu->AddField("Edit"); return s.menu; }},
        {"menu entry text", [](Scene& s) { s.menu->ModifyEntry("File", "Open", "Shut", nullptr, 0, false); return s.menu; }},
        {"menu linked to its level", [](Scene& s) { s.menu->ModifyEntry("File", "Open", "Shut", nullptr, 0, true); return s.menu; }},
        {"menu level", [](Scene& s) { s.menu->Level() = 3; return s.menu; }},
        {"surface written outside a draw", [](Scene& s) { s.innerBox->MarkSurfaceChanged(); return s.innerBox; }},
    };
    Scene& s = tracked;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.root->HandleInput(GUIEvent::Tick, 600, 500);
        DrawFrame(s, false);
        s.root->HandleInput(GUIEvent::Tick, 600, 500);
        DrawFrame(s, false);
        ASSERT_FALSE(s.root->WouldRenderAnew()) << "nothing changed yet";
        c.change(s)->SetRedraw();
        EXPECT_TRUE(s.root->WouldRenderAnew());
    }
}

// A palette-indexed picture is drawn in the colour set current at the time
// of the draw: its widget renders whenever it is marked, and the two sets
// show their own colours.
TEST_F(GUIRenderSkippingTest, APaletteIndexedPictureIsRenderedWhenMarked) {
    ColorMatrix palette;
    palette.setCount = 2;
    palette.colorsPerSet = 1;
    palette.sets = {{al_map_rgb(200, 0, 0)}, {al_map_rgb(0, 0, 200)}};
    int32_t set = 0;
    auto picture = BitmapWrapper::Create(16, 16, nullptr);
    picture->Fill(200, 0, 0, 255);
    picture->ConvertToIndexed(&palette, &set);
    ASSERT_TRUE(picture->IsIndexed());
    tracked.image->SetImage(picture.get());
    tracked.image->SetImagePosition(0, 0);
    for (int32_t shown : {0, 1, 0}) {
        set = shown;
        tracked.image->SetRedraw();
        DrawFrame(tracked, false);
        const testsupport::Rgba p = testsupport::PixelOf(*tracked.target, 10 + 200 + 4, 10 + 40 + 4);
        EXPECT_EQ(p.r, shown == 0 ? 200 : 0) << shown;
        EXPECT_EQ(p.b, shown == 0 ? 0 : 200) << shown;
    }
    tracked.image->SetImage(nullptr);
}

}  // namespace
