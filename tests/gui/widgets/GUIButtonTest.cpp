/*
 * Exercises buttons, check boxes and colour boxes through a GUI manager, and button callbacks
 * looked up by name. AddTop puts a fresh widget at the top level, and PressAndRelease feeds a
 * mouse down and a mouse up that may land at different points. The cases cover how a click is told
 * apart from a drag out or in, what callbacks report, hover and pressed pictures, the menu stack,
 * and generated pictures (frame, scaled colours, label placement). They also check that painting a
 * picture late leaves the current target and blender as they were.
 */
#include "gui/widgets/GUIButton.h"

#include "gui/GUITestSupport.h"
#include "gui/widgets/GUIWindow.h"

#include <cstdlib>
#include <memory>

namespace {

using guitest::GUITest;
using testsupport::PixelOf;

// Resets the active list before AddObject so the widget is added at the top level and not inside
// whatever was added last. The result is cast back to T, so T must be the type made on the next
// line.
template <class T>
T* AddTop(GUIManager& gm, const char* name, int x, int y, int w, int h) {
    gm.ResetActiveList();
    auto* object = static_cast<T*>(gm.AddObject(name, std::make_unique<T>(gm.GetEngine())));
    object->SetDimensions(x, y, w, h);
    return object;
}

// The press lands at (px, py) and the release at (rx, ry). Only the MouseUp result is returned, so
// the value says whether the release was taken as a click, not whether the press was.
bool PressAndRelease(GUIManager& gm, float px, float py, float rx, float ry) {
    gm.SetMousePosition(px, py);
    gm.HandleInput(GUIEvent::MouseDown);
    gm.SetMousePosition(rx, ry);
    return gm.HandleInput(GUIEvent::MouseUp);
}

TEST_F(GUITest, AButtonClickIsAPressAndAReleaseBothInside) {
    struct Case {
        float px, py, rx, ry;
        bool clicked;
    } cases[] = {
        {20, 20, 30, 25, true},    // press and release inside
        {20, 20, 300, 300, false}, // moved out before the release
        {300, 300, 20, 20, false}, // pressed outside
        {10, 10, 110, 40, true},   // both corners are inside
    };
    // Each case builds its own window and button, so no press state carries over from the case
    // before.
    for (const Case& c : cases) {
        auto* window = AddTop<GUIWindow>(*gm, "Menu", 0, 0, 120, 60);
        window->Hide();
        // The button spans x 10 to 110 and y 10 to 40. The last case presses on (10,10) and
        // releases on (110,40), so both edges count as inside.
        auto* button = AddTop<GUIButton>(*gm, "B", 10, 10, 100, 30);
        window->RegisterObject("Dummy", new GUIWindow(g()));
        button->SetFunctionData("Button_Show_Parent");
        // The click shows the parent when it happens; a top-level button has
        // none, so the result alone tells.
        EXPECT_EQ(PressAndRelease(*gm, c.px, c.py, c.rx, c.ry), c.clicked) << c.px << "," << c.rx;
        EXPECT_EQ(gm->GetClickedButton() == button, c.clicked);
        // The list is emptied before the hand-made objects are deleted, so the next case starts
        // with no stale entries.
        gm->GetTopLevelList().Clear();
        delete button;
        delete window;
    }
}

// An unknown callback name and no callback at all still take the click. Button_Open_Menu whose
// target name finds nothing reports the click as not taken.
TEST_F(GUITest, UnknownCallbacksStillTakeTheClickButAMissingTargetDoesNot) {
    auto* button = AddTop<GUIButton>(*gm, "B", 0, 0, 50, 20);
    button->SetFunctionData("No_Such_Callback");
    EXPECT_TRUE(PressAndRelease(*gm, 5, 5, 5, 5));

    button->SetFunctionData("Button_Open_Menu");
    button->SetTargetName("Nowhere");
    EXPECT_FALSE(PressAndRelease(*gm, 5, 5, 5, 5));

    button->SetFunctionData(nullptr);  // none
    EXPECT_TRUE(PressAndRelease(*gm, 5, 5, 5, 5));
}

// The button's dimensions are relative to the window: 100+10 gives an x range of 110 to 160 and a
// y range of 110 to 130. The point (120,115) is inside it and (300,115) is not. Hover only changes
// on a Tick.
TEST_F(GUITest, ButtonsInsideWindowsHover) {
    auto* window = AddTop<GUIWindow>(*gm, "W", 100, 100, 200, 100);
    auto* button = new GUIButton(g());
    window->RegisterObject("B", button);
    button->SetDimensions(10, 10, 50, 20);
    gm->SetMousePosition(120.0f, 115.0f);
    gm->HandleInput(GUIEvent::Tick);
    EXPECT_TRUE(button->IsHovered());
    gm->SetMousePosition(300.0f, 115.0f);
    gm->HandleInput(GUIEvent::Tick);
    EXPECT_FALSE(button->IsHovered());
}

TEST_F(GUITest, HideParentClosesTheMenuAndShowsTheOneBelow) {
    auto* pause = AddTop<GUIWindow>(*gm, "PauseMenu", 0, 0, 200, 200);
    auto* options = AddTop<GUIWindow>(*gm, "OptionsMenu", 0, 0, 200, 200);
    // Opening options on top of pause hides pause. Hiding options later must show pause again and
    // leave one menu on the stack.
    gm->OpenMenu(pause);
    gm->OpenMenu(options);
    EXPECT_FALSE(pause->IsVisible());
    auto* back = new GUIButton(g());
    options->RegisterObject("Back", back);
    back->SetDimensions(10, 10, 50, 20);
    back->SetFunctionData("Button_Hide_Parent");
    // Brings options to the front so the press at (20,20) reaches its Back button and not the
    // pause menu under it.
    gm->BringToFront(nullptr, options);
    EXPECT_TRUE(PressAndRelease(*gm, 20, 20, 20, 20));
    EXPECT_FALSE(options->IsVisible());
    EXPECT_TRUE(pause->IsVisible());
    EXPECT_EQ(gm->GetMenuStack().Count(), 1);
}

TEST_F(GUITest, CallbacksWithoutWhatTheyNeedReportNothingDone) {
    // With no clicked button and a null argument, every callback listed has nothing to act on and
    // must return false. An unknown or null name gives no callback at all.
    gm->SetClickedButton(nullptr);
    for (const char* name : {"Button_Hide_Parent", "Button_Show_Parent", "Button_Scrollbar_Increment",
                             "Button_Scrollbar_Decrement", "Button_Open_Menu"}) {
        ButtonCallback callback = GetButtonFunction(g(), name);
        ASSERT_NE(callback, nullptr) << name;
        EXPECT_FALSE(callback(g(), nullptr)) << name;
    }
    EXPECT_EQ(GetButtonFunction(g(), "CombatUnknown"), nullptr);
    EXPECT_EQ(GetButtonFunction(g(), nullptr), nullptr);
}

TEST_F(GUITest, QuitGameSetsTheQuitFlag) {
    testsupport::OutputCapture capture;
    // The quit callback needs no button: with a null argument it still prints and sets the
    // engine's quit flag.
    EXPECT_TRUE(GetButtonFunction(g(), "Button_QuitGame")(g(), nullptr));
    EXPECT_EQ(capture.Stderr(), "quit game");
    EXPECT_TRUE(g().quit);
}

// A button acts on the record it was made in, not on the engine's: clicked
// in a record of its own (without a GUI manager), its action lands there.
TEST_F(GUITest, AClickedButtonActsOnTheRecordItWasMadeIn) {
    // The button lives in an inner scope, so own.quit is read after the button is gone. The flag
    // must outlive it.
    EngineGlobals own;
    {
        GUIButton button(own);
        button.SetDimensions(0, 0, 40, 20);
        button.SetFunctionData("Button_QuitGame");
        testsupport::OutputCapture capture;
        button.HandleInput(GUIEvent::MouseDown, 5, 5);
        EXPECT_TRUE(button.HandleInput(GUIEvent::MouseUp, 5, 5));
        EXPECT_EQ(capture.Stderr(), "quit game");
        EXPECT_EQ(gm->GetClickedButton(), nullptr) << "the engine's manager never saw the click";
    }
    EXPECT_TRUE(own.quit);
    EXPECT_FALSE(g().quit);
}

// Allows one unit either way for rounding when a colour is scaled, e.g. 255 × 0.9 = 229.5.
bool Near(int actual, int expected) { return std::abs(actual - expected) <= 1; }

// The frame takes the first colour, the face the second and the inner line the third. The inner
// line runs two pixels in at the top and three in at the left and right. Its corners are not
// drawn, so (2,2) stays face.
TEST_F(GUITest, GeneratedImagesHaveTheFrameAndScaledColours) {
    GUIButton button(g());
    button.SetDimensions(0, 0, 100, 30);
    button.GenerateImages(al_map_rgb(255, 0, 0), al_map_rgb(0, 0, 100), al_map_rgb(0, 200, 0), "");
    ASSERT_TRUE(button.OwnsImages());
    const BitmapWrapper& normal = *button.GetNormalImage();
    EXPECT_EQ(PixelOf(normal, 0, 0).r, 255);
    EXPECT_EQ(PixelOf(normal, 99, 29).r, 255);
    EXPECT_EQ(PixelOf(normal, 50, 2).g, 200);   // inner line, top
    EXPECT_EQ(PixelOf(normal, 50, 27).g, 200);  // inner line, bottom (h - 3)
    EXPECT_EQ(PixelOf(normal, 3, 15).g, 200);   // inner line, left
    EXPECT_EQ(PixelOf(normal, 97, 15).g, 200);  // inner line, right (w - 3)
    EXPECT_EQ(PixelOf(normal, 50, 15).b, 100);  // face
    EXPECT_EQ(PixelOf(normal, 2, 2).g, 0);      // corners of the inner line stay face

    // Hover scales the colours up (face blue 100 → about 110) and clamps at 255. Pressed scales
    // them down (frame red 255 → about 229, face 100 → about 90).
    const BitmapWrapper& hover = *button.GetHoverImage();
    EXPECT_EQ(PixelOf(hover, 0, 0).r, 255) << "a component at 1.0 stays at 1.0";
    EXPECT_TRUE(Near(PixelOf(hover, 50, 15).b, 110));
    const BitmapWrapper& pressed = *button.GetPressedImage();
    EXPECT_TRUE(Near(PixelOf(pressed, 0, 0).r, 229));
    EXPECT_TRUE(Near(PixelOf(pressed, 50, 15).b, 90));
}

// The leftmost column the white text touches on a black picture, or -1.
int FirstWhiteColumn(const BitmapWrapper& image) {
    // Scans column by column, each one from top to bottom, and returns the first x with any red.
    // All three colours are black, so only the label has red.
    for (int x = 0; x < image.GetWidth(); ++x) {
        for (int y = 0; y < image.GetHeight(); ++y) {
            if (PixelOf(image, x, y).r > 0) return x;
        }
    }
    return -1;
}

// A label that fits starts at (100 − width) / 2. For a width of 16 that is 42, and the first ink
// is 42 plus the font's left offset bbx. A label wider than the button starts at 4 instead.
TEST_F(GUITest, GeneratedLabelIsCentredOrStartsAtFourWhenTooWide) {
    ALLEGRO_FONT* font = guitest::SystemFont();
    const char* text = "Go";
    const int width = al_get_text_width(font, text);
    int bbx = 0, bby = 0, bbw = 0, bbh = 0;
    al_get_text_dimensions(font, text, &bbx, &bby, &bbw, &bbh);
    GUIButton button(g());
    button.SetDimensions(0, 0, 100, 30);
    button.GenerateImages(al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), text);
    EXPECT_EQ(FirstWhiteColumn(*button.GetNormalImage()), (100 - width) / 2 + bbx);

    const char* wide = "A label far wider than the button is";
    al_get_text_dimensions(font, wide, &bbx, &bby, &bbw, &bbh);
    button.GenerateImages(al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), wide);
    EXPECT_EQ(FirstWhiteColumn(*button.GetNormalImage()), 4 + bbx);
}

// Generated pictures are painted when first needed, which may be in the
// middle of someone else's drawing: they must come out as if painted when
// ordered, and leave that drawing's target and blender alone.
TEST_F(GUITest, GeneratedPicturesPaintedLateMatchAndLeaveTheDrawingStateAlone) {
    // Each call makes an identical button whose pictures are ordered but not yet painted.
    auto ordered = [this] {
        auto button = std::make_unique<GUIButton>(g());
        button->SetDimensions(0, 0, 60, 24);
        button->GenerateImages(al_map_rgb(255, 0, 0), al_map_rgb(0, 0, 100), al_map_rgb(0, 200, 0), "Ok");
        return button;
    };
    auto reference = ordered();
    // Asking for the reference picture paints it under the default drawing state.
    const BitmapWrapper& expected = *reference->GetNormalImage();

    auto late = ordered();
    auto elsewhere = BitmapWrapper::Create(8, 8, nullptr);
    elsewhere->SetAsTarget();
    // A blender under which the white label would not show at all.
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ZERO, ALLEGRO_ONE);
    // Asking for the picture here makes it paint while the 8×8 image is the target and the odd
    // blender is set.
    const BitmapWrapper& painted = *late->GetNormalImage();
    int op = 0, source = 0, destination = 0;
    al_get_blender(&op, &source, &destination);
    EXPECT_EQ(source, ALLEGRO_ZERO);
    EXPECT_EQ(destination, ALLEGRO_ONE);
    EXPECT_EQ(al_get_target_bitmap(), elsewhere->GetBitmap());
    // Restores the usual blender so the pixel reads and later tests are not affected by the one
    // set above.
    ResetBlender();

    // Counts the pixels of the 60×24 picture that differ in any channel from the reference.
    // Painting late must change none.
    int differing = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 60; ++x) {
            const auto a = PixelOf(expected, x, y);
            const auto b = PixelOf(painted, x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(GUITest, AGeneratedButtonDrawnAtOnceShowsItsPictureOnItsSurface) {
    // Runs once with forced full renders and once with renders skipped when nothing changed. The
    // button must show on the target either way.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "every marked object renders" : "renders skipped when unchanged");
        g().guiRender.forceFullRender = forced;
        GUIButton button(g());
        button.SetDimensions(0, 0, 60, 24);
        button.GenerateImages(al_map_rgb(255, 0, 0), al_map_rgb(0, 0, 100), al_map_rgb(0, 200, 0), "Ok");
        auto target = BitmapWrapper::Create(60, 24, nullptr);
        target->ClearToBlack();
        button.Draw(target.get());
        EXPECT_EQ(PixelOf(*target, 0, 0).r, 255) << "the frame";
        EXPECT_EQ(PixelOf(*target, 6, 12).b, 100) << "the face";
        EXPECT_EQ(PixelOf(*button.GetNormalImage(), 0, 0).r, 255) << "the picture was not drawn over";
    }
    // The flag is left on after the last pass, so it is put back for the tests that follow.
    g().guiRender.forceFullRender = false;
}

TEST_F(GUITest, GeneratedImagesNeedATextAndASize) {
    // Without a size no pictures are made. A null text also makes none, while an empty text (as
    // above) does.
    GUIButton unsized(g());
    unsized.GenerateImages(al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), "X");
    EXPECT_FALSE(unsized.OwnsImages());
    GUIButton sized(g());
    sized.SetDimensions(0, 0, 40, 20);
    sized.GenerateImages(al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), nullptr);
    EXPECT_FALSE(sized.OwnsImages());
}

TEST_F(GUITest, LabelIsCentredOnItsX) {
    GUIButton button(g());
    ALLEGRO_FONT* font = guitest::SystemFont();
    // The label's x is 50 minus half the text width, rounded down by integer division. Its y is
    // kept as given.
    button.SetText(font, 50, 7, al_map_rgb(1, 2, 3), "Label");
    EXPECT_EQ(button.GetLabelX(), 50 - al_get_text_width(font, "Label") / 2);
    EXPECT_EQ(button.GetLabelY(), 7);
}

// Three plain pictures in red, green and blue show which state is drawn: the mouse at (50,50) is
// outside, giving normal. A Tick at (5,5) gives hover, and a MouseDown with no release gives
// pressed.
TEST_F(GUITest, ButtonDrawsThePictureOfItsState) {
    auto normal = BitmapWrapper::Create(10, 10, nullptr);
    normal->Fill(255, 0, 0, 255);
    auto hover = BitmapWrapper::Create(10, 10, nullptr);
    hover->Fill(0, 255, 0, 255);
    auto pressed = BitmapWrapper::Create(10, 10, nullptr);
    pressed->Fill(0, 0, 255, 255);
    auto* button = AddTop<GUIButton>(*gm, "B", 0, 0, 10, 10);
    button->SetImageBitmaps(normal.get(), hover.get(), pressed.get());
    auto target = BitmapWrapper::Create(10, 10, nullptr);
    gm->SetMousePosition(50.0f, 50.0f);
    gm->HandleInput(GUIEvent::Tick);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 5, 5).r, 255);
    gm->SetMousePosition(5.0f, 5.0f);
    gm->HandleInput(GUIEvent::Tick);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 5, 5).g, 255);
    gm->HandleInput(GUIEvent::MouseDown);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 5, 5).b, 255);
}

TEST_F(GUITest, CheckBoxTogglesOnAClickEvenWithoutScripts) {
    // A new check box starts checked, and each click inside flips it.
    auto* box = AddTop<GUICheckBox>(*gm, "C", 0, 0, 16, 16);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(PressAndRelease(*gm, 5, 5, 5, 5));
    EXPECT_FALSE(box->IsChecked());
    // A press and release both outside is not taken at all.
    EXPECT_FALSE(PressAndRelease(*gm, 50, 50, 50, 50));
    // Pressed outside, released inside: taken, but no change of state.
    EXPECT_TRUE(PressAndRelease(*gm, 50, 50, 5, 5));
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(PressAndRelease(*gm, 5, 5, 5, 5));
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(GUITest, ColorBoxComponentsAreRoutedProperties) {
    // Each colour component is reached through the property manager by the names "GUI", the
    // object's name and the component. After a lookup GetType reports Int for a known component
    // and None for an unknown one.
    auto* box = AddTop<GUIColorBox>(*gm, "Box", 0, 0, 4, 4);
    box->SetColorData(10, 20, 30, 255);
    // The value written is 456. Drawn as a byte, red comes out 456 − 256 = 200, while blue keeps
    // its 30.
    PropertyRef red = g().propertyManager->RoutingFunction("GUI", "Box", "Red");
    ASSERT_EQ(g().propertyManager->GetType(), PropertyType::Int);
    *red.As<int32_t>(PropertyType::Int) = 256 + 200;  // truncated to a byte when drawn
    g().propertyManager->RoutingFunction("GUI", "Box", "Purple");
    EXPECT_EQ(g().propertyManager->GetType(), PropertyType::None);
    auto target = BitmapWrapper::Create(4, 4, nullptr);
    gm->Draw(target.get());
    EXPECT_EQ(PixelOf(*target, 1, 1).r, 200);
    EXPECT_EQ(PixelOf(*target, 1, 1).b, 30);
    EXPECT_FALSE(PressAndRelease(*gm, 1, 1, 1, 1)) << "a colour box takes no input";
}

}  // namespace
