#pragma once
// Reads the engine's image archives (".sif"): a name index and one record per
// image or palette. One archive is open at a time; it is held in memory whole
// and records are decoded when asked for. A compressed archive is inflated
// once into a copy under the "Decompress" folder, and later opens read that
// copy directly.

#include "core/script/ScriptRows.h"
#include "resources/BitmapWrapper.h"
#include "resources/ColorMatrix.h"
#include "resources/ImageArchiveFormat.h"
#include "resources/ImageAtlas.h"
#include "resources/MemoryFile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PathManager;

struct ImageArchiveEntry {
    uint32_t offset = 0;  // record offset from the first byte of the archive body
    std::string name;
};

class ExternalImageManager {
public:
    // The most a compressed archive may inflate to: many times any archive of
    // the game. A stream that goes past it (a zlib bomb) is refused as
    // damaged as soon as it does, before it is all in memory.
    static constexpr uint64_t kMaxInflatedSize = uint64_t{256} << 20;

    // Inflated copies go to the "Decompress" folder of `paths` (the file
    // name alone without one); images follow the engine's OpenGL switch.
    // Both outlive the manager.
    ExternalImageManager(const PathManager* paths, const bool& openGLMode) noexcept
        : paths_(paths), openGLMode_(&openGLMode) {}
    ExternalImageManager(const ExternalImageManager&) = delete;
    ExternalImageManager& operator=(const ExternalImageManager&) = delete;

    // Open a compressed (zlib) or a plain archive; any archive open before is
    // closed first. A missing file leaves no archive open and says nothing; a
    // damaged one is refused with one line on standard error.
    void OpenFile(std::string_view path);
    void OpenFileUncompressed(std::string_view path);
    void CloseFile();
    bool IsFileOpen() const noexcept { return fileOpen_; }

    // The named image as a new owned bitmap with its draw offset, or null.
    // The small images of one open archive share atlas pages.
    std::unique_ptr<BitmapWrapper> GetBitmapFromActiveFile(std::string_view name);
    // The image of the first entry with this record offset, or null.
    std::unique_ptr<BitmapWrapper> GetBitmapFromActiveFile(uint32_t recordOffset);
    // The named palette record as a colour matrix, or null.
    std::unique_ptr<ColorMatrix> GetColorMatrixFromActiveFile(std::string_view name);

    size_t GetEntryCount() const noexcept { return entries_.size(); }
    const std::vector<ImageArchiveEntry>& GetEntries() const noexcept { return entries_; }

    // The five accumulated phase durations; a null stream prints nothing.
    void PrintTimes(std::FILE* stream) const;

private:
    enum class Phase { Read, Process, Write, Search, Clean };
    // Adds the time since the last stop (or start) to a phase.
    void StartTiming();
    void StopTiming(Phase phase);

    // Inflates the archive into memory; false after the failure line (none
    // for a missing archive), and the open then ends with no file open.
    bool InflateArchive(const std::string& archivePath);
    // Writes the inflated archive as its copy, stamped with what it was made
    // from, under a temporary name first so that no cut copy is ever found
    // under the copy's name; false after the failure line.
    bool WriteCopy(const std::string& copyPath, const std::string& archivePath);
    // Reads the count and the index entries behind the header; false after
    // the failure line.
    bool ReadIndex(uint32_t headerSize, const char* operation, std::string_view path);
    // The image an archive record's pixels are written into: on an atlas
    // page when it fits, otherwise one of its own whose pixels are undefined
    // until the record fills them.
    std::unique_ptr<BitmapWrapper> MakeImage(int width, int height);
    // Positions the file at the named record; null entry after a warning.
    const ImageArchiveEntry* FindEntry(std::string_view name);

    const PathManager* paths_;
    const bool* openGLMode_;
    std::unique_ptr<MemoryFile> file_;
    // The memory of the archive closed last, read into by the next open: the
    // start-up scripts open a handful of archives of a few megabytes, some of
    // them more than once, and each fresh buffer costs its page faults.
    // Memory beyond kMaxSpareStorage is not kept.
    std::vector<unsigned char> spareStorage_;
    static constexpr size_t kMaxSpareStorage = size_t{64} << 20;
    bool fileOpen_ = false;
    double timerStart_ = 0.0;
    double timerLast_ = 0.0;
    double readTime_ = 0.0;
    double processTime_ = 0.0;
    double writeTime_ = 0.0;
    double searchTime_ = 0.0;
    double cleanTime_ = 0.0;
    std::vector<ImageArchiveEntry> entries_;
    // The pages of each archive's images, by archive path, kept across
    // opens: the images a script takes from one archive in two visits (a
    // figure's frames and its shadows) still share pages and draw together.
    // At most kMaxAtlases; the oldest other one goes first (its images keep
    // their pages).
    static constexpr size_t kMaxAtlases = 16;
    std::vector<std::pair<std::string, std::unique_ptr<ImageAtlas>>> atlases_;
    std::string openPath_;
    ImageAtlas* atlas_ = nullptr;
    ImageAtlas& AtlasOfOpenArchive();
    // The page side for the open archive's atlas, from the sizes of its
    // images that go onto pages.
    int PageSideOfOpenArchive();
};

// The three EIM_ functions, which open and close archives for the DL_
// extraction functions (ImageArchiveBindings.cpp).
ScriptRows ImageArchiveScriptRows();

// Where the inflated copy of an archive file of this name is kept: the path
// manager's "Decompress" folder, or the file name alone without a path
// manager.
std::string DecompressCopyPath(const PathManager* paths, std::string_view fileName);

// An inflated copy's header (the 17 bytes the index reader skips) records
// what the copy was made from: "VCopy", then as unsigned 32-bit
// little-endian numbers the copy's own length, the archive file's length
// (its low 32 bits) and the archive's last four bytes (its stream's
// checksum). A copy whose header does not match its length and its archive
// is made again: it was cut short, left by an interrupted start, made by
// another version of the engine, or the archive has changed since.
struct InflatedCopyStamp {
    static constexpr char kMagic[] = "VCopy";
    static constexpr size_t kMagicSize = 5;

    uint32_t copyLength = 0;
    uint32_t archiveLength = 0;
    uint32_t archiveTail = 0;

    // The stamp of the archive file at the path for a copy of this length;
    // nothing when the archive does not open.
    static std::optional<InflatedCopyStamp> OfArchive(const std::string& archivePath, uint64_t copyLength);
    // The stamp a copy's header holds; nothing when it holds none.
    static std::optional<InflatedCopyStamp> Read(const unsigned char* header, size_t size);
    // The 17 header bytes.
    std::array<unsigned char, ImageArchiveFormat::kInflatedHeaderSize> Bytes() const;
    bool operator==(const InflatedCopyStamp&) const = default;
};
