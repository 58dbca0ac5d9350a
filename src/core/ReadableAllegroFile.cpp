#include "core/ReadableAllegroFile.h"

#include <fcntl.h>
#include <unistd.h>

ALLEGRO_FILE* AllegroFileOf(const ReadableFile& file) {
    if (file.stream == nullptr) return nullptr;
    // Nothing was read through the stream, so the shared offset is still 0.
    const int fd = fcntl(fileno(file.stream.get()), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    ALLEGRO_FILE* handle = al_fopen_fd(fd, "rb");
    // A handle that was not made leaves its descriptor open.
    if (handle == nullptr) close(fd);
    return handle;
}
