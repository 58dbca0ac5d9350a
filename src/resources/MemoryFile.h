#pragma once
// A whole file held in memory with a read position. Archive records are
// decoded straight from here, so every read is checked against the bytes
// present: a count or offset from a damaged file can never read past them.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class MemoryFile {
public:
    MemoryFile() = default;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Reads the file whole; position 0. False (and not loaded) when it does
    // not open (a pipe, a socket or a device is refused unopened), cannot be
    // read whole (a folder), or is larger than 4 GiB. The null device loads
    // as an empty file.
    bool Load(const std::string& path);
    // As above, reading into the storage handed in when it holds enough
    // room: memory that was filled before is ready at once, where fresh
    // memory costs a page fault and a clear for every page on first touch.
    bool Load(const std::string& path, std::vector<unsigned char> storage);
    // As above from a file already open (read from its start; left open).
    // A file longer than maxSize bytes is refused unread.
    bool Load(std::FILE* file, std::vector<unsigned char> storage, uint64_t maxSize = UINT32_MAX);
    // Takes bytes already in memory (an archive inflated straight from disk).
    // False when there are more than 4 GiB of them.
    bool Adopt(std::vector<unsigned char> bytes);

    bool IsLoaded() const noexcept { return loaded_; }
    uint32_t GetSize() const noexcept { return size_; }
    uint32_t GetPosition() const noexcept { return position_; }
    const unsigned char* GetData() const noexcept { return data_.data(); }
    // Bytes from the position to the end.
    uint64_t Remaining() const noexcept { return static_cast<uint64_t>(size_) - position_; }
    // The bytes at the position (valid while loaded).
    const unsigned char* Current() const noexcept { return data_.data() + position_; }

    // Copies elementSize x count bytes and advances; false, copying nothing,
    // when they are not all there or the destination is null.
    bool Read(void* destination, uint64_t elementSize, uint64_t count);
    bool ReadU8(uint8_t& value);
    // Unsigned 32-bit little-endian.
    bool ReadU32(uint32_t& value);
    // Advances without copying; false past the end.
    bool Skip(uint64_t count);
    // Absolute; false (position unchanged) past the end.
    bool Seek(uint64_t position);

    void Free();
    // Unloads the file and hands back its memory for a later Load.
    std::vector<unsigned char> TakeStorage();

private:
    bool loaded_ = false;
    uint32_t size_ = 0;
    std::vector<unsigned char> data_;
    uint32_t position_ = 0;
};
