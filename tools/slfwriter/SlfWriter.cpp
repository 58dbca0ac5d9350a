/*
 * Parses the line-based map description into an slf::Map and encodes a Map into the file's bytes.
 * ParseDescription feeds each line and its number to a DescriptionReader, which keeps the tile
 * table, the layers already seen and the row being filled. Reading stops at the first problem.
 * Finish then reports anything left incomplete. Encode writes the fields in file order and notes
 * each part's offset in a Layout, which it hands out only when every length fits in one byte.
 */
#include "slfwriter/SlfWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <sstream>

namespace slf {

namespace {

// The index runs x outermost and z innermost: in a 12×10×2 map, cell (1, 3, 1) is (1*10+3)*2+1 =
// 27.
size_t CellIndex(const Map& map, int32_t x, int32_t y, int32_t z) {
    return (static_cast<size_t>(x) * static_cast<size_t>(map.sizeY) + static_cast<size_t>(y)) *
               static_cast<size_t>(map.sizeZ) +
           static_cast<size_t>(z);
}

// Little-endian two's complement: -1 becomes FF FF FF FF and 258 becomes 02 01 00 00.
void PutInt(std::vector<uint8_t>& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// Rejects an empty word, trailing characters as in '12x', a leading '+' and any value outside
// int32_t.
bool ReadInt(const std::string& word, int32_t& value) {
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

std::string At(int lineNumber, const std::string& problem) {
    return "line " + std::to_string(lineNumber) + ": " + problem;
}

// The description's state while its lines are read.
class DescriptionReader {
public:
    // Resets the caller's map first, so nothing from an earlier map carries into this parse.
    explicit DescriptionReader(Map& map) : map_(map) { map_ = Map(); }

    // The comment is cut off before the line is split into words. While rowsLeft_ is positive,
    // every non-blank line counts as a row, so a keyword line there is reported as a bad row.
    std::string Line(int number, const std::string& raw) {
        const std::string line = raw.substr(0, raw.find('#'));
        const std::vector<std::string> words = Words(line);
        if (words.empty()) return "";
        if (rowsLeft_ > 0) return Row(number, words);
        if (words[0] == "textures") return Textures(words);
        if (words[0] == "tile") return TileLine(number, words);
        if (words[0] == "size") return Size(number, words);
        if (words[0] == "layer") return Layer(number, words);
        return At(number, "unknown line '" + words[0] + "'");
    }

    // The checks run in this order: a missing size line, then an unfinished last layer, then the
    // lowest layer never given.
    std::string Finish() {
        if (!sized_) return "no size line";
        if (rowsLeft_ > 0) return "layer " + std::to_string(layer_) + " has too few rows";
        for (int32_t z = 0; z < map_.sizeZ; ++z) {
            if (!layerSeen_[static_cast<size_t>(z)]) return "layer " + std::to_string(z) + " is missing";
        }
        return "";
    }

private:
    struct TileFaces {
        std::array<int32_t, 3> faces{};
    };

    // '-' maps to -1, meaning no texture, and is never added. A name already present keeps its
    // first index, so a textures line fixes the order that later names follow.
    int32_t NameIndex(const std::string& name) {
        if (name == "-") return -1;
        const auto it = std::find(map_.names.begin(), map_.names.end(), name);
        if (it != map_.names.end()) return static_cast<int32_t>(it - map_.names.begin());
        map_.names.push_back(name);
        return static_cast<int32_t>(map_.names.size() - 1);
    }

    std::string Textures(const std::vector<std::string>& words) {
        for (size_t i = 1; i < words.size(); ++i) NameIndex(words[i]);
        return "";
    }

    std::string TileLine(int number, const std::vector<std::string>& words) {
        // A tile line for a character given before replaces the earlier one and affects only rows
        // read after it, since rows look up tiles_ as they are read.
        if (words.size() != 5 || words[1].size() != 1) {
            return At(number, "a tile line is 'tile CHARACTER TOP LEFT RIGHT'");
        }
        if (words[1] == ".") return At(number, "'.' is the empty cell");
        TileFaces tile;
        for (size_t face = 0; face < 3; ++face) tile.faces[face] = NameIndex(words[face + 2]);
        tiles_[words[1][0]] = tile;
        return "";
    }

    std::string Size(int number, const std::vector<std::string>& words) {
        int32_t x = 0, y = 0, z = 0;
        if (sized_) return At(number, "a second size line");
        if (words.size() != 4 || !ReadInt(words[1], x) || !ReadInt(words[2], y) || !ReadInt(words[3], z) ||
            x < 1 || y < 1 || z < 1 || x > 4096 || y > 4096 || z > 64) {
            return At(number, "a size line is 'size X Y Z' with 1..4096 cells across and down and 1..64 layers");
        }
        // Textures and tile lines may come before size, so the names gathered so far are moved out
        // and then back in around the rebuilt grid.
        std::vector<std::string> names = std::move(map_.names);
        map_ = Map(x, y, z);
        map_.names = std::move(names);
        layerSeen_.assign(static_cast<size_t>(z), false);
        sized_ = true;
        return "";
    }

    std::string Layer(int number, const std::vector<std::string>& words) {
        if (!sized_) return At(number, "the size line must come before the layers");
        int32_t z = 0;
        if (words.size() != 2 || !ReadInt(words[1], z) || z < 0 || z >= map_.sizeZ) {
            return At(number, "a layer line is 'layer Z' with Z from 0 to " + std::to_string(map_.sizeZ - 1));
        }
        // Together with Finish's check, this makes every layer from 0 to sizeZ-1 appear exactly
        // once.
        if (layerSeen_[static_cast<size_t>(z)]) return At(number, "layer " + words[1] + " is given twice");
        layerSeen_[static_cast<size_t>(z)] = true;
        // This layer's rows fill y from 0 upward, and Line sends lines to Row until rowsLeft_
        // reaches 0.
        layer_ = z;
        row_ = 0;
        rowsLeft_ = map_.sizeY;
        return "";
    }

    std::string Row(int number, const std::vector<std::string>& words) {
        // A row must be a single word exactly sizeX long, so 'gg gg' fails because it is two
        // words.
        if (words.size() != 1 || words[0].size() != static_cast<size_t>(map_.sizeX)) {
            return At(number, "a row is " + std::to_string(map_.sizeX) + " characters without spaces");
        }
        for (int32_t x = 0; x < map_.sizeX; ++x) {
            const char c = words[0][static_cast<size_t>(x)];
            // '.' leaves the cell at flag 0, which Encode writes as the flag byte alone.
            if (c == '.') continue;
            const auto it = tiles_.find(c);
            if (it == tiles_.end()) return At(number, std::string("no tile line for '") + c + "'");
            Cell& cell = map_.At(x, row_, layer_);
            cell.flag = 1;
            cell.top = it->second.faces[0];
            cell.left = it->second.faces[1];
            cell.right = it->second.faces[2];
        }
        ++row_;
        --rowsLeft_;
        return "";
    }

    Map& map_;
    std::map<char, TileFaces> tiles_;
    std::vector<bool> layerSeen_;
    bool sized_ = false;
    int32_t layer_ = 0;
    int32_t row_ = 0;
    int32_t rowsLeft_ = 0;
};

}  // namespace

Map::Map(int32_t x, int32_t y, int32_t z)
    : sizeX(x), sizeY(y), sizeZ(z),
      cells(static_cast<size_t>(std::max(x, 0)) * static_cast<size_t>(std::max(y, 0)) *
            static_cast<size_t>(std::max(z, 0))) {}

Cell& Map::At(int32_t x, int32_t y, int32_t z) { return cells.at(CellIndex(*this, x, y, z)); }
const Cell& Map::At(int32_t x, int32_t y, int32_t z) const { return cells.at(CellIndex(*this, x, y, z)); }

// On an over-long name or skipped block the result is empty and *layout stays untouched, because
// parts is only moved out at the end.
std::vector<uint8_t> Encode(const Map& map, Layout* layout) {
    Layout parts;
    // Writes kVersionSize bytes of the version text, without its terminating zero.
    std::vector<uint8_t> out(kVersion, kVersion + kVersionSize);
    if (map.skipped.size() > 255) return {};
    PutInt(out, map.unused);
    parts.skipCountOffset = out.size();
    // The skip count is a single byte, which is why more than 255 skipped bytes are refused above.
    out.push_back(static_cast<uint8_t>(map.skipped.size()));
    out.insert(out.end(), map.skipped.begin(), map.skipped.end());
    parts.nameCountOffset = out.size();
    PutInt(out, static_cast<int32_t>(map.names.size()));
    for (const std::string& name : map.names) {
        if (name.size() > 255) return {};
        parts.nameOffsets.push_back(out.size());
        out.push_back(static_cast<uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    parts.sizeOffset = out.size();
    PutInt(out, map.sizeX);
    PutInt(out, map.sizeY);
    PutInt(out, map.sizeZ);
    // Cells go out in vector order, which is the file's x-y-z order. An empty cell takes 1 byte
    // and a tile takes 13 (the flag plus three 4-byte faces).
    for (const Cell& cell : map.cells) {
        parts.cellOffsets.push_back(out.size());
        out.push_back(cell.flag);
        if (cell.flag == 0) continue;
        PutInt(out, cell.top);
        PutInt(out, cell.left);
        PutInt(out, cell.right);
    }
    parts.end = out.size();
    if (layout != nullptr) *layout = std::move(parts);
    return out;
}

// Lines are numbered from 1. A trailing '\r' from CRLF text is dropped as whitespace when the line
// is split into words.
std::string ParseDescription(const std::string& text, Map& map) {
    DescriptionReader reader(map);
    std::istringstream stream(text);
    int number = 0;
    for (std::string line; std::getline(stream, line);) {
        ++number;
        const std::string problem = reader.Line(number, line);
        if (!problem.empty()) return problem;
    }
    return reader.Finish();
}

}  // namespace slf
