#include "core/script/ScriptFileText.h"

#include <cerrno>
#include <cstring>

namespace {

// Precompiled chunks start with this byte (Lua's signature "\033Lua").
constexpr int kPrecompiledMark = '\033';

// The bytes of a script: the ones already read, then the rest of the file.
class ScriptBytes {
public:
    ScriptBytes(std::string_view head, std::FILE* rest) noexcept : head_(head), rest_(rest) {}

    int Get() {
        lastFromHead_ = at_ < head_.size();
        if (lastFromHead_) return static_cast<unsigned char>(head_[at_++]);
        if (rest_ == nullptr || ended_) return EOF;
        const int c = std::getc(rest_);
        if (c == EOF) NoteEnd();
        return c;
    }
    // Gives back the byte Get returned last.
    void Unget(int c) {
        if (c == EOF) return;
        if (lastFromHead_) {
            --at_;
        } else {
            std::ungetc(c, rest_);
        }
    }
    // Moves back to the first precompiled-chunk mark of the head, when it
    // lies before the current place (a first line skipped as a comment may
    // hold it): Lua's loader reads a precompiled file again from its start up
    // to that mark. A mark given back to the rest of the file still follows
    // the head's last byte.
    void BackToFirstMark() {
        const size_t found = head_.find(static_cast<char>(kPrecompiledMark));
        if (found != std::string_view::npos && found < at_) at_ = found;
    }
    void ReadEmptyLineFirst() noexcept { emptyLine_ = true; }
    void SkipEmptyLine() noexcept { emptyLine_ = false; }

    // lua_Reader: the next piece of text, null at the end.
    static const char* Piece(lua_State* /*state*/, void* data, size_t* size) {
        return static_cast<ScriptBytes*>(data)->NextPiece(size);
    }
    int Error() const noexcept { return error_; }

private:
    const char* NextPiece(size_t* size) {
        if (emptyLine_) {
            emptyLine_ = false;
            *size = 1;
            return "\n";
        }
        if (at_ < head_.size()) {
            *size = head_.size() - at_;
            const char* piece = head_.data() + at_;
            at_ = head_.size();
            return piece;
        }
        if (rest_ == nullptr || ended_) return nullptr;
        *size = std::fread(buffer_, 1, sizeof buffer_, rest_);
        if (*size == 0) {
            NoteEnd();
            return nullptr;
        }
        return buffer_;
    }
    void NoteEnd() {
        ended_ = true;
        if (std::ferror(rest_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
    }

    std::string_view head_;
    size_t at_ = 0;
    std::FILE* rest_;
    bool lastFromHead_ = true;
    bool emptyLine_ = false;
    bool ended_ = false;
    int error_ = 0;
    char buffer_[LUAL_BUFFERSIZE];
};

int PushReadError(lua_State* state, const std::string& path, int error) {
    lua_pushfstring(state, "cannot read %s: %s", path.c_str(), std::strerror(error));
    return LUA_ERRFILE;
}

}  // namespace

ScriptFileHead ReadScriptFileHead(std::FILE* file, size_t limit) {
    ScriptFileHead head;
    char buffer[16384];
    while (head.bytes.size() <= limit) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        head.bytes.append(buffer, got);
        if (got == sizeof buffer) continue;
        if (std::ferror(file) != 0) {
            head.error = errno != 0 ? errno : EIO;
        } else {
            head.whole = head.bytes.size() <= limit;
        }
        break;
    }
    return head;
}

int LoadScriptFileText(lua_State* state, const std::string& path, std::string_view head, std::FILE* rest) {
    ScriptBytes bytes(head, rest);
    int c = bytes.Get();
    if (c == '#') {
        // A first line such as "#!/usr/bin/lua": read as an empty line, so
        // that line numbers stay those of the file.
        bytes.ReadEmptyLineFirst();
        while ((c = bytes.Get()) != EOF && c != '\n') {
        }
        if (c == '\n') c = bytes.Get();
    }
    if (c == kPrecompiledMark) {
        bytes.SkipEmptyLine();
        bytes.Unget(c);
        bytes.BackToFirstMark();
    } else {
        bytes.Unget(c);
    }
    const int top = lua_gettop(state);
    const std::string name = "@" + path;
    const int status = lua_load(state, ScriptBytes::Piece, &bytes, name.c_str());
    if (bytes.Error() != 0) {
        // A failed read voids whatever the parser made of the bytes before it.
        lua_settop(state, top);
        return PushReadError(state, path, bytes.Error());
    }
    return status;
}
