#pragma once
// Files the engine writes for itself (the chunked map's working file, the
// inflated copies of image archives) and the opening of existing files
// without waiting. Whatever stands at such a path may be a symbolic link, a
// named pipe, a hard link to another file or a folder; none of them is ever
// written through or waited on:
// - a file is written as a fresh file in the folder of its path and put in
//   the path's place once complete. Only the name is replaced: what a link
//   named, or another name of a hard-linked file, keeps its bytes. A folder
//   at the path is never replaced.
// - the fresh file has no name while it is written (O_TMPFILE), so a
//   process killed while it writes leaves nothing behind; once complete it
//   is linked at the path itself (a file or link standing there is taken
//   away first), so it never has a name of its own that a kill could leave.
//   Where the folder's file system makes no unnamed files it
//   is a named fresh file created with O_CREAT | O_EXCL; its name holds the
//   writing process's number, and the fresh files of processes that no
//   longer run are removed when the same file is written next.
// - an existing file is opened without blocking (a pipe opens at once) and
//   kept only when reading it can neither wait nor go on for ever.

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

// What stands at a path the engine is to read.
enum class ReadableKind {
    Missing,  // nothing opened: no such file, no permission, a folder opened for writing
    Regular,  // a regular file
    Folder,   // a folder: it opens, and reading it fails (EISDIR) as every loader reports
    Empty,    // the null device: it opens and reads as an empty file
    Refused,  // a named pipe, a socket or any other device: a read could wait or never end
};

// A file opened to be read, or why none was.
struct ReadableFile {
    ReadableKind kind = ReadableKind::Missing;
    FilePtr stream;  // open, binary, for Regular, Folder and Empty
    int error = 0;   // the open's errno when Missing
};

// The one way the engine opens a file it reads: scripts and the
// configuration, maps, archives and their copies, textures, sounds, music and
// fonts. Opens for reading, or for reading and writing, and never blocks:
// what could make a read wait or never end is refused before it is opened
// and again by what was opened (a pipe put there meanwhile). With
// FileLinks::Refuse a symbolic link at the path is Missing (ELOOP).
ReadableFile OpenForReading(const std::string& path, FileAccess access = FileAccess::Read,
                            FileLinks links = FileLinks::Follow);

// True when the path opens for reading (it is closed again at once): a
// regular file, a folder or the null device, as an open in "rb" would have
// it; a pipe, a socket or another device is refused unopened.
bool OpensForReading(const std::string& path);

// The cause to report for a file that did not open: the open's own error, or
// that a pipe, socket or device is not read.
std::string ReasonNotOpened(const ReadableFile& file);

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

// A file written whole beside `target` and put in its place once complete.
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

    // Flushes the fresh file and puts it at the target: an unnamed one is
    // linked there, a named one (or an unnamed one where something else
    // stands) renamed over it. False when a write failed or the file could
    // not be put in place (a folder at the target, a read-only folder): the
    // fresh file is then removed and the target left as it was, but for a
    // file an unnamed one had already taken away; ErrorNumber() gives the
    // cause (EISDIR for a folder).
    bool Commit();
    int ErrorNumber() const noexcept { return error_; }
    // The stream of the committed file, still open: it reads the file that
    // now stands at the target, whatever is renamed there later.
    FilePtr TakeStream() noexcept { return std::move(stream_); }

private:
    bool MakeUnnamed();
    void MakeNamed();
    bool Adopt(int fd);
    bool LinkUnnamedAs(const std::string& name);
    bool LinkUnnamedAtTarget();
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

// Removes the path when it names a regular file; a link (never followed), a
// pipe or a folder is left alone. True when it was removed.
bool RemoveRegularFile(const std::string& path);
