/*
 * Implements the packed-buffer writers and readers over a byte vector and a position the caller
 * holds. Every writer goes through Put, which grows the vector and refuses a negative position or
 * one that a field would push past the int32 range. The fixed 4-byte readers go through Take4,
 * whose Fits check parks the position at the end on failure. Raw values are bit-cast; Int32BE is
 * built by shifts.
 */
#include "core/PackedBuffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace {

// Every numeric field is exactly this long; the raw writers' static_assert and Take4 rely on it.
constexpr int32_t kFieldSize = 4;

constexpr std::size_t kMaxPosition = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());

// Copies the bytes at the position, growing the buffer to fit. False, with
// nothing written, when the position is negative or the field would end
// beyond what a position can express.
bool Put(std::span<const uint8_t> bytes, int32_t position, PackedBytes& buffer) {
    // The check is a subtraction so that it cannot overflow itself: at position 2147483640 only 7
    // bytes remain, so a 10-byte field is refused.
    if (position < 0 || bytes.size() > kMaxPosition - static_cast<std::size_t>(position)) return false;
    const std::size_t end = static_cast<std::size_t>(position) + bytes.size();
    if (buffer.size() < end) buffer.resize(end);
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + position);
    return true;
}

// After a failed read every later read of the buffer must fail too.
void ParkAtEnd(int32_t& position, std::span<const uint8_t> buffer) {
    position = static_cast<int32_t>(std::min(buffer.size(), kMaxPosition));
}

// True when `size` bytes from the position lie inside the buffer. A failed
// read of a non-empty buffer parks the position at its end.
bool Fits(int32_t& position, std::size_t size, std::span<const uint8_t> buffer) {
    if (buffer.empty()) return false;
    const bool fits = position >= 0 && static_cast<std::size_t>(position) + size <= buffer.size();
    if (!fits) ParkAtEnd(position, buffer);
    return fits;
}

std::array<uint8_t, kFieldSize> Take4(int32_t& position, std::span<const uint8_t> buffer, bool& ok) {
    std::array<uint8_t, kFieldSize> bytes{};
    ok = Fits(position, kFieldSize, buffer);
    if (!ok) return bytes;
    std::copy_n(buffer.begin() + position, kFieldSize, bytes.begin());
    // Only a successful read advances; on failure Fits has already moved the position.
    position += kFieldSize;
    return bytes;
}

template <class Value>
void WriteRawValue(Value value, int32_t& position, PackedBytes& buffer) {
    static_assert(sizeof(Value) == kFieldSize);
    // bit_cast keeps the host's byte order, so such a field reads back as written only on a
    // machine of the same endianness.
    const auto bytes = std::bit_cast<std::array<uint8_t, kFieldSize>>(value);
    if (Put(bytes, position, buffer)) position += kFieldSize;
}

template <class Value>
Value ReadRawValue(int32_t& position, std::span<const uint8_t> buffer) {
    bool ok = false;
    const auto bytes = Take4(position, buffer, ok);
    return ok ? std::bit_cast<Value>(bytes) : Value{};
}

}  // namespace

void WriteInt32BE(int32_t value, int32_t& position, PackedBytes& buffer) {
    const auto bits = static_cast<uint32_t>(value);
    // Most significant byte first: 0x01020304 becomes 01 02 03 04, and -1 becomes FF FF FF FF
    // through the unsigned cast.
    const std::array<uint8_t, kFieldSize> bytes{static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                                                static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
    if (Put(bytes, position, buffer)) position += kFieldSize;
}

void WriteRaw32(float value, int32_t& position, PackedBytes& buffer) { WriteRawValue(value, position, buffer); }

void WriteRaw32(uint32_t value, int32_t& position, PackedBytes& buffer) { WriteRawValue(value, position, buffer); }

void WriteCString(std::string_view text, int32_t& position, PackedBytes& buffer) {
    PackedBytes field(text.begin(), text.end());
    field.push_back(0);
    // For example, "ab" at position 3 fills bytes 3 to 5 and leaves the position at 6; a refused
    // write leaves it where it was.
    if (Put(field, position, buffer)) position += static_cast<int32_t>(field.size());
}

void WriteBytes(std::span<const uint8_t> source, int32_t position, PackedBytes& buffer) {
    // A refused copy is dropped without notice, and the caller's position never changes.
    static_cast<void>(Put(source, position, buffer));
}

int32_t ReadInt32BE(int32_t& position, std::span<const uint8_t> buffer) {
    bool ok = false;
    const auto b = Take4(position, buffer, ok);
    if (!ok) return 0;
    const uint32_t bits = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
    return static_cast<int32_t>(bits);
}

float ReadFloat32(int32_t& position, std::span<const uint8_t> buffer) {
    return ReadRawValue<float>(position, buffer);
}

uint32_t ReadUInt32(int32_t& position, std::span<const uint8_t> buffer) {
    return ReadRawValue<uint32_t>(position, buffer);
}

std::string ReadCString(int32_t& position, std::span<const uint8_t> buffer) {
    // At least one byte must lie at the position; a position already past the end is parked here.
    if (!Fits(position, 1, buffer)) return {};
    const auto start = buffer.begin() + position;
    const auto terminator = std::find(start, buffer.end(), uint8_t{0});
    if (terminator == buffer.end()) {
        ParkAtEnd(position, buffer);
        return {};
    }
    std::string text(start, terminator);
    // Steps over the zero byte too: reading "ab" and its zero from 0 leaves the position at 3.
    position += static_cast<int32_t>(text.size() + 1);
    return text;
}

PackedBytes ReadRaw4(int32_t size, int32_t& position, std::span<const uint8_t> buffer) {
    // A negative size gives an empty result; a size of 6 holds the 4 read bytes and then 2 zeros,
    // and a failed read leaves every byte zero.
    PackedBytes result(static_cast<std::size_t>(std::max(size, 0)), 0);
    bool ok = false;
    const auto bytes = Take4(position, buffer, ok);
    if (ok) std::copy_n(bytes.begin(), std::min<std::size_t>(result.size(), kFieldSize), result.begin());
    return result;
}
