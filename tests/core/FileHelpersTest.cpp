// Writing the engine's own files by a fresh file renamed into place, opening
// existing files without waiting, and removing only what is ours, against
// whatever may already stand at the path; what a writer killed at any point
// leaves, and what the next writer of the same file removes of it.

#include "core/FileHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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

constexpr FreshFile kForms[] = {FreshFile::Unnamed, FreshFile::Named};

const char* NameOf(FreshFile form) { return form == FreshFile::Unnamed ? "unnamed" : "named"; }

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The number of a process that has ended and been reaped.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

class FileHelpersTest : public ::testing::Test {
protected:
    fs::path Target() const { return dir.path() / "target.bin"; }
    fs::path Other() const { return dir.path() / "elsewhere" / "other.bin"; }
    void SetUp() override { fs::create_directories(Other().parent_path()); }

    testsupport::TempDir dir;
};

TEST_F(FileHelpersTest, AReplacementTakesOnlyTheNameOfWhatStoodThere) {
    for (const FreshFile form : kForms)
    for (const PathOccupant occupant : testsupport::kPathOccupants) {
        SCOPED_TRACE(std::string(NameOf(form)) + " over " + testsupport::NameOf(occupant));
        testsupport::PlaceAt(occupant, Target(), Other());
        const testsupport::HangGuard guard(10.0, std::string("replacing ") + testsupport::NameOf(occupant));
        {
            ReplacementFile file(Target().string(), form);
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
    for (const FreshFile form : kForms) {
        SCOPED_TRACE(NameOf(form));
        {
            ReplacementFile file(Target().string(), form);
            ASSERT_NE(file.Stream(), nullptr);
            std::fputs("new", file.Stream());
        }
        EXPECT_EQ(ReadText(Target()), "old");
        EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"elsewhere", "target.bin"}));

        // No fresh file can be made in a folder that does not exist.
        ReplacementFile nowhere((dir.path() / "no" / "such.bin").string(), form);
        EXPECT_EQ(nowhere.Stream(), nullptr);
        EXPECT_FALSE(nowhere.Commit());
    }
}

// Where the file system makes unnamed files (this machine's do), the fresh
// file has no name while it is written: there is nothing a kill could leave.
TEST_F(FileHelpersTest, AnUnnamedFreshFileHasNoNameUntilItIsPutInPlace) {
    ReplacementFile file(Target().string());
    ASSERT_NE(file.Stream(), nullptr);
    if (!file.IsUnnamed()) GTEST_SKIP() << "the temporary folder's file system makes no unnamed files";
    ASSERT_GE(std::fputs("whole", file.Stream()), 0);
    ASSERT_EQ(std::fflush(file.Stream()), 0);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"elsewhere"});
    ASSERT_TRUE(file.Commit());
    EXPECT_FALSE(file.IsUnnamed());
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"elsewhere", "target.bin"}));
    EXPECT_EQ(ReadText(Target()), "whole");
    EXPECT_EQ(IdentityOf(Target()), *file.Identity());
}

// A writer killed at any point of its writing: an unnamed fresh file goes
// with its process; a named one stays until the same file is written next.
// The target keeps its old bytes either way.
TEST_F(FileHelpersTest, AWriterKilledWhileItWritesLeavesNoFileBehind) {
    const std::string bytes(1 << 20, 'x');
    struct Point {
        const char* what;
        size_t written;  // bytes handed to the stream before the kill
        bool flushed;
    };
    const Point points[] = {
        {"just made", 0, false},        {"one byte in", 1, true},       {"a piece in", 64 << 10, true},
        {"half written", 512 << 10, true}, {"whole, in the stream", bytes.size(), false},
        {"whole, not yet put in place", bytes.size(), true},
    };
    std::ofstream(Target(), std::ios::binary) << "old";
    for (const FreshFile form : kForms)
    for (const Point& point : points) {
        SCOPED_TRACE(std::string(NameOf(form)) + ", killed " + point.what);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ReplacementFile file(Target().string(), form);
            if (file.Stream() == nullptr) _exit(1);
            if (std::fwrite(bytes.data(), 1, point.written, file.Stream()) != point.written) _exit(1);
            if (point.flushed && std::fflush(file.Stream()) != 0) _exit(1);
            raise(SIGKILL);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(ReadText(Target()), "old");
        const std::vector<std::string> left = testsupport::PartFilesIn(dir.path());
        if (form == FreshFile::Unnamed) {
            EXPECT_EQ(left, std::vector<std::string>{});
        } else {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0].rfind("target.bin.part" + std::to_string(child) + "-", 0), 0u) << left[0];
        }
        // The next writer of the file removes what the ended one left.
        ReplacementFile next(Target().string());
        EXPECT_EQ(testsupport::PartFilesIn(dir.path()), std::vector<std::string>{});
    }
}

// Fresh files that a process no longer running left for the same file are
// removed when it is written next, whichever way the new one is made; those
// of a live process, of another file, and anything but a regular file stay.
TEST_F(FileHelpersTest, TheNextWriterRemovesTheLeftoversOfEndedProcessesOnly) {
    const std::string ended = std::to_string(EndedProcess());
    const std::string alive = std::to_string(getpid());
    struct Leftover {
        std::string name;
        bool removed;
    };
    const Leftover leftovers[] = {
        {"target.bin.part" + ended + "-0badf00d", true},
        {"target.bin.part" + ended + "-123456789-0", true},  // an older engine's fresh name
        {"target.bin.part" + alive + "-0badf00d", false},
        {"other.bin.part" + ended + "-0badf00d", false},
        {"target.bin.part-0badf00d", false},
        {"target.bin.part" + ended, false},
    };
    for (const FreshFile form : kForms) {
        SCOPED_TRACE(NameOf(form));
        for (const Leftover& leftover : leftovers) std::ofstream(dir.path() / leftover.name) << "left";
        const fs::path link = dir.path() / ("target.bin.part" + ended + "-11111111");
        fs::create_symlink(Other(), link);
        {
            ReplacementFile file(Target().string(), form);
            ASSERT_NE(file.Stream(), nullptr);
            for (const Leftover& leftover : leftovers) {
                EXPECT_NE(fs::exists(dir.path() / leftover.name), leftover.removed) << leftover.name;
            }
            EXPECT_TRUE(fs::is_symlink(link));
            ASSERT_TRUE(file.Commit());
        }
        EXPECT_EQ(ReadText(Target()), "");
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename() != "elsewhere") fs::remove(entry.path());
        }
    }
}

// A fresh name fits in a file name (at most 255 bytes) however long the
// target's own name is.
TEST_F(FileHelpersTest, ALongNameStillGetsItsFile) {
    for (const FreshFile form : kForms)
    for (const size_t length : {size_t{233}, size_t{236}, size_t{239}, size_t{255}}) {
        SCOPED_TRACE(std::string(NameOf(form)) + ", " + std::to_string(length) + " bytes");
        const fs::path target = dir.path() / std::string(length, 'n');
        {
            ReplacementFile file(target.string(), form);
            ASSERT_NE(file.Stream(), nullptr) << std::strerror(file.ErrorNumber());
            std::fputs("long", file.Stream());
            for (const std::string& part : testsupport::PartFilesIn(dir.path())) {
                EXPECT_LE(part.size(), 255u) << part;
                EXPECT_EQ(part.rfind(std::string(std::min<size_t>(length, 200), 'n'), 0), 0u) << part;
            }
            ASSERT_TRUE(file.Commit()) << std::strerror(file.ErrorNumber());
        }
        EXPECT_EQ(ReadText(target), "long");
        EXPECT_EQ(testsupport::PartFilesIn(dir.path()), std::vector<std::string>{});
        fs::remove(target);
    }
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

// What stands at the path decides what opens. For reading, what a read of
// can neither wait nor go on for ever (a regular file, a folder, the null
// device) opens as it would with fopen, a folder not for writing; a pipe, a
// socket or any other device is refused without waiting. A regular file
// alone opens as one, and with links refused only when no link leads to it.
TEST_F(FileHelpersTest, WhatStandsAtThePathDecidesWhatOpensAndNothingIsWaitedOn) {
    struct Case {
        const char* what;
        std::function<void()> place;
        ReadableKind kind;
        bool opensForWriting;
        bool regularRefusingLinks;
    };
    const fs::path target = Target();
    const fs::path other = Other();
    const auto link = [&](const char* to) { return [&, to] { fs::create_symlink(to, target); }; };
    const Case cases[] = {
        {"a regular file", [&] { std::ofstream(target, std::ios::binary) << "bytes"; }, ReadableKind::Regular, true,
         true},
        {"a symbolic link to a file", [&] { testsupport::PlaceAt(PathOccupant::Link, target, other); },
         ReadableKind::Regular, true, false},
        {"a second name of a file", [&] { testsupport::PlaceAt(PathOccupant::HardLink, target, other); },
         ReadableKind::Regular, true, true},
        {"a folder", [&] { testsupport::PlaceAt(PathOccupant::Folder, target, other); }, ReadableKind::Folder, false,
         false},
        {"a link to the null device", link("/dev/null"), ReadableKind::Empty, true, false},
        {"a named pipe", [&] { testsupport::PlaceAt(PathOccupant::Pipe, target, other); }, ReadableKind::Refused,
         false, false},
        {"a symbolic link to a named pipe",
         [&] {
             ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
             fs::create_symlink(other, target);
         },
         ReadableKind::Refused, false, false},
        {"a link to a device that never ends", link("/dev/zero"), ReadableKind::Refused, false, false},
        {"a link to a terminal", link("/dev/tty"), ReadableKind::Refused, false, false},
        {"missing", [] {}, ReadableKind::Missing, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(target);
        fs::remove(other);
        c.place();
        const testsupport::HangGuard guard(10.0, std::string("opening ") + c.what);
        const ReadableFile read = OpenForReading(target.string());
        EXPECT_EQ(read.kind, c.kind);
        const bool opens = c.kind == ReadableKind::Regular || c.kind == ReadableKind::Folder ||
                           c.kind == ReadableKind::Empty;
        EXPECT_EQ(read.stream != nullptr, opens);
        EXPECT_EQ(OpensForReading(target.string()), opens);
        if (c.kind == ReadableKind::Missing) {
            EXPECT_EQ(ReasonNotOpened(read), "No such file or directory");
        }
        if (c.kind == ReadableKind::Refused) {
            EXPECT_EQ(ReasonNotOpened(read), "not a regular file");
        }
        if (read.stream != nullptr) {
            // What opened reads at once: the file's bytes, nothing, or a
            // folder's error.
            char bytes[8] = {};
            const size_t got = std::fread(bytes, 1, sizeof bytes, read.stream.get());
            EXPECT_EQ(got > 0, c.kind == ReadableKind::Regular) << "read " << got;
            EXPECT_EQ(std::ferror(read.stream.get()) != 0, c.kind == ReadableKind::Folder);
        }
        const ReadableFile written = OpenForReading(target.string(), FileAccess::ReadWrite);
        EXPECT_EQ(written.stream != nullptr, c.opensForWriting);
        if (c.kind == ReadableKind::Folder) {
            EXPECT_EQ(written.error, EISDIR);
        }
        for (const FileAccess access : {FileAccess::Read, FileAccess::ReadWrite}) {
            EXPECT_EQ(OpenRegularFile(target.string(), access, FileLinks::Follow) != nullptr,
                      c.kind == ReadableKind::Regular);
            EXPECT_EQ(OpenRegularFile(target.string(), access, FileLinks::Refuse) != nullptr,
                      c.regularRefusingLinks);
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
