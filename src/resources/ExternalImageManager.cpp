#include "resources/ExternalImageManager.h"

#include "core/FileHelpers.h"
#include "core/PathManager.h"
#include "resources/DrawingState.h"
#include "resources/ZLibDecompressor.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The smallest record: a palette's two counts (an image needs one byte more).
constexpr uint64_t kSmallestRecord = 8;

std::string_view FileNameOf(std::string_view path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

uint32_t GetU32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void PutU32(unsigned char* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The length of an open file, or -1.
int64_t LengthOf(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    return end < 0 ? -1 : static_cast<int64_t>(end);
}

enum class CopyState { Missing, Usable, Stale };

struct CheckedCopy {
    CopyState state = CopyState::Missing;
    FilePtr file;  // the copy, open, when usable
};

// Whether the copy at the path may serve the open: a copy whose archive is
// gone is all there is and is used as it is; otherwise its stamp must match
// its own length and the archive. Only a regular file is a copy: a link, a
// pipe or a folder at the path counts as none, is never read or waited on,
// and the new copy's rename replaces it (a folder ends the open instead).
CheckedCopy CheckCopy(const std::string& copyPath, const std::string& archivePath) {
    CheckedCopy result;
    result.file = OpenRegularFile(copyPath, FileAccess::ReadWrite, FileLinks::Refuse);
    if (!result.file) return result;
    std::FILE* copy = result.file.get();
    std::array<unsigned char, ImageArchiveFormat::kInflatedHeaderSize> header{};
    const size_t got = std::fread(header.data(), 1, header.size(), copy);
    const int64_t length = LengthOf(copy);
    const auto expected = InflatedCopyStamp::OfArchive(archivePath, static_cast<uint64_t>(std::max<int64_t>(length, 0)));
    const auto stamp = InflatedCopyStamp::Read(header.data(), got);
    result.state = !expected || (stamp && *stamp == *expected) ? CopyState::Usable : CopyState::Stale;
    if (result.state != CopyState::Usable) result.file.reset();
    return result;
}

}  // namespace

static_assert(InflatedCopyStamp::kMagicSize + 12 == ImageArchiveFormat::kInflatedHeaderSize);

std::optional<InflatedCopyStamp> InflatedCopyStamp::OfArchive(const std::string& archivePath, uint64_t copyLength) {
    FilePtr archive = OpenRegularFile(archivePath, FileAccess::Read, FileLinks::Follow);
    if (!archive) return std::nullopt;
    InflatedCopyStamp stamp;
    const int64_t length = LengthOf(archive.get());
    unsigned char tail[4] = {};
    if (length >= 4 && std::fseek(archive.get(), -4, SEEK_END) == 0) {
        if (std::fread(tail, 1, 4, archive.get()) != 4) std::memset(tail, 0, sizeof tail);
    }
    // Lengths above 4 GiB keep their low 32 bits: the stamp tells copies
    // apart, it does not measure them.
    stamp.copyLength = static_cast<uint32_t>(copyLength);
    stamp.archiveLength = static_cast<uint32_t>(std::max<int64_t>(length, 0));
    stamp.archiveTail = GetU32(tail);
    return stamp;
}

std::optional<InflatedCopyStamp> InflatedCopyStamp::Read(const unsigned char* header, size_t size) {
    if (size < ImageArchiveFormat::kInflatedHeaderSize || std::memcmp(header, kMagic, kMagicSize) != 0) {
        return std::nullopt;
    }
    InflatedCopyStamp stamp;
    stamp.copyLength = GetU32(header + kMagicSize);
    stamp.archiveLength = GetU32(header + kMagicSize + 4);
    stamp.archiveTail = GetU32(header + kMagicSize + 8);
    return stamp;
}

std::array<unsigned char, ImageArchiveFormat::kInflatedHeaderSize> InflatedCopyStamp::Bytes() const {
    std::array<unsigned char, ImageArchiveFormat::kInflatedHeaderSize> bytes{};
    std::memcpy(bytes.data(), kMagic, kMagicSize);
    PutU32(bytes.data() + kMagicSize, copyLength);
    PutU32(bytes.data() + kMagicSize + 4, archiveLength);
    PutU32(bytes.data() + kMagicSize + 8, archiveTail);
    return bytes;
}

std::string DecompressCopyPath(const PathManager* paths, std::string_view fileName) {
    if (paths == nullptr) return std::string(fileName);
    return paths->BuildPath("Decompress", fileName);
}

void ExternalImageManager::StartTiming() {
    timerStart_ = al_get_time();
    timerLast_ = timerStart_;
}

void ExternalImageManager::StopTiming(Phase phase) {
    const double now = al_get_time();
    const double elapsed = now - timerLast_;
    timerLast_ = now;
    switch (phase) {
        case Phase::Read: readTime_ += elapsed; break;
        case Phase::Process: processTime_ += elapsed; break;
        case Phase::Write: writeTime_ += elapsed; break;
        case Phase::Search: searchTime_ += elapsed; break;
        case Phase::Clean: cleanTime_ += elapsed; break;
    }
}

void ExternalImageManager::PrintTimes(std::FILE* stream) const {
    if (stream == nullptr) return;
    std::fprintf(stream, "Read   : %f\n", readTime_);
    std::fprintf(stream, "Process: %f\n", processTime_);
    std::fprintf(stream, "Write  : %f\n", writeTime_);
    std::fprintf(stream, "Search : %f\n", searchTime_);
    std::fprintf(stream, "Clean  : %f\n", cleanTime_);
}

void ExternalImageManager::CloseFile() {
    StartTiming();
    if (file_ != nullptr) {
        spareStorage_ = file_->TakeStorage();
        if (spareStorage_.capacity() > kMaxSpareStorage) spareStorage_ = {};
    }
    file_.reset();
    entries_.clear();
    entries_.shrink_to_fit();
    atlas_ = nullptr;
    fileOpen_ = false;
    StopTiming(Phase::Clean);
}

bool ExternalImageManager::InflateArchive(const std::string& archivePath) {
    // A folder opens and fails to inflate, as the null device does; a pipe,
    // a socket or another device is refused unopened, as a missing archive.
    const FilePtr archive = OpenForReading(archivePath).stream;
    if (!archive) return false;  // a missing archive is not reported
    // Into memory only: the copy is written once the archive has proved
    // sound, so a bomb or a damaged stream leaves nothing on disk.
    std::vector<unsigned char> body;
    const int result = ZLibDecompressor::Inflate(
        archive.get(),
        [&body](const unsigned char* bytes, size_t count) {
            body.insert(body.end(), bytes, bytes + count);
            return true;
        },
        kMaxInflatedSize);
    if (result == ZLibDecompressor::kTooLarge) {
        std::fprintf(stderr, "ExternalImageManager::OpenFile:  Failed, %s is damaged (inflates to more than %llu bytes)\n",
                     archivePath.c_str(), static_cast<unsigned long long>(kMaxInflatedSize));
        return false;
    }
    if (result != 0) {
        std::fprintf(stderr, "ExternalImageManager::OpenFile:  Failed, %s could not be inflated (zlib result %i)\n",
                     archivePath.c_str(), result);
        return false;
    }
    file_ = std::make_unique<MemoryFile>();
    file_->Adopt(std::move(body));  // within the maximum, far below what it holds
    return true;
}

bool ExternalImageManager::WriteCopy(const std::string& copyPath, const std::string& archivePath) {
    // A fresh file of this process's own renamed over the copy: two games
    // started from one folder (two players on one machine) may both write
    // the copy at their first start, and each rename replaces it whole.
    ReplacementFile part(copyPath);
    const auto stamp = InflatedCopyStamp::OfArchive(archivePath, file_->GetSize());
    bool written = part.Stream() != nullptr && stamp.has_value();
    if (written) {
        const auto header = stamp->Bytes();
        const size_t rest = file_->GetSize() - header.size();
        written = std::fwrite(header.data(), 1, header.size(), part.Stream()) == header.size() &&
                  std::fwrite(file_->GetData() + header.size(), 1, rest, part.Stream()) == rest;
    }
    if (written && part.Commit()) return true;
    std::fprintf(stderr, "ExternalImageManager::OpenFile:  Failed, could not create %s\n", copyPath.c_str());
    return false;
}

namespace {

// True when the file at the path begins as a zlib stream: a compressed
// archive, which a copy never is (its header begins "VCopy", or the archive
// tool's own header in a copy an older engine made).
bool HoldsAnArchive(const std::string& path) {
    const FilePtr file = OpenRegularFile(path, FileAccess::Read, FileLinks::Refuse);
    unsigned char start[2] = {};
    return file && std::fread(start, 1, sizeof start, file.get()) == sizeof start &&
           ZLibDecompressor::IsStreamHeader(start[0], start[1]);
}

// Whether the copy may be written: never over the archive it is made from
// (the "Decompress" folder may be the archives' own folder, by the same path
// or through a link), nor over another archive of the same name. A refused
// copy is told with one line; the archive then serves this open from memory.
bool MayWriteCopy(const std::string& copyPath, const std::string& archivePath, bool copyIsTheArchive, CopyState copy) {
    if (copyIsTheArchive) {
        std::fprintf(stderr,
                     "ExternalImageManager::OpenFile:  The copy %s would replace its own archive %s: not written, "
                     "the archive is read in memory\n",
                     copyPath.c_str(), archivePath.c_str());
        return false;
    }
    if (copy == CopyState::Stale && HoldsAnArchive(copyPath)) {
        std::fprintf(stderr,
                     "ExternalImageManager::OpenFile:  The copy of %s would replace %s, another archive: not written, "
                     "the archive is read in memory\n",
                     archivePath.c_str(), copyPath.c_str());
        return false;
    }
    return true;
}

}  // namespace

void ExternalImageManager::OpenFile(std::string_view path) {
    if (fileOpen_) CloseFile();
    StartTiming();
    const std::string archivePath(path);
    const std::string copyPath = DecompressCopyPath(paths_, FileNameOf(path));
    // The archive itself is never read as its own copy.
    const bool copyIsTheArchive = NameTheSameFile(copyPath, archivePath);
    CheckedCopy checked = copyIsTheArchive ? CheckedCopy{} : CheckCopy(copyPath, archivePath);
    const CopyState copy = checked.state;
    const bool writeCopy = copy != CopyState::Usable && MayWriteCopy(copyPath, archivePath, copyIsTheArchive, copy);
    if (copy == CopyState::Usable) {
        // No copy this engine makes is larger than an archive may inflate
        // to: a larger one is refused unread.
        if (LengthOf(checked.file.get()) > static_cast<int64_t>(kMaxInflatedSize)) {
            std::fprintf(stderr, "ExternalImageManager::OpenFile:  Failed, %s is damaged (larger than %llu bytes)\n",
                         copyPath.c_str(), static_cast<unsigned long long>(kMaxInflatedSize));
            return;
        }
        file_ = std::make_unique<MemoryFile>();
        if (!file_->Load(checked.file.get(), std::move(spareStorage_), kMaxInflatedSize)) {
            std::fprintf(stderr, "ExternalImageManager::OpenFile:  Failed, could not read %s\n", copyPath.c_str());
            file_.reset();
            return;
        }
        StopTiming(Phase::Read);
    } else {
        if (copy == CopyState::Stale && writeCopy) {
            std::fprintf(stderr, "ExternalImageManager::OpenFile:  %s does not match %s, inflating it again\n",
                         copyPath.c_str(), archivePath.c_str());
        }
        if (!InflateArchive(archivePath)) return;
        StopTiming(Phase::Process);
    }
    if (!ReadIndex(ImageArchiveFormat::kInflatedHeaderSize, "OpenFile", path)) return;
    if (writeCopy) {
        if (!WriteCopy(copyPath, archivePath)) {
            entries_.clear();
            file_.reset();
            return;
        }
        StopTiming(Phase::Write);
    }
    StopTiming(Phase::Process);
    openPath_ = archivePath;
    fileOpen_ = true;
}

void ExternalImageManager::OpenFileUncompressed(std::string_view path) {
    if (fileOpen_) CloseFile();
    StartTiming();
    const std::string archivePath(path);
    // The archive must be writable as well as readable: a folder does not
    // open so, the null device does and holds no index.
    const FilePtr archive = OpenForReading(archivePath, FileAccess::ReadWrite).stream;
    if (!archive) return;
    file_ = std::make_unique<MemoryFile>();
    if (!file_->Load(archive.get(), std::move(spareStorage_))) {
        std::fprintf(stderr, "ExternalImageManager::OpenFileUncompressed:  Failed, could not read %s\n",
                     archivePath.c_str());
        file_.reset();
        return;
    }
    StopTiming(Phase::Read);
    if (!ReadIndex(ImageArchiveFormat::kPlainHeaderSize, "OpenFileUncompressed", path)) return;
    StopTiming(Phase::Process);
    openPath_ = archivePath;
    fileOpen_ = true;
}

bool ExternalImageManager::ReadIndex(uint32_t headerSize, const char* operation, std::string_view path) {
    const char* problem = nullptr;
    MemoryFile& file = *file_;
    uint32_t count = 0;
    if (!file.Seek(headerSize) || !file.ReadU32(count)) {
        problem = "header past the end";
    } else if (static_cast<uint64_t>(count) * 5 > file.Remaining()) {
        // Each entry takes at least five bytes: a length byte and an offset.
        problem = "entry count past the end";
    } else {
        entries_.reserve(count);
        for (uint32_t i = 0; i < count && problem == nullptr; ++i) {
            uint8_t length = 0;
            ImageArchiveEntry entry;
            if (!file.ReadU8(length) || length > file.Remaining()) {
                problem = "entry name past the end";
                break;
            }
            entry.name.assign(reinterpret_cast<const char*>(file.Current()), length);
            file.Skip(length);
            if (!file.ReadU32(entry.offset)) {
                problem = "entry name past the end";
            } else if (static_cast<uint64_t>(entry.offset) + kSmallestRecord > file.GetSize()) {
                problem = "record offset past the end";
            } else {
                entries_.push_back(std::move(entry));
            }
        }
    }
    if (problem == nullptr) return true;
    std::fprintf(stderr, "ExternalImageManager::%s:  Failed, %s is damaged (%s)\n", operation,
                 std::string(path).c_str(), problem);
    entries_.clear();
    file_.reset();
    return false;
}

const ImageArchiveEntry* ExternalImageManager::FindEntry(std::string_view name) {
    // Names end at their first zero byte, as the engine's texts do.
    const std::string wanted(name);
    for (const ImageArchiveEntry& entry : entries_) {
        if (std::strcmp(entry.name.c_str(), wanted.c_str()) == 0) {
            if (file_->Seek(entry.offset)) return &entry;
            return nullptr;
        }
    }
    std::fprintf(stderr, "ExternalImageManager::GetBitmapFromActiveFile - Warning, %s not found\n", wanted.c_str());
    return nullptr;
}

namespace {

struct ImageHeader {
    uint32_t x0 = 0, y0 = 0, width = 0, height = 0;
};

// Reads the sizes of an image record; null problem when they fit the bytes.
const char* ReadImageHeader(MemoryFile& file, ImageHeader& header) {
    uint32_t fullWidth = 0, fullHeight = 0;
    uint8_t trimmed = 0;
    if (!file.ReadU32(fullWidth) || !file.ReadU32(fullHeight) || !file.ReadU8(trimmed)) {
        return "image size past the end";
    }
    header.width = fullWidth;
    header.height = fullHeight;
    if (trimmed == ImageArchiveFormat::kTrimmedImage &&
        (!file.ReadU32(header.x0) || !file.ReadU32(header.y0) || !file.ReadU32(header.width) ||
         !file.ReadU32(header.height))) {
        return "image size past the end";
    }
    if (header.width == 0 || header.height == 0) return "empty image";
    if (static_cast<uint64_t>(header.width) * header.height * 4 > file.Remaining()) return "pixels past the end";
    return nullptr;
}

}  // namespace

int ExternalImageManager::PageSideOfOpenArchive() {
    // What all of the archive's images that go onto pages would take; a
    // record that does not read as an image counts for nothing.
    const int largestOnPage = ImageAtlas::PageSide() / 4;
    const uint32_t position = file_->GetPosition();
    uint64_t area = 0;
    int largest = 0;
    for (const ImageArchiveEntry& entry : entries_) {
        ImageHeader header;
        if (!file_->Seek(entry.offset) || ReadImageHeader(*file_, header) != nullptr) continue;
        const auto width = static_cast<int64_t>(header.width);
        const auto height = static_cast<int64_t>(header.height);
        if (width > largestOnPage || height > largestOnPage) continue;
        const int gutter = ShelfPacker::kGutter;
        area += static_cast<uint64_t>((width + gutter) * (height + gutter));
        largest = std::max(largest, static_cast<int>(std::max(width, height)));
    }
    file_->Seek(position);
    return ImageAtlas::PageSideFor(area, largest);
}

ImageAtlas& ExternalImageManager::AtlasOfOpenArchive() {
    if (atlas_ != nullptr) return *atlas_;
    for (auto& [path, atlas] : atlases_) {
        if (path == openPath_) return *(atlas_ = atlas.get());
    }
    if (atlases_.size() >= kMaxAtlases) atlases_.erase(atlases_.begin());
    // An archive of a few small images gets a page its size, not a large
    // one that is mostly empty but costs its whole area to make.
    atlases_.emplace_back(openPath_,
                          std::make_unique<ImageAtlas>(ImageAtlas::ForWrittenImages(PageSideOfOpenArchive())));
    return *(atlas_ = atlases_.back().second.get());
}

std::unique_ptr<BitmapWrapper> ExternalImageManager::MakeImage(int width, int height) {
    const bool* targetHeld = openGLMode_;
    if (GetDrawingShortcuts().atlas) {
        // The image and its gutter are written right after (WritePixels).
        if (auto image = AtlasOfOpenArchive().Allocate(width, height, targetHeld)) return image;
    }
    // An image of its own is left as made: the record's pixels cover all of
    // it, and clearing it first would only make the upload wait for the clear.
    return BitmapWrapper::Create(width, height, targetHeld);
}

namespace {

// Writes the record's pixels into the image, and on an atlas page its
// gutter too (transparent): the page itself was never cleared.
bool WritePixels(const BitmapWrapper& image, const unsigned char* pixels) {
    // The file's byte order red, green, blue, alpha is this format's memory
    // order, so each row of the image is one copy.
    const BitmapWrapper::BorderedLock lock =
        image.LockWithBorder(ShelfPacker::kGutter, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    if (lock.region == nullptr) return false;
    const size_t rowBytes = static_cast<size_t>(image.GetWidth()) * 4;
    const size_t leftBytes = static_cast<size_t>(lock.left) * 4;
    const size_t lockedBytes = static_cast<size_t>(lock.width) * 4;
    for (int row = 0; row < lock.height; ++row) {
        unsigned char* destination =
            static_cast<unsigned char*>(lock.region->data) + static_cast<ptrdiff_t>(lock.region->pitch) * row;
        const int imageRow = row - lock.top;
        if (imageRow < 0 || imageRow >= image.GetHeight()) {
            std::memset(destination, 0, lockedBytes);
            continue;
        }
        std::memset(destination, 0, leftBytes);
        std::memcpy(destination + leftBytes, pixels + rowBytes * static_cast<size_t>(imageRow), rowBytes);
        std::memset(destination + leftBytes + rowBytes, 0, lockedBytes - leftBytes - rowBytes);
    }
    image.Unlock();
    return true;
}

}  // namespace

std::unique_ptr<BitmapWrapper> ExternalImageManager::GetBitmapFromActiveFile(std::string_view name) {
    if (!fileOpen_) {
        std::fputs("ExternalImageManager::GetBitmapFromActiveFile - Warning, no file is open\n", stderr);
        return nullptr;
    }
    StartTiming();
    const ImageArchiveEntry* entry = FindEntry(name);
    StopTiming(Phase::Search);
    if (entry == nullptr) return nullptr;
    ImageHeader header;
    if (const char* problem = ReadImageHeader(*file_, header)) {
        std::fprintf(stderr, "ExternalImageManager::GetBitmapFromActiveFile - Warning, %s is damaged (%s)\n",
                     entry->name.c_str(), problem);
        return nullptr;
    }
    // Both sides are below 2^30 here: four bytes per pixel fit the file.
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    const unsigned char* pixels = file_->Current();
    StopTiming(Phase::Process);

    std::unique_ptr<BitmapWrapper> image = MakeImage(width, height);
    if (image->GetBitmap() == nullptr) {
        std::fprintf(stderr, "ExternalImageManager::GetBitmapFromActiveFile - Warning, %s could not be made (%i x %i)\n",
                     entry->name.c_str(), width, height);
        return nullptr;
    }
    image->SetOffset(static_cast<int>(header.x0), static_cast<int>(header.y0));
    if (!WritePixels(*image, pixels)) return nullptr;
    // The image is left as the target, made so only now: Allegro uploads the
    // pixels of an image that has never been a target straight into its
    // texture, but takes a far slower way for the target's (a screen-sized
    // image: about 2 ms instead of 0.1).
    image->SetAsTarget();
    StopTiming(Phase::Write);
    return image;
}

std::unique_ptr<BitmapWrapper> ExternalImageManager::GetBitmapFromActiveFile(uint32_t recordOffset) {
    for (const ImageArchiveEntry& entry : entries_) {
        if (entry.offset == recordOffset) return GetBitmapFromActiveFile(std::string_view(entry.name));
    }
    std::fprintf(stderr, "ExternalImageManager::GetBitmapFromActiveFile(L) - Warning, %i not found\n",
                 static_cast<int>(recordOffset));
    return nullptr;
}

std::unique_ptr<ColorMatrix> ExternalImageManager::GetColorMatrixFromActiveFile(std::string_view name) {
    if (!fileOpen_) return nullptr;
    StartTiming();
    const ImageArchiveEntry* entry = FindEntry(name);
    StopTiming(Phase::Search);
    if (entry == nullptr) return nullptr;
    uint32_t sets = 0, perSet = 0;
    const bool sized = file_->ReadU32(sets) && file_->ReadU32(perSet);
    const uint64_t remaining = file_->Remaining();
    // A count past the bytes is refused even when the other count is 0, so a
    // damaged record cannot ask for billions of empty sets.
    if (!sized || sets > remaining || perSet > remaining ||
        static_cast<uint64_t>(sets) * perSet * 4 > remaining) {
        std::fprintf(stderr, "ExternalImageManager::GetColorMatrixFromActiveFile - Warning, %s is damaged (%s)\n",
                     entry->name.c_str(), "colours past the end");
        return nullptr;
    }
    auto matrix = std::make_unique<ColorMatrix>();
    matrix->setCount = static_cast<int>(sets);
    matrix->colorsPerSet = static_cast<int>(perSet);
    matrix->sets.resize(sets);
    const unsigned char* bytes = file_->Current();
    for (auto& set : matrix->sets) {
        set.reserve(perSet);
        for (uint32_t k = 0; k < perSet; ++k, bytes += 4) set.push_back(al_map_rgba(bytes[0], bytes[1], bytes[2], bytes[3]));
    }
    file_->Skip(static_cast<uint64_t>(sets) * perSet * 4);
    StopTiming(Phase::Process);
    return matrix;
}
