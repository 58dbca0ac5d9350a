#pragma once
// Packed argument buffers: the arguments of queued actions, written and read
// front to back with a position that the caller holds and each call advances.
//
// Encodings: integers as 4 bytes big-endian; raw 32-bit values (floats,
// unsigned integers) as their 4 bytes in memory order; texts as their
// characters and one zero byte.
//
// Writers grow the buffer when a field does not fit, so a write never runs
// past it. Readers never read past their buffer: a field that does not fit
// (or a text without its zero byte) gives 0 or an empty result and leaves the
// position at the buffer's end, so every later read of the same buffer fails
// the same way. An empty buffer (the record holds no data) gives 0 or empty
// results and leaves the position alone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using PackedBytes = std::vector<uint8_t>;

void WriteInt32BE(int32_t value, int32_t& position, PackedBytes& buffer);
void WriteRaw32(float value, int32_t& position, PackedBytes& buffer);
void WriteRaw32(uint32_t value, int32_t& position, PackedBytes& buffer);
// The text's characters and a zero byte; position + length + 1.
void WriteCString(std::string_view text, int32_t& position, PackedBytes& buffer);
// Copies the bytes at the position and leaves the position where it was.
void WriteBytes(std::span<const uint8_t> source, int32_t position, PackedBytes& buffer);

int32_t ReadInt32BE(int32_t& position, std::span<const uint8_t> buffer);
float ReadFloat32(int32_t& position, std::span<const uint8_t> buffer);
uint32_t ReadUInt32(int32_t& position, std::span<const uint8_t> buffer);
std::string ReadCString(int32_t& position, std::span<const uint8_t> buffer);
// A new buffer of `size` bytes (callers ask for 4) holding the 4 bytes at the
// position, zero-filled beyond them; position + 4.
PackedBytes ReadRaw4(int32_t size, int32_t& position, std::span<const uint8_t> buffer);
