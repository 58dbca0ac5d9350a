#include "core/FileHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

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

std::string FreshNameFor(const std::string& target, int attempt) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto tick = static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    return target + ".part" + std::to_string(static_cast<long>(getpid())) + "-" +
           std::to_string(tick % 1000000007ULL) + "-" + std::to_string(attempt);
}

}  // namespace

FilePtr OpenRegularFile(const std::string& path, FileAccess access, FileLinks links) {
    int flags = (access == FileAccess::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC;
    if (links == FileLinks::Refuse) flags |= O_NOFOLLOW;
    const int fd = open(path.c_str(), flags);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    ClearNonBlocking(fd);
    return StreamOf(fd, access == FileAccess::Read ? "rb" : "r+b");
}

ReplacementFile::ReplacementFile(std::string target) : target_(std::move(target)) {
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
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            error_ = errno;
            close(fd);
            unlink(name.c_str());
            return;
        }
        ClearNonBlocking(fd);
        stream_ = StreamOf(fd, "w+b");
        if (stream_ == nullptr) {
            error_ = errno;
            unlink(name.c_str());
            return;
        }
        fresh_ = name;
        identity_ = IdentityOf(info);
        error_ = 0;
        return;
    }
}

ReplacementFile::~ReplacementFile() {
    stream_.reset();
    if (!committed_ && identity_) RemoveIfSameFile(fresh_, *identity_);
}

bool ReplacementFile::Commit() {
    if (stream_ == nullptr || committed_) return committed_;
    errno = 0;
    if (std::fflush(stream_.get()) != 0 || std::ferror(stream_.get()) != 0) {
        error_ = errno != 0 ? errno : EIO;
    } else if (std::rename(fresh_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
    } else {
        committed_ = true;
        return true;
    }
    stream_.reset();
    RemoveIfSameFile(fresh_, *identity_);
    identity_.reset();
    return false;
}

bool RemoveIfSameFile(const std::string& path, const FileIdentity& identity) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !(IdentityOf(info) == identity)) return false;
    return unlink(path.c_str()) == 0;
}

bool RemoveRegularFile(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return unlink(path.c_str()) == 0;
}

bool IsNonRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool IsReadableRegularFile(const std::string& path) {
    return !path.empty() && OpenRegularFile(path, FileAccess::Read, FileLinks::Follow) != nullptr;
}
