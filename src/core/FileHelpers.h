#pragma once
// Files the engine writes for itself (the chunked map's working file, the
// inflated copies of image archives) and the opening of existing files
// without waiting. Whatever stands at such a path may be a symbolic link, a
// named pipe, a hard link to another file or a folder; none of them is ever
// written through or waited on:
// - a file is written as a fresh file beside its path, created with
//   O_CREAT | O_EXCL (which opens nothing that exists and follows no link)
//   and renamed over the path once complete. The rename replaces the name
//   only: what a link named, or another name of a hard-linked file, keeps
//   its bytes. A folder at the path is never replaced.
// - an existing file is opened without blocking (a pipe opens at once) and
//   kept only when it is a regular file.

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Tells one file from another on this machine: a path still names the same
// file while both numbers match.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

enum class FileAccess { Read, ReadWrite };
enum class FileLinks { Follow, Refuse };

// Opens an existing regular file, binary, for reading or for reading and
// writing. Null when the path is missing, does not open in that access, or
// is anything but a regular file (a folder, a pipe, a device; with
// FileLinks::Refuse also a symbolic link). Never blocks.
FilePtr OpenRegularFile(const std::string& path, FileAccess access, FileLinks links);

// A file written whole beside `target` and put in its place by a rename.
class ReplacementFile {
public:
    // Creates the fresh file, open for writing and reading; Stream() is null
    // when none could be made.
    explicit ReplacementFile(std::string target);
    // A fresh file that was not put in place is closed and removed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    std::FILE* Stream() const noexcept { return stream_.get(); }
    const std::string& Target() const noexcept { return target_; }
    std::optional<FileIdentity> Identity() const noexcept { return identity_; }

    // Flushes the fresh file and renames it over the target. False when a
    // write failed or the rename did (a folder at the target, a read-only
    // folder): the fresh file is then removed and the target left as it was;
    // ErrorNumber() gives the cause (EISDIR for a folder).
    bool Commit();
    int ErrorNumber() const noexcept { return error_; }
    // The stream of the committed file, still open: it reads the file that
    // now stands at the target, whatever is renamed there later.
    FilePtr TakeStream() noexcept { return std::move(stream_); }

private:
    std::string target_;
    std::string fresh_;
    FilePtr stream_;
    std::optional<FileIdentity> identity_;
    bool committed_ = false;
    int error_ = 0;
};

// Removes the path when it still names the file of that identity; anything
// else standing there (a file written since by another, a link, a folder) is
// left alone. True when it was removed.
bool RemoveIfSameFile(const std::string& path, const FileIdentity& identity);

// True when the path names a regular file that opens for reading (links
// followed); never blocks.
bool IsReadableRegularFile(const std::string& path);

// True when the path names something that is not a regular file (a folder,
// a pipe, a device), following links; false for a regular file or nothing.
bool IsNonRegularFile(const std::string& path);

// Removes the path when it names a regular file; a link (never followed), a
// pipe or a folder is left alone. True when it was removed.
bool RemoveRegularFile(const std::string& path);
