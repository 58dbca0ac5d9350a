/*
 * Builds image archives in memory. Images and palettes become byte records, and ArchiveWriter
 * keeps them as named entries in the order they were added. Body lays out a zero-padded header, a
 * little-endian entry count, and a directory holding a name length, name and record offset per
 * entry, then the records themselves. GetLayout computes the offsets before anything is written,
 * so the directory can point forward to the records. Build returns that body as it is or as one
 * zlib stream from Deflate; ParsePalette turns palette text into the colour sets PaletteRecord
 * expects, and WriteFile stores the bytes.
 */
#include "sifwriter/SifWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace sif {

// Pixels are four bytes each, row after row, and every one starts as fill.
Image::Image(uint32_t w, uint32_t h, Colour fill) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = fill.r;
        rgba[i + 1] = fill.g;
        rgba[i + 2] = fill.b;
        rgba[i + 3] = fill.a;
    }
}

// At does no bounds check, unlike Set, which ignores points outside the image.
Colour Image::At(uint32_t x, uint32_t y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return Colour{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void Image::Set(uint32_t x, uint32_t y, Colour colour) {
    if (x >= width || y >= height) return;
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    rgba[i] = colour.r;
    rgba[i + 1] = colour.g;
    rgba[i + 2] = colour.b;
    rgba[i + 3] = colour.a;
}

Rect VisibleBounds(const Image& image) {
    // left and top start past the image and right and bottom start at 0, so the first visible
    // pixel sets all four; right and bottom are one past the last visible column and row.
    uint32_t left = image.width, top = image.height, right = 0, bottom = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            if (image.At(x, y).a == 0) continue;
            if (x < left) left = x;
            if (y < top) top = y;
            if (x + 1 > right) right = x + 1;
            if (y + 1 > bottom) bottom = y + 1;
        }
    }
    // right stays 0 only when no pixel has non-zero alpha, so a fully transparent or empty image
    // keeps its full rectangle. For a 4x4 image whose only visible pixel is (1, 2), the result is
    // {1, 2, 1, 1}.
    if (right == 0) return Rect{0, 0, image.width, image.height};
    return Rect{left, top, right - left, bottom - top};
}

uint32_t HeaderSizeOf(Form form) { return form == Form::Compressed ? kCompressedHeaderSize : kPlainHeaderSize; }

void PutU32(std::vector<uint8_t>& bytes, uint32_t value) {
    // Little-endian: 0x01020304 is pushed as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void PatchU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    // at() throws std::out_of_range when the four bytes would pass the end.
    for (int i = 0; i < 4; ++i) bytes.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> ImageRecord(const Image& image, bool trim) {
    const Rect full{0, 0, image.width, image.height};
    const Rect visible = trim ? VisibleBounds(image) : full;
    // A trim that keeps the whole image writes the short form, without the rectangle.
    const bool trimmed = visible.x != 0 || visible.y != 0 || visible.width != image.width ||
                         visible.height != image.height;
    std::vector<uint8_t> record;
    // 25 is the longest head: width, height, the flag byte and four rectangle values. A 10x8 image
    // trimmed to {2, 1, 3, 4} gives 25 + 3*4*4 = 73 bytes.
    record.reserve(25 + static_cast<size_t>(visible.width) * visible.height * 4);
    PutU32(record, image.width);
    PutU32(record, image.height);
    record.push_back(trimmed ? ImageArchiveFormat::kTrimmedImage : 0);
    if (trimmed) {
        PutU32(record, visible.x);
        PutU32(record, visible.y);
        PutU32(record, visible.width);
        PutU32(record, visible.height);
    }
    // Only the rows and columns of the visible rectangle are stored, each row copied as one span
    // of the source.
    for (uint32_t y = visible.y; y < visible.y + visible.height; ++y) {
        const size_t start = (static_cast<size_t>(y) * image.width + visible.x) * 4;
        record.insert(record.end(), image.rgba.begin() + static_cast<std::ptrdiff_t>(start),
                      image.rgba.begin() + static_cast<std::ptrdiff_t>(start + static_cast<size_t>(visible.width) * 4));
    }
    return record;
}

std::vector<uint8_t> PaletteRecord(const std::vector<std::vector<Colour>>& sets) {
    std::vector<uint8_t> record;
    // The first set fixes the length every set must have; no sets at all give an 8-byte record of
    // two zero counts.
    const uint32_t perSet = sets.empty() ? 0 : static_cast<uint32_t>(sets.front().size());
    PutU32(record, static_cast<uint32_t>(sets.size()));
    PutU32(record, perSet);
    for (const auto& set : sets) {
        // The exception leaves before AddRecord runs, so no entry is added for this palette.
        if (set.size() != perSet) throw std::invalid_argument("palette sets differ in length");
        for (const Colour& c : set) record.insert(record.end(), {c.r, c.g, c.b, c.a});
    }
    return record;
}

void ArchiveWriter::AddImage(const std::string& name, const Image& image, bool trim) {
    AddRecord(name, ImageRecord(image, trim));
}

void ArchiveWriter::AddPalette(const std::string& name, const std::vector<std::vector<Colour>>& sets) {
    AddRecord(name, PaletteRecord(sets));
}

void ArchiveWriter::AddRecord(const std::string& name, std::vector<uint8_t> record) {
    // Body stores the name length in a single byte, hence the limit; duplicate names are accepted.
    if (name.size() > 255) throw std::invalid_argument("entry names have at most 255 bytes: " + name);
    entries_.push_back(Entry{name, std::move(record)});
}

ArchiveWriter::Layout ArchiveWriter::GetLayout(uint32_t headerSize) const {
    Layout layout;
    layout.countOffset = headerSize;
    // The directory starts after the 4-byte count, and each entry takes a length byte, the name
    // and a 4-byte offset; records follow. With header size H and names a and bc, the entries sit
    // at H+4 and H+10 and the records start at H+17.
    size_t position = headerSize + 4;
    for (const Entry& entry : entries_) {
        layout.entryOffsets.push_back(position);
        position += 1 + entry.name.size() + 4;
    }
    for (const Entry& entry : entries_) {
        // Offsets count from the start of the uncompressed body, header included.
        layout.recordOffsets.push_back(static_cast<uint32_t>(position));
        position += entry.record.size();
    }
    return layout;
}

std::vector<uint8_t> ArchiveWriter::Body(uint32_t headerSize) const {
    // The header is never read by the engine; it names the format for people
    // who look at the file.
    static const char kSignature[] = "VantrelSIF1";
    std::vector<uint8_t> body(headerSize, 0);
    // The signature is cut to fit a smaller header, and the rest of the header stays zero.
    std::memcpy(body.data(), kSignature, std::min<size_t>(headerSize, sizeof kSignature - 1));
    const Layout layout = GetLayout(headerSize);
    // Written in the order GetLayout assumed, so the stored offsets land on the records.
    PutU32(body, static_cast<uint32_t>(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) {
        body.push_back(static_cast<uint8_t>(entries_[i].name.size()));
        body.insert(body.end(), entries_[i].name.begin(), entries_[i].name.end());
        PutU32(body, layout.recordOffsets[i]);
    }
    for (const Entry& entry : entries_) body.insert(body.end(), entry.record.begin(), entry.record.end());
    return body;
}

std::vector<uint8_t> ArchiveWriter::Build(Form form) const {
    std::vector<uint8_t> body = Body(HeaderSizeOf(form));
    // The compressed form deflates the whole body, header included.
    return form == Form::Compressed ? Deflate(body) : body;
}

namespace {

// A zlib deflate stream that is always ended once it was started.
class DeflateStream {
public:
    DeflateStream() {
        // Always the highest zlib level; Deflate takes no level.
        if (deflateInit(&stream_, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit failed");
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
    // Runs even when Deflate throws, so zlib's state is freed on every path.
    ~DeflateStream() { deflateEnd(&stream_); }
    z_stream& Get() { return stream_; }

private:
    z_stream stream_{};
};

}  // namespace

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes) {
    DeflateStream deflater;
    z_stream& stream = deflater.Get();
    // deflateBound gives room for the whole input, so a single Z_FINISH call can end the stream;
    // any other result is thrown as an error.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    // Cut down to the bytes deflate actually produced.
    out.resize(stream.total_out);
    return out;
}

namespace {

bool ParseHexColour(const std::string& token, Colour& colour) {
    const std::string& digits = token;
    // Six digits are RRGGBB with full alpha, and eight are RRGGBBAA. No prefix is accepted, since
    // ParsePalette has already cut everything from '#'.
    if (digits.size() != 6 && digits.size() != 8) return false;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    // This cannot throw, because at most eight hex digits, all checked above, fit in unsigned
    // long. For example, ff8000 gives r 255, g 128, b 0, a 255.
    const unsigned long value = std::stoul(digits, nullptr, 16);
    if (digits.size() == 6) {
        colour = Colour{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value), 255};
    } else {
        colour = Colour{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    }
    return true;
}

}  // namespace

std::string ParsePalette(const std::string& text, std::vector<std::vector<Colour>>& sets) {
    sets.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages name the real text line.
        ++number;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        std::istringstream tokens(line);
        std::vector<Colour> set;
        std::string token;
        while (tokens >> token) {
            Colour colour;
            if (!ParseHexColour(token, colour)) {
                return "line " + std::to_string(number) + ": '" + token + "' is not a colour";
            }
            set.push_back(colour);
        }
        // A line with no colours is skipped; every other line is one set.
        if (set.empty()) continue;
        // On an error, sets keeps the sets read so far.
        if (!sets.empty() && set.size() != sets.front().size()) {
            return "line " + std::to_string(number) + ": every set must have " +
                   std::to_string(sets.front().size()) + " colours";
        }
        sets.push_back(std::move(set));
    }
    // Text with no colours at all is an error.
    if (sets.empty()) return "no colour set";
    return {};
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The unique_ptr closes the file on each early return.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    // Closed by hand so that a failing close, which can carry a failed flush, is reported; empty
    // bytes give an empty file.
    return std::fclose(file.release()) == 0;
}

}  // namespace sif
