// Writing the engine's own files by a fresh file renamed into place, opening
// existing files without waiting, and removing only what is ours, against
// whatever may already stand at the path.

#include "core/FileHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

using testsupport::PathOccupant;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsRegularFile(const fs::path& path) { return fs::is_regular_file(fs::symlink_status(path)); }

FileIdentity IdentityOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return FileIdentity{info.st_dev, info.st_ino};
}

class FileHelpersTest : public ::testing::Test {
protected:
    fs::path Target() const { return dir.path() / "target.bin"; }
    fs::path Other() const { return dir.path() / "elsewhere" / "other.bin"; }
    void SetUp() override { fs::create_directories(Other().parent_path()); }

    testsupport::TempDir dir;
};

TEST_F(FileHelpersTest, AReplacementTakesOnlyTheNameOfWhatStoodThere) {
    for (const PathOccupant occupant : testsupport::kPathOccupants) {
        SCOPED_TRACE(testsupport::NameOf(occupant));
        testsupport::PlaceAt(occupant, Target(), Other());
        const testsupport::HangGuard guard(10.0, std::string("replacing ") + testsupport::NameOf(occupant));
        {
            ReplacementFile file(Target().string());
            ASSERT_NE(file.Stream(), nullptr);
            ASSERT_GE(std::fputs("the engine's bytes", file.Stream()), 0);
            if (occupant == PathOccupant::Folder) {
                EXPECT_FALSE(file.Commit());
                EXPECT_EQ(file.ErrorNumber(), EISDIR);
            } else {
                ASSERT_TRUE(file.Commit());
                EXPECT_TRUE(IsRegularFile(Target()));
                EXPECT_EQ(ReadText(Target()), "the engine's bytes");
                EXPECT_EQ(IdentityOf(Target()), *file.Identity());
            }
        }
        testsupport::ExpectUntouched(occupant, Target(), Other());
        EXPECT_TRUE(testsupport::PartFilesIn(dir.path()).empty());
        fs::remove_all(Target());
    }
}

TEST_F(FileHelpersTest, AnUnfinishedReplacementLeavesTheTargetAsItWas) {
    std::ofstream(Target(), std::ios::binary) << "old";
    {
        ReplacementFile file(Target().string());
        ASSERT_NE(file.Stream(), nullptr);
        std::fputs("new", file.Stream());
    }
    EXPECT_EQ(ReadText(Target()), "old");
    EXPECT_TRUE(testsupport::PartFilesIn(dir.path()).empty());

    // No fresh file can be made in a folder that does not exist.
    ReplacementFile nowhere((dir.path() / "no" / "such.bin").string());
    EXPECT_EQ(nowhere.Stream(), nullptr);
    EXPECT_FALSE(nowhere.Commit());
}

TEST_F(FileHelpersTest, TheCommittedStreamReadsItsOwnFileWhateverTakesTheName) {
    ReplacementFile file(Target().string());
    ASSERT_NE(file.Stream(), nullptr);
    std::fputs("kept", file.Stream());
    ASSERT_TRUE(file.Commit());
    const FilePtr stream = file.TakeStream();
    ASSERT_NE(stream, nullptr);
    testsupport::PlaceAt(PathOccupant::Pipe, Target(), Other());
    const testsupport::HangGuard guard(10.0, "reading the committed stream");
    char bytes[8] = {};
    ASSERT_EQ(std::fseek(stream.get(), 0, SEEK_SET), 0);
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream.get()), 4u);
    EXPECT_EQ(std::string(bytes), "kept");
}

TEST_F(FileHelpersTest, OnlyRegularFilesOpenAndNothingIsWaitedOn) {
    struct Case {
        const char* what;
        std::function<void()> place;
        bool opensFollowing;
        bool opensRefusingLinks;
    };
    const fs::path target = Target();
    const fs::path other = Other();
    const Case cases[] = {
        {"a regular file", [&] { std::ofstream(target, std::ios::binary) << "bytes"; }, true, true},
        {"missing", [] {}, false, false},
        {"a symbolic link to a file", [&] { testsupport::PlaceAt(PathOccupant::Link, target, other); }, true, false},
        {"a named pipe", [&] { testsupport::PlaceAt(PathOccupant::Pipe, target, other); }, false, false},
        {"a symbolic link to a named pipe",
         [&] {
             ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
             fs::create_symlink(other, target);
         },
         false, false},
        {"a folder", [&] { testsupport::PlaceAt(PathOccupant::Folder, target, other); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(target);
        fs::remove(other);
        c.place();
        const testsupport::HangGuard guard(10.0, std::string("opening ") + c.what);
        for (const FileAccess access : {FileAccess::Read, FileAccess::ReadWrite}) {
            EXPECT_EQ(OpenRegularFile(target.string(), access, FileLinks::Follow) != nullptr, c.opensFollowing);
            EXPECT_EQ(OpenRegularFile(target.string(), access, FileLinks::Refuse) != nullptr, c.opensRefusingLinks);
        }
    }
}

TEST_F(FileHelpersTest, RemovalTakesOnlyARegularFileAndNeverFollowsALink) {
    std::ofstream(Target(), std::ios::binary) << "ours";
    EXPECT_TRUE(RemoveRegularFile(Target().string()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Target())));
    EXPECT_FALSE(RemoveRegularFile(Target().string()));

    for (const PathOccupant occupant : testsupport::kPathOccupants) {
        testsupport::PlaceAt(occupant, Target(), Other());
        // A second name of a regular file is a regular file: removing the
        // name leaves the other name's bytes.
        EXPECT_EQ(RemoveRegularFile(Target().string()), occupant == PathOccupant::HardLink)
            << testsupport::NameOf(occupant);
        testsupport::ExpectUntouched(occupant, Target(), Other());
        EXPECT_EQ(fs::exists(fs::symlink_status(Target())), occupant != PathOccupant::HardLink)
            << testsupport::NameOf(occupant);
    }
}

TEST_F(FileHelpersTest, RemovalByIdentityTakesOnlyTheSameFile) {
    std::ofstream(Target(), std::ios::binary) << "ours";
    const FileIdentity ours = IdentityOf(Target());

    // Another file put at the name since is left alone.
    const fs::path since = dir.path() / "since.bin";
    std::ofstream(since, std::ios::binary) << "theirs";
    fs::rename(Target(), dir.path() / "moved.bin");
    fs::rename(since, Target());
    EXPECT_FALSE(RemoveIfSameFile(Target().string(), ours));
    EXPECT_EQ(ReadText(Target()), "theirs");

    // A link to our file is not our file.
    fs::remove(Target());
    fs::create_symlink(dir.path() / "moved.bin", Target());
    EXPECT_FALSE(RemoveIfSameFile(Target().string(), ours));
    EXPECT_TRUE(fs::exists(dir.path() / "moved.bin"));

    fs::remove(Target());
    fs::rename(dir.path() / "moved.bin", Target());
    EXPECT_TRUE(RemoveIfSameFile(Target().string(), ours));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Target())));
}

}  // namespace
