#include "world/maps/IsometricMapFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Reads forward through the file's bytes, from memory or from an open file
// of a known length; every read first checks that the bytes are there, so an
// open file is read no further than what its structure asks for.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) noexcept : bytes_(bytes), size_(bytes.size()) {}
    ByteReader(std::FILE* file, uint64_t size) noexcept : file_(file), size_(size) {}

    uint64_t Remaining() const noexcept { return size_ - position_; }

    std::optional<uint8_t> Byte() {
        uint8_t value = 0;
        if (!Read(&value, 1)) return std::nullopt;
        return value;
    }
    std::optional<int32_t> Int() {
        uint8_t bytes[4] = {};
        if (!Read(bytes, 4)) return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
        return static_cast<int32_t>(value);
    }
    // Up to 255 bytes (a length byte's worth).
    std::optional<std::string> Take(uint8_t count) {
        std::string text(count, '\0');
        if (!Read(reinterpret_cast<uint8_t*>(text.data()), count)) return std::nullopt;
        return text;
    }
    // As many of the next `count` bytes as there are.
    std::string TakeUpTo(size_t count) {
        std::string text(static_cast<size_t>(std::min<uint64_t>(count, Remaining())), '\0');
        text.resize(ReadSome(reinterpret_cast<uint8_t*>(text.data()), text.size()));
        return text;
    }

private:
    bool Read(uint8_t* out, size_t count) {
        if (Remaining() < count) return false;
        return ReadSome(out, count) == count;
    }
    size_t ReadSome(uint8_t* out, size_t count) {
        size_t got = count;
        if (file_ == nullptr) {
            if (count > 0) std::memcpy(out, bytes_.data() + position_, count);
        } else {
            got = std::fread(out, 1, count, file_);
            // A file that ends before its length (cut meanwhile, or a folder
            // whose read fails) ends here.
            if (got < count) size_ = position_ + got;
        }
        position_ += got;
        return got;
    }

    std::span<const uint8_t> bytes_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

IsometricMapFileResult Damaged(std::string what) {
    IsometricMapFileResult result;
    result.status = IsometricMapFileResult::Status::Damaged;
    result.detail = std::move(what);
    return result;
}

bool ReadNames(ByteReader& reader, IsometricMapFile& file, std::string& problem) {
    const auto count = reader.Int();
    if (!count) {
        problem = "the file ends before the texture name count";
        return false;
    }
    // Each name takes at least its length byte.
    if (*count < 0 || static_cast<uint64_t>(*count) > reader.Remaining()) {
        problem = "the texture name count " + std::to_string(*count) + " does not fit the file";
        return false;
    }
    if (static_cast<uint64_t>(*count) > IsometricMapFile::kMaxNames) {
        problem = "the texture name count " + std::to_string(*count) + " is larger than " +
                  std::to_string(IsometricMapFile::kMaxNames);
        return false;
    }
    file.names.reserve(static_cast<size_t>(*count));
    for (int32_t i = 0; i < *count; ++i) {
        const auto length = reader.Byte();
        auto text = length ? reader.Take(*length) : std::nullopt;
        if (!text) {
            problem = "texture name " + std::to_string(i) + " runs past the end of the file";
            return false;
        }
        file.names.push_back(std::move(*text));
    }
    return true;
}

bool ReadSize(ByteReader& reader, IsometricMapFile& file, std::string& problem) {
    const auto x = reader.Int();
    const auto y = reader.Int();
    const auto z = reader.Int();
    if (!x || !y || !z) {
        problem = "the file ends before the map size";
        return false;
    }
    const std::string size = std::to_string(*x) + " by " + std::to_string(*y) + " by " + std::to_string(*z);
    if (*x < 0 || *y < 0 || *z < 0) {
        problem = "the map size " + size + " is negative";
        return false;
    }
    // Every cell takes at least one byte, so the grid can be no larger than
    // the rest of the file; the product is checked a factor at a time so that
    // it cannot overflow.
    uint64_t cells = static_cast<uint64_t>(*x);
    const uint64_t limit = reader.Remaining();
    for (const int32_t factor : {*y, *z}) {
        if (factor != 0 && cells > limit / static_cast<uint64_t>(factor)) {
            problem = "the map size " + size + " does not fit the file";
            return false;
        }
        cells *= static_cast<uint64_t>(factor);
    }
    if (cells > limit) {
        problem = "the map size " + size + " does not fit the file";
        return false;
    }
    if (cells > IsometricMapFile::kMaxCells) {
        problem = "the map size " + size + " is larger than " + std::to_string(IsometricMapFile::kMaxCells) + " cells";
        return false;
    }
    file.sizeX = *x;
    file.sizeY = *y;
    file.sizeZ = *z;
    file.cells.resize(static_cast<size_t>(cells));
    return true;
}

bool ReadCells(ByteReader& reader, IsometricMapFile& file, std::string& problem) {
    for (size_t i = 0; i < file.cells.size(); ++i) {
        IsometricMapFile::Cell& cell = file.cells[i];
        const auto flag = reader.Byte();
        if (!flag) {
            problem = "the file ends at cell " + std::to_string(i) + " of " + std::to_string(file.cells.size());
            return false;
        }
        if (*flag == 0) continue;
        cell.filled = true;
        for (int32_t& face : cell.faces) {
            const auto number = reader.Int();
            if (!number) {
                problem = "cell " + std::to_string(i) + " runs past the end of the file";
                return false;
            }
            face = *number;
        }
    }
    return true;
}

}  // namespace

namespace {

IsometricMapFileResult ReadFrom(ByteReader& reader) {
    const std::string version = reader.TakeUpTo(IsometricMapFile::kVersionSize);
    if (version.size() < IsometricMapFile::kVersionSize ||
        std::memcmp(version.data(), IsometricMapFile::kVersion, IsometricMapFile::kVersionSize) != 0) {
        IsometricMapFileResult result;
        result.status = IsometricMapFileResult::Status::WrongVersion;
        result.detail = version;
        return result;
    }

    if (!reader.Int()) return Damaged("the file ends inside its header");
    const auto skipCount = reader.Byte();
    if (!skipCount || !reader.Take(*skipCount)) return Damaged("the file ends inside its header");

    IsometricMapFileResult result;
    std::string problem;
    if (!ReadNames(reader, result.file, problem) || !ReadSize(reader, result.file, problem) ||
        !ReadCells(reader, result.file, problem)) {
        return Damaged(problem);
    }
    result.status = IsometricMapFileResult::Status::Ok;
    return result;
}

}  // namespace

IsometricMapFileResult ReadIsometricMapFile(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    return ReadFrom(reader);
}

IsometricMapFileResult ReadIsometricMapFile(std::FILE* file) {
    // The file's length bounds every count before anything is read; what
    // stands behind the last cell is never read.
    struct stat info {};
    const off_t at = ftello(file);
    const bool sized = fstat(fileno(file), &info) == 0 && at >= 0 && info.st_size > at;
    ByteReader reader(file, sized ? static_cast<uint64_t>(info.st_size - at) : 0);
    return ReadFrom(reader);
}
