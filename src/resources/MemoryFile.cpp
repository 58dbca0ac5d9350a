/*
 * Loads a file, or takes bytes already in memory, into one owned buffer, then hands it out through
 * bounds-checked reads that advance a 32-bit position. Every Load and Adopt starts with Free, so a
 * failure at any step leaves the object unloaded rather than half-filled. TakeStorage and the
 * storage parameter of Load pass the same vector back and forth, so its capacity is reused across
 * files.
 */
#include "resources/MemoryFile.h"

#include "core/FileHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Size and position are held in uint32_t, so no buffer may be longer than this.
constexpr uint64_t kMaxSize = std::numeric_limits<uint32_t>::max();

}  // namespace

bool MemoryFile::Load(const std::string& path) { return Load(path, {}); }

bool MemoryFile::Load(const std::string& path, std::vector<unsigned char> storage) {
    Free();
    const ReadableFile file = OpenForReading(path);
    // The FILE* overload frees again and does the seeking, sizing and reading.
    return file.stream != nullptr && Load(file.stream.get(), std::move(storage));
}

bool MemoryFile::Load(std::FILE* file, std::vector<unsigned char> storage, uint64_t maxSize) {
    Free();
    if (file == nullptr) return false;
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    const off_t end = ftello(file);
    // The smaller of the caller's limit and kMaxSize applies, so a larger maxSize cannot lift the
    // 32-bit cap.
    if (end < 0 || static_cast<uint64_t>(end) > std::min(maxSize, kMaxSize)) return false;
    if (fseeko(file, 0, SEEK_SET) != 0) return false;
    // A vector handed in with enough capacity is resized in place, with no new allocation.
    storage.resize(static_cast<size_t>(end));
    // An empty file skips fread and loads as zero bytes; a short read fails.
    if (!storage.empty() && std::fread(storage.data(), 1, storage.size(), file) != storage.size()) return false;
    return Adopt(std::move(storage));
}

bool MemoryFile::Adopt(std::vector<unsigned char> bytes) {
    Free();
    if (bytes.size() > kMaxSize) return false;
    data_ = std::move(bytes);
    size_ = static_cast<uint32_t>(data_.size());
    position_ = 0;
    loaded_ = true;
    return true;
}

bool MemoryFile::Read(void* destination, uint64_t elementSize, uint64_t count) {
    if (destination == nullptr || !loaded_) return false;
    // Both factors are at most 2^32 here or the product is refused unread.
    if (elementSize > kMaxSize || count > kMaxSize) return false;
    const uint64_t bytes = elementSize * count;
    // For example, elementSize 4 and count 3 with 10 bytes remaining gives 12 > 10, so nothing is
    // copied and the position stays put.
    if (bytes > Remaining()) return false;
    if (bytes > 0) std::memcpy(destination, Current(), static_cast<size_t>(bytes));
    // The cast cannot truncate: bytes is at most Remaining(), which fits in 32 bits.
    position_ += static_cast<uint32_t>(bytes);
    return true;
}

bool MemoryFile::ReadU8(uint8_t& value) { return Read(&value, 1, 1); }

bool MemoryFile::ReadU32(uint32_t& value) {
    unsigned char bytes[4];
    if (!Read(bytes, 1, 4)) return false;
    // Bytes 01 02 03 04 give 0x04030201, whatever the host's byte order.
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

bool MemoryFile::Skip(uint64_t count) {
    if (!loaded_ || count > Remaining()) return false;
    position_ += static_cast<uint32_t>(count);
    return true;
}

bool MemoryFile::Seek(uint64_t position) {
    if (!loaded_ || position > size_) return false;
    position_ = static_cast<uint32_t>(position);
    return true;
}

std::vector<unsigned char> MemoryFile::TakeStorage() {
    // The vector is moved out before Free, so shrink_to_fit releases nothing the caller gets back.
    std::vector<unsigned char> storage = std::move(data_);
    Free();
    return storage;
}

void MemoryFile::Free() {
    data_.clear();
    data_.shrink_to_fit();
    size_ = 0;
    position_ = 0;
    loaded_ = false;
}
