#include "core/FileHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

namespace {

// Fresh names are tried this many times: a name is taken only by a file
// left from an earlier process of the same number, or planted on purpose.
constexpr int kFreshNameAttempts = 16;

FileIdentity IdentityOf(const struct stat& info) { return FileIdentity{info.st_dev, info.st_ino}; }

// Wraps an open descriptor in a stream; the descriptor is closed when that
// fails.
FilePtr StreamOf(int fd, const char* mode) {
    std::FILE* stream = fdopen(fd, mode);
    if (stream == nullptr) close(fd);
    return FilePtr(stream);
}

// The descriptor was opened without blocking so that a pipe could not hold
// the open; a regular file's reads and writes are the same either way, but
// the stream is left as an ordinary one.
void ClearNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// A fresh name is the target's file name, ".part", the writing process's
// number, "-" and eight hex digits, in the target's folder. A file name may
// have at most 255 bytes (NAME_MAX): a long target's name is cut so that the
// fresh name fits, whatever the process number (at most 10 digits).
constexpr std::string_view kPartMark = ".part";
constexpr size_t kLongestFileName = 255;
constexpr size_t kLongestTail = 10 + 1 + 8;
constexpr size_t kLongestStem = kLongestFileName - kPartMark.size() - kLongestTail;

// A folder holds far fewer entries than this; a larger one is looked at no
// further when leftovers are sought.
constexpr int kMostEntriesSought = 1 << 16;

// The target's folder with its separator ("" for the current folder), and
// the start of its fresh names up to the process number.
struct FreshNameParts {
    std::string folderPrefix;
    std::string stem;
};

FreshNameParts FreshNamePartsOf(const std::string& target) {
    const size_t separator = target.find_last_of('/');
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::string_view name = std::string_view(target).substr(nameStart);
    return {target.substr(0, nameStart), std::string(name.substr(0, kLongestStem)) + std::string(kPartMark)};
}

std::string FolderOf(const FreshNameParts& parts) { return parts.folderPrefix.empty() ? "." : parts.folderPrefix; }

std::string FreshNameFor(const std::string& target, int attempt) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto tick = static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    char unique[9] = {};
    std::snprintf(unique, sizeof unique, "%08llx", (tick + 0x9E3779B9ULL * static_cast<unsigned>(attempt)) & 0xFFFFFFFFULL);
    const FreshNameParts parts = FreshNamePartsOf(target);
    return parts.folderPrefix + parts.stem + std::to_string(static_cast<long>(getpid())) + "-" + unique;
}

// The process number in a fresh name of this stem (the stem, digits, "-"),
// or 0 when the name is no such name.
pid_t WriterOfFreshName(std::string_view name, std::string_view stem) {
    if (name.substr(0, stem.size()) != stem) return 0;
    const std::string_view rest = name.substr(stem.size());
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || digits > 10 || rest[digits] != '-') return 0;
    long long number = 0;
    for (const char digit : rest.substr(0, digits)) number = number * 10 + (digit - '0');
    return number > 0 && number <= 0x7FFFFFFF ? static_cast<pid_t>(number) : 0;
}

// A number that names a process, this one or another user's, is alive.
bool ProcessHasEnded(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

struct DirCloser {
    void operator()(DIR* dir) const noexcept { closedir(dir); }
};

// Removes the fresh files for the target that processes no longer running
// left (killed while they wrote); a link or a folder of such a name is not
// the engine's and stays.
void RemoveLeftoverFreshFiles(const std::string& target) {
    const FreshNameParts parts = FreshNamePartsOf(target);
    const int folderFd = open(FolderOf(parts).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folderFd < 0) return;
    const std::unique_ptr<DIR, DirCloser> folder(fdopendir(folderFd));
    if (folder == nullptr) {
        close(folderFd);
        return;
    }
    int sought = 0;
    while (const dirent* entry = readdir(folder.get())) {
        if (++sought > kMostEntriesSought) break;
        const pid_t writer = WriterOfFreshName(entry->d_name, parts.stem);
        if (writer == 0 || !ProcessHasEnded(writer)) continue;
        struct stat info {};
        if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            unlinkat(folderFd, entry->d_name, 0);
        }
    }
}

// The errors of a folder whose file system makes no unnamed files (or of a
// system that knows no O_TMPFILE).
bool RefusesUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool IsNullDevice(const struct stat& info) {
    struct stat null {};
    return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           info.st_rdev == null.st_rdev;
}

// Whether a read of what has this status ends without waiting: a regular
// file, a folder (the read fails at once) and the null device do; a pipe or a
// socket may wait for a writer, and any other device may wait or never end.
ReadableKind ReadableKindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return ReadableKind::Regular;
    if (S_ISDIR(info.st_mode)) return ReadableKind::Folder;
    if (IsNullDevice(info)) return ReadableKind::Empty;
    return ReadableKind::Refused;
}

}  // namespace

ReadableFile OpenForReading(const std::string& path, FileAccess access, FileLinks links) {
    ReadableFile result;
    // A device is judged before it is opened: opening some devices acts
    // (a terminal may become the controlling one, a tape rewinds on close).
    struct stat info {};
    const int looked = links == FileLinks::Refuse ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info);
    if (looked == 0 && ReadableKindOf(info) == ReadableKind::Refused && !S_ISLNK(info.st_mode)) {
        result.kind = ReadableKind::Refused;
        return result;
    }
    int flags = (access == FileAccess::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == FileLinks::Refuse) flags |= O_NOFOLLOW;
    const int fd = open(path.c_str(), flags);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    // What was opened decides: a pipe put at the path since it was looked
    // at opened at once (O_NONBLOCK) and is refused here unread.
    if (fstat(fd, &info) != 0) {
        result.error = errno;
        close(fd);
        return result;
    }
    result.kind = ReadableKindOf(info);
    if (result.kind == ReadableKind::Refused) {
        close(fd);
        return result;
    }
    ClearNonBlocking(fd);
    result.stream = StreamOf(fd, access == FileAccess::Read ? "rb" : "r+b");
    if (result.stream == nullptr) {
        result.error = errno;
        result.kind = ReadableKind::Missing;
    }
    return result;
}

bool OpensForReading(const std::string& path) { return OpenForReading(path).stream != nullptr; }

std::string ReasonNotOpened(const ReadableFile& file) {
    if (file.kind == ReadableKind::Refused) return "not a regular file";
    return std::strerror(file.error);
}

FilePtr OpenRegularFile(const std::string& path, FileAccess access, FileLinks links) {
    ReadableFile file = OpenForReading(path, access, links);
    return file.kind == ReadableKind::Regular ? std::move(file.stream) : nullptr;
}

ReplacementFile::ReplacementFile(std::string target, FreshFile form) : target_(std::move(target)) {
    RemoveLeftoverFreshFiles(target_);
    if (form == FreshFile::Unnamed && MakeUnnamed()) return;
    if (form == FreshFile::Named || RefusesUnnamedFiles(error_)) MakeNamed();
}

bool ReplacementFile::MakeUnnamed() {
    const int fd = open(FolderOf(FreshNamePartsOf(target_)).c_str(), O_TMPFILE | O_RDWR | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    unnamed_ = Adopt(fd);
    return true;
}

void ReplacementFile::MakeNamed() {
    for (int attempt = 0; attempt < kFreshNameAttempts; ++attempt) {
        const std::string name = FreshNameFor(target_, attempt);
        // O_EXCL with O_CREAT fails on anything that exists, a link
        // included, so nothing but a new file is ever opened here.
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            error_ = errno;
            if (errno == EEXIST) continue;
            return;
        }
        if (Adopt(fd)) {
            fresh_ = name;
        } else {
            unlink(name.c_str());
        }
        return;
    }
}

// Keeps the new file's descriptor as the stream and its identity; the
// descriptor is closed when either cannot be had.
bool ReplacementFile::Adopt(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error_ = errno;
        close(fd);
        return false;
    }
    ClearNonBlocking(fd);
    stream_ = StreamOf(fd, "w+b");
    if (stream_ == nullptr) {
        error_ = errno;
        return false;
    }
    identity_ = IdentityOf(info);
    error_ = 0;
    return true;
}

ReplacementFile::~ReplacementFile() {
    stream_.reset();
    if (!committed_ && identity_ && !fresh_.empty()) RemoveIfSameFile(fresh_, *identity_);
}

// Gives the unnamed file a name: through its /proc link, which any process
// may link, or where /proc is missing by its descriptor, which needs a
// privilege. linkat never replaces nor follows what stands at the name.
bool ReplacementFile::LinkUnnamedAs(const std::string& name) {
    const int fd = fileno(stream_.get());
    const std::string procLink = "/proc/self/fd/" + std::to_string(fd);
    int linked = linkat(AT_FDCWD, procLink.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) linked = linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked != 0) {
        error_ = errno;
        return false;
    }
    unnamed_ = false;
    return true;
}

// Links the unnamed file straight at the target, so that it never stands
// under any other name. A file or a link at the target is taken away first:
// for the moment between the two there is no file at the target, never a
// second name that a process killed then would leave behind. Anything else
// there (a folder) is left to the rename, which refuses it. False, with
// nothing changed but that, when the target could not be had this way.
bool ReplacementFile::LinkUnnamedAtTarget() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (LinkUnnamedAs(target_)) return true;
        struct stat info {};
        if (error_ != EEXIST || lstat(target_.c_str(), &info) != 0) return false;
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
        if (unlink(target_.c_str()) != 0 && errno != ENOENT) return false;
    }
    return false;
}

bool ReplacementFile::LinkUnnamed() {
    for (int attempt = 0; attempt < kFreshNameAttempts; ++attempt) {
        const std::string name = FreshNameFor(target_, attempt);
        if (LinkUnnamedAs(name)) {
            fresh_ = name;
            return true;
        }
        if (error_ != EEXIST) return false;
    }
    return false;
}

bool ReplacementFile::Commit() {
    if (stream_ == nullptr || committed_) return committed_;
    errno = 0;
    if (std::fflush(stream_.get()) != 0 || std::ferror(stream_.get()) != 0) {
        error_ = errno != 0 ? errno : EIO;
    } else if (unnamed_ && LinkUnnamedAtTarget()) {
        committed_ = true;
        return true;
    } else if (!unnamed_ || LinkUnnamed()) {
        if (std::rename(fresh_.c_str(), target_.c_str()) == 0) {
            committed_ = true;
            return true;
        }
        error_ = errno;
    }
    stream_.reset();
    if (!fresh_.empty()) RemoveIfSameFile(fresh_, *identity_);
    identity_.reset();
    return false;
}

bool RemoveIfSameFile(const std::string& path, const FileIdentity& identity) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !(IdentityOf(info) == identity)) return false;
    return unlink(path.c_str()) == 0;
}

bool NameTheSameFile(const std::string& first, const std::string& second) {
    struct stat firstInfo {};
    struct stat secondInfo {};
    return ::stat(first.c_str(), &firstInfo) == 0 && ::stat(second.c_str(), &secondInfo) == 0 &&
           IdentityOf(firstInfo) == IdentityOf(secondInfo);
}

bool RemoveRegularFile(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return unlink(path.c_str()) == 0;
}
