#pragma once
// The fixed parts of the engine's image archives (".sif"), shared by the
// reader (ExternalImageManager) and the archive writer (tools/sifwriter). An
// archive body is a header, the entry count, a name index and one record per
// image or palette; a compressed archive holds the body as one zlib stream.

#include <cstdint>

namespace ImageArchiveFormat {

// Header bytes before the entry count: the body inside a compressed archive
// (and so its inflated copy) has 17, a plain archive file 19. The archive
// tool writes them; the reader skips them.
inline constexpr std::uint32_t kInflatedHeaderSize = 17;
inline constexpr std::uint32_t kPlainHeaderSize = 19;

// The byte after an image record's full width and height: this value when the
// record holds only the visible rectangle, whose position and size follow.
inline constexpr std::uint8_t kTrimmedImage = 1;

}  // namespace ImageArchiveFormat
