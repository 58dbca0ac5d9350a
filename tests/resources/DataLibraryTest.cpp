/*
 * Tests the catalogue directly: the section, catalogue and heading tree; registration of owned and
 * borrowed resources; lookups and the single stderr line each miss prints; and the active object
 * with its stack. Every fixture starts with Images/GUI/Windows holding MoonCorner as an owned
 * counted record, and gReleased, reset in SetUp, counts how many counted records the library
 * deletes. LookupMiss runs each path that is wrong at one level through Get, Register, Unregister
 * and SetActiveObject.
 */
#include "resources/ColorMatrix.h"
#include "resources/DataLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using testsupport::OutputCapture;

// Counts the records the catalogue destroys, to tell a released resource from
// a leaked one.
int gReleased = 0;
// Deleter for the unique_ptr handed to the library, so every record the library destroys is
// counted before it is freed.
struct CountingDeleter {
    void operator()(TextureFileRecord* record) const {
        ++gReleased;
        delete record;
    }
};
using CountedRecord = std::unique_ptr<TextureFileRecord, CountingDeleter>;

CountedRecord Counted(const std::string& fileName) { return CountedRecord(new TextureFileRecord{fileName}); }

class DataLibraryTest : public ::testing::Test {
protected:
    // gReleased is reset before any registration, so counts in a test cover only that test.
    // AddHeading also makes Windows the active heading, which later tests rely on.
    void SetUp() override {
        gReleased = 0;
        library.AddSection("Images");
        library.AddCatalogue("Images", "GUI");
        library.AddHeading("Images", "GUI", "Windows");
        // Registered as an owned unique_ptr, so the library frees corner when it is unregistered
        // and released, or when the library goes.
        corner = library.Register("Images", "GUI", "Windows", "MoonCorner", Counted("corner"));
    }

    DataLibrary library;
    TextureFileRecord* corner = nullptr;
};

// One path with one level wrong, and the single line that level's miss prints.
struct MissCase {
    const char* label;
    const char* section;
    const char* catalogue;
    const char* heading;
    const char* name;
    const char* line;  // printed by the walk to a resource
};

// Each row is wrong at one level only. The walk prints GetSection(N) for a section miss, but
// GetCatalogue(B) and GetHeading(B) for lower levels; a name miss gets the catalogue's own warning
// with the full path from Root.
const MissCase kMisses[] = {
    {"section", "Sounds", "GUI", "Windows", "MoonCorner", "DataLibrary - GetSection(N):  Failed, Sounds not found\n"},
    {"catalogue", "Images", "Misc", "Windows", "MoonCorner",
     "DataLibrary - GetCatalogue(B):  Failed, Misc not found\n"},
    {"heading", "Images", "GUI", "Buttons", "MoonCorner", "DataLibrary - GetHeading(B):  Failed, Buttons not found\n"},
    {"name", "Images", "GUI", "Windows", "MoonEdge",
     "DataLibrary:  Warning, Root/Images/GUI/Windows/MoonEdge does not exist\n"},
};

class LookupMiss : public DataLibraryTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(LookupMiss, GetPrintsOnlyTheMissingLevelsLine) {
    const MissCase& c = GetParam();
    OutputCapture capture;
    // Only the first wrong level prints; the walk stops there.
    EXPECT_EQ(library.Get<TextureFileRecord>(c.section, c.catalogue, c.heading, c.name), nullptr);
    EXPECT_EQ(capture.Stderr(), c.line);
}

TEST_P(LookupMiss, RegisterFilesOnlyUnderAnExistingHeading) {
    const MissCase& c = GetParam();
    OutputCapture capture;
    // Register walks like Get: a missing name is no failure, but any missing level prints that
    // level's line and the unique_ptr it was given is destroyed, counting 1.
    TextureFileRecord* filed = library.Register(c.section, c.catalogue, c.heading, c.name, Counted("new"));
    const std::string err = capture.Stderr();
    if (std::string(c.label) == "name") {
        // A new name is what registration is for: it files without a word.
        EXPECT_NE(filed, nullptr);
        EXPECT_EQ(err, "");
        EXPECT_EQ(gReleased, 0);
    } else {
        // Nothing is filed, and what could not be filed is released.
        EXPECT_EQ(filed, nullptr);
        EXPECT_EQ(err, c.line);
        EXPECT_EQ(gReleased, 1);
    }
}

TEST_P(LookupMiss, UnregisterAndSetActiveObjectWalkTheSameWay) {
    const MissCase& c = GetParam();
    // corner is made active first, so the check at the end shows the by-path SetActiveObject
    // cleared it even though its path missed.
    library.SetActiveObject(corner);
    OutputCapture capture;
    EXPECT_EQ(library.Unregister(c.section, c.catalogue, c.heading, c.name), nullptr);
    library.SetActiveObject(c.section, c.catalogue, c.heading, c.name);
    // Unregister and SetActiveObject each print the level's line once, so the same line appears
    // twice; nothing is released.
    EXPECT_EQ(capture.Stderr(), std::string(c.line) + c.line);
    EXPECT_FALSE(library.GetActiveObject().IsSet());
    EXPECT_EQ(gReleased, 0);
}

// Each instance is named after its row's label, such as section or name.
INSTANTIATE_TEST_SUITE_P(EachLevel, LookupMiss, ::testing::ValuesIn(kMisses),
                         [](const ::testing::TestParamInfo<MissCase>& param) { return param.param.label; });

TEST_F(DataLibraryTest, GetHeadingReportsItsOwnHeadingLine) {
    OutputCapture capture;
    EXPECT_EQ(library.GetHeading("Images", "GUI", "Buttons"), nullptr);
    EXPECT_EQ(library.GetHeading("Images", "Misc", "Windows"), nullptr);
    EXPECT_EQ(library.GetSection("Fonts"), nullptr);
    // Called directly, GetHeading reports a heading miss as GetHeading(N), while the walk to a
    // resource uses GetHeading(B); a catalogue miss prints the same line either way.
    EXPECT_EQ(capture.Stderr(),
              "DataLibrary - GetHeading(N):  Failed, Buttons not found\n"
              "DataLibrary - GetCatalogue(B):  Failed, Misc not found\n"
              "DataLibrary - GetSection(N):  Failed, Fonts not found\n");
    HeadingList* heading = library.GetHeading("Images", "GUI", "Windows");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->Count(), 1);
    EXPECT_EQ(heading->Find("MoonCorner")->As<TextureFileRecord>(), corner);
}

TEST_F(DataLibraryTest, LookupsMatchNamesExactly) {
    OutputCapture capture;
    // Names match case for case: two misses, two lines, and the exact spelling finds corner.
    EXPECT_EQ(library.Get<TextureFileRecord>("images", "GUI", "Windows", "MoonCorner"), nullptr);
    EXPECT_EQ(library.Get<TextureFileRecord>("Images", "GUI", "Windows", "mooncorner"), nullptr);
    EXPECT_EQ(library.Get<TextureFileRecord>("Images", "GUI", "Windows", "MoonCorner"), corner);
    EXPECT_EQ(testsupport::Lines(capture.Stderr()).size(), 2u);
}

TEST_F(DataLibraryTest, AddsUnderMissingLevelsDoNothingSilently) {
    OutputCapture capture;
    // Adds under a missing parent print nothing and create nothing.
    library.AddCatalogue("Fonts", "General");
    library.AddHeading("Fonts", "General", "System");
    library.AddHeading("Images", "Misc", "Shadows");
    EXPECT_EQ(capture.Stderr(), "");
    // The active heading is still the one added in SetUp.
    EXPECT_EQ(library.GetActiveHeading(), library.GetHeading("Images", "GUI", "Windows"));
}

TEST_F(DataLibraryTest, NullPointerIsWarnedByNameAndNotFiled) {
    OutputCapture capture;
    // A null raw pointer and an empty unique_ptr are both warned about by name and leave the
    // heading at its one entry.
    EXPECT_FALSE(library.Register<BitmapWrapper>("Images", "GUI", "Windows", "Missing", nullptr));
    EXPECT_EQ(library.Register("Images", "GUI", "Windows", "Missing", CountedRecord()), nullptr);
    EXPECT_EQ(capture.Stderr(),
              "DataLibrary - Register:  Warning, Pointer Missing did not exist when registered\n"
              "DataLibrary - Register:  Warning, Pointer Missing did not exist when registered\n");
    EXPECT_EQ(library.GetHeading("Images", "GUI", "Windows")->Count(), 1);
}

TEST_F(DataLibraryTest, DuplicateSectionIsNeverReached) {
    // A second section with the same name is created, but later adds and lookups by name all reach
    // the first one, so both paths still resolve silently.
    library.AddSection("Images");
    library.AddCatalogue("Images", "Misc");  // goes into the first "Images"
    library.AddHeading("Images", "Misc", "Shadows");
    EXPECT_NE(library.Register("Images", "Misc", "Shadows", "ShadowL", Counted("l")), nullptr);
    OutputCapture capture;
    EXPECT_NE(library.Get<TextureFileRecord>("Images", "Misc", "Shadows", "ShadowL"), nullptr);
    EXPECT_NE(library.Get<TextureFileRecord>("Images", "GUI", "Windows", "MoonCorner"), nullptr);
    EXPECT_EQ(capture.Stderr(), "");
}

TEST_F(DataLibraryTest, DuplicateHeadingBecomesActiveButUnreachableByPath) {
    // The duplicate heading becomes the active heading, so RegisterInActiveHeading files into it,
    // while paths still reach the first Windows.
    library.AddHeading("Images", "GUI", "Windows");
    HeadingList* second = library.GetActiveHeading();
    ASSERT_NE(second, library.GetHeading("Images", "GUI", "Windows"));
    TextureFileRecord edge{"edge"};
    EXPECT_TRUE(library.RegisterInActiveHeading("MoonEdge", &edge));
    EXPECT_EQ(second->Count(), 1);

    OutputCapture capture;
    EXPECT_EQ(library.Get<TextureFileRecord>("Images", "GUI", "Windows", "MoonEdge"), nullptr);
    EXPECT_EQ(capture.Stderr(), "DataLibrary:  Warning, Root/Images/GUI/Windows/MoonEdge does not exist\n");
    // The search by name alone walks every heading, the unreachable one too.
    EXPECT_EQ(library.FindAnywhere<TextureFileRecord>("MoonEdge"), &edge);
}

TEST_F(DataLibraryTest, DuplicateNamesResolveToTheFirstUntilItIsUnregistered) {
    // A duplicate name is filed, but lookups by path return the first entry with that name.
    TextureFileRecord* second = library.Register("Images", "GUI", "Windows", "MoonCorner", Counted("second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(library.Get<TextureFileRecord>("Images", "GUI", "Windows", "MoonCorner"), corner);

    // Unregister hands the entry to the caller without freeing anything; the record is freed only
    // when the returned pointer is reset, and the second MoonCorner then becomes the one found.
    std::unique_ptr<CatalogueEntry> taken = library.Unregister("Images", "GUI", "Windows", "MoonCorner");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->As<TextureFileRecord>(), corner);
    EXPECT_EQ(gReleased, 0);
    taken.reset();  // the caller frees what it took
    EXPECT_EQ(gReleased, 1);
    EXPECT_EQ(library.Get<TextureFileRecord>("Images", "GUI", "Windows", "MoonCorner"), second);
}

TEST_F(DataLibraryTest, UnregisteringABorrowedResourceLeavesItAlone) {
    TextureFileRecord kept{"kept"};
    // A raw pointer is registered as borrowed: the entry does not own it, and unregistering and
    // freeing the entry leaves the object untouched.
    ASSERT_TRUE(library.Register("Images", "GUI", "Windows", "Kept", &kept));
    library.SetActiveObject(&kept);
    std::unique_ptr<CatalogueEntry> taken = library.Unregister("Images", "GUI", "Windows", "Kept");
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(taken->OwnsResource());
    // The active object no longer names a resource that left the catalogue.
    EXPECT_FALSE(library.GetActiveObject().IsSet());
    taken.reset();
    EXPECT_EQ(kept.fileName, "kept");
}

TEST_F(DataLibraryTest, UnregisterDropsSavedCopiesOnTheStack) {
    // Unregistering also drops copies of the resource saved on the active stack: depth falls from
    // 1 to 0, and the next pop finds it empty.
    library.SetActiveObject(corner);
    library.PushActiveEntity();
    library.Unregister("Images", "GUI", "Windows", "MoonCorner");
    EXPECT_EQ(library.GetActiveStackDepth(), 0u);
    EXPECT_FALSE(library.PopActiveEntity().IsSet());
}

TEST_F(DataLibraryTest, FindAnywhereTakesTheFirstInInsertionOrder) {
    library.AddSection("Fonts");
    library.AddCatalogue("Fonts", "General");
    library.AddHeading("Fonts", "General", "System");
    TextureFileRecord* later = library.Register("Fonts", "General", "System", "MoonCorner", Counted("later"));
    TextureFileRecord* unique = library.Register("Fonts", "General", "System", "Only", Counted("only"));

    OutputCapture capture;
    // The search by name alone takes the first match in the order sections were added, so
    // MoonCorner in Images wins over the later one in Fonts until it is unregistered.
    EXPECT_EQ(library.FindAnywhere<TextureFileRecord>("MoonCorner"), corner);
    EXPECT_EQ(library.FindAnywhere<TextureFileRecord>("Only"), unique);
    EXPECT_FALSE(library.FindAnywhere("Nowhere").IsSet());
    EXPECT_EQ(capture.Stderr(), "");  // the search by name alone never prints
    EXPECT_NE(later, nullptr);

    library.Unregister("Images", "GUI", "Windows", "MoonCorner");
    EXPECT_EQ(library.FindAnywhere<TextureFileRecord>("MoonCorner"), later);
}

TEST_F(DataLibraryTest, ResourceOfAnotherKindIsRefused) {
    ColorMatrix palette;
    ASSERT_TRUE(library.Register("Images", "GUI", "Windows", "Palette", &palette));
    OutputCapture capture;
    // A kind mismatch at a path prints a warning and returns null, while the matching kind returns
    // the palette; the by-name search with the wrong kind also returns null.
    EXPECT_EQ(library.Get<BitmapWrapper>("Images", "GUI", "Windows", "Palette"), nullptr);
    EXPECT_EQ(capture.Stderr(),
              "DataLibrary:  Warning, Root/Images/GUI/Windows/Palette holds another kind of resource\n");
    EXPECT_EQ(library.Get<ColorMatrix>("Images", "GUI", "Windows", "Palette"), &palette);
    EXPECT_EQ(library.FindAnywhere<BitmapWrapper>("Palette"), nullptr);
    EXPECT_EQ(library.FindAnywhere<ColorMatrix>("Palette"), &palette);
}

TEST_F(DataLibraryTest, ActiveInHeadingFilingNeedsAHeadingAndAResource) {
    DataLibrary fresh;
    OutputCapture capture;
    // A fresh library has no active heading, so filing returns null and the given record is
    // released, which makes gReleased 1. Null resources are refused silently here, unlike
    // Register's warning.
    EXPECT_EQ(fresh.RegisterInActiveHeading("Lost", Counted("lost")), nullptr);
    EXPECT_FALSE(fresh.RegisterInActiveHeading<TextureFileRecord>("Lost", nullptr));
    EXPECT_EQ(library.RegisterInActiveHeading("Lost", CountedRecord()), nullptr);
    EXPECT_EQ(capture.Stderr(), "");
    EXPECT_EQ(gReleased, 1);  // not leaked
    EXPECT_EQ(library.GetHeading("Images", "GUI", "Windows")->Count(), 1);
}

TEST_F(DataLibraryTest, SetActiveObjectByPathKeepsTheKind) {
    // Setting by path records the resource's kind, so only the getter for that kind returns it.
    library.SetActiveObject("Images", "GUI", "Windows", "MoonCorner");
    EXPECT_EQ(library.GetActiveObjectAs<TextureFileRecord>(), corner);
    EXPECT_EQ(library.GetActiveObjectAs<ColorMatrix>(), nullptr);
    EXPECT_EQ(library.GetActiveObject().kind, ResourceKind::TextureFile);
}

TEST_F(DataLibraryTest, ActiveStackSavesAndRestoresInLastInFirstOutOrder) {
    ColorMatrix palette;
    OutputCapture capture;

    // Pushing with nothing active saves nothing. Each push that does save also clears the active
    // object.
    library.PushActiveEntity();  // nothing active: nothing saved
    EXPECT_EQ(library.GetActiveStackDepth(), 0u);

    library.SetActiveObject(&palette);
    library.PushActiveEntity();
    EXPECT_FALSE(library.GetActiveObject().IsSet());
    library.SetActiveObject(corner);
    library.PushActiveEntity();
    EXPECT_EQ(library.GetActiveStackDepth(), 2u);

    // Pops return entries last in, first out, and each pop makes what it returns active again with
    // its kind.
    EXPECT_EQ(library.PopActiveEntity().As<TextureFileRecord>(), corner);
    EXPECT_EQ(library.PopActiveEntity().As<ColorMatrix>(), &palette);
    EXPECT_EQ(library.GetActiveObjectAs<ColorMatrix>(), &palette);  // the kind came back with it

    // A pop on an empty stack returns nothing and clears the active object, all without printing.
    EXPECT_FALSE(library.PopActiveEntity().IsSet());  // empty: clears the active object
    EXPECT_FALSE(library.GetActiveObject().IsSet());
    EXPECT_EQ(capture.Stderr(), "");
}

TEST_F(DataLibraryTest, OwnedResourcesGoWithTheLibrary) {
    {
        DataLibrary scoped;
        scoped.AddSection("S");
        scoped.AddCatalogue("S", "C");
        scoped.AddHeading("S", "C", "H");
        // One record filed by path and one through the active heading; both are owned, so
        // destroying the library releases both, which makes gReleased 2.
        scoped.Register("S", "C", "H", "A", Counted("a"));
        scoped.RegisterInActiveHeading("B", Counted("b"));
    }
    EXPECT_EQ(gReleased, 2);
}

}  // namespace
