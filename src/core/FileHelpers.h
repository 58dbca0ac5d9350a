#pragma once
// Files the engine writes for itself (the chunked map's working file, the
// inflated copies of image archives) and the opening of existing files
// without waiting. Whatever stands at such a path may be a symbolic link, a
// named pipe, a hard link to another file or a folder; none of them is ever
// written through or waited on:
// - a file is written as a fresh file in the folder of its path and renamed
//   over the path once complete. The rename replaces the name only: what a
//   link named, or another name of a hard-linked file, keeps its bytes. A
//   folder at the path is never replaced.
// - the fresh file has no name while it is written (O_TMPFILE), so a
//   process killed while it writes leaves nothing behind; it is linked to a
//   fresh name (which opens nothing that exists and follows no link) only
//   to be renamed. Where the folder's file system makes no unnamed files it
//   is a named fresh file created with O_CREAT | O_EXCL; its name holds the
//   writing process's number, and the fresh files of processes that no
//   longer run are removed when the same file is written next.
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

// How a replacement's fresh file is made.
enum class FreshFile {
    // Unnamed where the folder's file system allows, else Named.
    Unnamed,
    // Named from the start.
    Named,
};

// A file written whole beside `target` and put in its place by a rename.
class ReplacementFile {
public:
    // Creates the fresh file, open for writing and reading; Stream() is null
    // when none could be made. The fresh files that processes no longer
    // running left for the same target are removed first.
    explicit ReplacementFile(std::string target, FreshFile form = FreshFile::Unnamed);
    // A fresh file that was not put in place is closed and removed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    std::FILE* Stream() const noexcept { return stream_.get(); }
    const std::string& Target() const noexcept { return target_; }
    std::optional<FileIdentity> Identity() const noexcept { return identity_; }
    // True while the fresh file has no name (until Commit links it).
    bool IsUnnamed() const noexcept { return unnamed_; }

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
    bool MakeUnnamed();
    void MakeNamed();
    bool Adopt(int fd);
    bool LinkUnnamed();

    std::string target_;
    std::string fresh_;  // the fresh file's name; empty while it has none
    FilePtr stream_;
    std::optional<FileIdentity> identity_;
    bool unnamed_ = false;
    bool committed_ = false;
    int error_ = 0;
};

// Removes the path when it still names the file of that identity; anything
// else standing there (a file written since by another, a link, a folder) is
// left alone. True when it was removed.
bool RemoveIfSameFile(const std::string& path, const FileIdentity& identity);

// True when both paths name one existing file, links followed: the same
// device and inode, however the paths are spelt. Never blocks.
bool NameTheSameFile(const std::string& first, const std::string& second);

// True when the path names a regular file that opens for reading (links
// followed); never blocks.
bool IsReadableRegularFile(const std::string& path);

// True when the path names something that is not a regular file (a folder,
// a pipe, a device), following links; false for a regular file or nothing.
bool IsNonRegularFile(const std::string& path);

// Removes the path when it names a regular file; a link (never followed), a
// pipe or a folder is left alone. True when it was removed.
bool RemoveRegularFile(const std::string& path);
