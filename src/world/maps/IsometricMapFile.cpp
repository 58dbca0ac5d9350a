#include "world/maps/IsometricMapFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Reads forward through the file's bytes; every read first checks that the
// bytes are there.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) noexcept : bytes_(bytes) {}

    uint64_t Remaining() const noexcept { return bytes_.size() - position_; }

    std::optional<uint8_t> Byte() noexcept {
        if (Remaining() < 1) return std::nullopt;
        return bytes_[position_++];
    }
    std::optional<int32_t> Int() noexcept {
        if (Remaining() < 4) return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes_[position_ + static_cast<size_t>(i)]) << (8 * i);
        position_ += 4;
        return static_cast<int32_t>(value);
    }
    std::optional<std::span<const uint8_t>> Take(uint64_t count) noexcept {
        if (Remaining() < count) return std::nullopt;
        const auto part = bytes_.subspan(position_, static_cast<size_t>(count));
        position_ += static_cast<size_t>(count);
        return part;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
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
    file.names.reserve(static_cast<size_t>(*count));
    for (int32_t i = 0; i < *count; ++i) {
        const auto length = reader.Byte();
        const auto text = length ? reader.Take(*length) : std::nullopt;
        if (!text) {
            problem = "texture name " + std::to_string(i) + " runs past the end of the file";
            return false;
        }
        file.names.emplace_back(reinterpret_cast<const char*>(text->data()), text->size());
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

IsometricMapFileResult ReadIsometricMapFile(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    const size_t versionBytes = std::min(bytes.size(), IsometricMapFile::kVersionSize);
    const auto version = *reader.Take(versionBytes);
    if (versionBytes < IsometricMapFile::kVersionSize ||
        std::memcmp(version.data(), IsometricMapFile::kVersion, IsometricMapFile::kVersionSize) != 0) {
        IsometricMapFileResult result;
        result.status = IsometricMapFileResult::Status::WrongVersion;
        result.detail.assign(reinterpret_cast<const char*>(version.data()), version.size());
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
