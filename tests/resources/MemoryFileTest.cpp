#include "resources/MemoryFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> BytesOf(const MemoryFile& file) {
    return std::vector<unsigned char>(file.GetData(), file.GetData() + file.GetSize());
}

struct StorageCase {
    const char* name;
    size_t size;      // bytes the storage holds when handed in
    bool reusedRoom;  // whether the file fits the storage's room
};

// Whatever storage a load is handed, the file holds exactly the file's bytes:
// nothing of what the storage held before shows, past the end or inside.
TEST(MemoryFileTest, LoadIntoStorageHoldsOnlyTheFile) {
    testsupport::TempDir dir;
    const std::string content = "ABCDEFGHIJ";
    dir.Write("f.bin", content);
    const std::string path = (dir.path() / "f.bin").string();
    const std::vector<unsigned char> expected(content.begin(), content.end());

    const StorageCase cases[] = {
        {"none", 0, false},
        {"smaller", 4, false},
        {"larger", 4096, true},
    };
    for (const StorageCase& c : cases) {
        std::vector<unsigned char> storage(c.size, 0xEE);
        storage.reserve(c.size);
        const unsigned char* room = storage.data();
        MemoryFile file;
        ASSERT_TRUE(file.Load(path, std::move(storage))) << c.name;
        EXPECT_EQ(file.GetSize(), content.size()) << c.name;
        EXPECT_EQ(file.GetPosition(), 0u) << c.name;
        EXPECT_EQ(BytesOf(file), expected) << c.name;
        // Enough room is read into where it is, not into fresh memory.
        if (c.reusedRoom) {
            EXPECT_EQ(file.GetData(), room) << c.name;
        }
    }
}

TEST(MemoryFileTest, TakeStorageUnloadsAndHandsOverTheMemory) {
    testsupport::TempDir dir;
    dir.Write("a.bin", std::string(3000, 'a'));
    dir.Write("b.bin", "bb");
    MemoryFile first;
    ASSERT_TRUE(first.Load((dir.path() / "a.bin").string()));
    const unsigned char* room = first.GetData();

    std::vector<unsigned char> storage = first.TakeStorage();
    EXPECT_FALSE(first.IsLoaded());
    EXPECT_EQ(first.GetSize(), 0u);
    EXPECT_EQ(storage.data(), room);

    MemoryFile second;
    ASSERT_TRUE(second.Load((dir.path() / "b.bin").string(), std::move(storage)));
    EXPECT_EQ(second.GetData(), room);
    EXPECT_EQ(BytesOf(second), (std::vector<unsigned char>{'b', 'b'}));
    uint8_t byte = 0;
    ASSERT_TRUE(second.Skip(2));
    EXPECT_FALSE(second.ReadU8(byte));  // the old bytes behind the file are out of reach
}

// A missing file, a folder or a named pipe is not loaded, and the pipe is
// not waited on.
TEST(MemoryFileTest, FailedLoadLeavesNothingLoaded) {
    testsupport::TempDir dir;
    testsupport::PlaceAt(testsupport::PathOccupant::Folder, dir.path() / "folder", dir.path() / "unused");
    testsupport::PlaceAt(testsupport::PathOccupant::Pipe, dir.path() / "pipe", dir.path() / "unused");
    for (const char* name : {"missing.bin", "folder", "pipe"}) {
        SCOPED_TRACE(name);
        const testsupport::HangGuard guard(10.0, std::string("loading ") + name);
        MemoryFile file;
        EXPECT_FALSE(file.Load((dir.path() / name).string(), std::vector<unsigned char>(64, 1)));
        EXPECT_FALSE(file.IsLoaded());
        EXPECT_EQ(file.GetSize(), 0u);
        EXPECT_TRUE(file.TakeStorage().empty());
    }
}

}  // namespace
