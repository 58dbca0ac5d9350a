#pragma once
// A menu strip: named fields along the top, each with a column of entries
// below it. It is drawn only; it takes no input and runs no entry's script.

#include "gui/widgets/GUIBaseObject.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One entry of a field. An entry linked to a level counter shows one "-" per
// level instead of its text.
struct DropMenuEntry {
    std::optional<std::string> text;
    std::optional<std::string> script;  // kept; nothing runs it
    int32_t scriptNumber = -1;
    ALLEGRO_FONT* font = nullptr;
    ALLEGRO_COLOR colour{};
    const int32_t* level = nullptr;
    bool levelFlag = false;
};

class GUIDropMenu : public GUIBaseObject {
public:
    // Fields or entries beyond these counts are refused: scripts' sizes are
    // not trusted, and the menu's height grows with the entries.
    static constexpr std::size_t kMaxFields = 64;
    static constexpr std::size_t kMaxEntries = 200;

    explicit GUIDropMenu(EngineGlobals& engine);

    // Takes nothing, but asks to be drawn anew.
    bool OnInput(int event, int x, int y) override;
    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override { redraw_ = false; }

    void AddField(std::string_view name);
    // Appends the entry to the field (a missing field prints its line); the
    // menu grows to show the longest column.
    void AddEntry(std::string_view field, std::string_view entryName, const char* text, const char* script,
                  int32_t number, bool levelFlag);
    // Replaces the text and script of the field's entry; a set level flag
    // links it to the level counter, a cleared one leaves an earlier link.
    void ModifyEntry(std::string_view field, std::string_view entryName, const char* text, const char* script,
                     int32_t number, bool levelFlag);

    // The width of a field's column: 8 pixels a character of its name, and 4.
    static int32_t ColumnWidth(std::string_view fieldName) noexcept;

    int32_t GetFieldCount() const noexcept { return static_cast<int32_t>(fields_.size()); }
    int32_t GetLargestEntryCount() const noexcept { return largestCount_; }
    // The entry, or null when the field or the entry is missing.
    const DropMenuEntry* FindEntry(std::string_view field, std::string_view entryName) const;
    int32_t& Level() noexcept { return level_; }

private:
    using Entries = std::vector<std::pair<std::string, DropMenuEntry>>;
    struct Field {
        std::string name;
        Entries entries;
    };

    Field* FindField(std::string_view name);
    void DrawEntry(const DropMenuEntry& entry, int32_t x, int32_t y) const;

    std::vector<Field> fields_;
    int32_t level_ = 0;
    int32_t largestCount_ = 0;
    ALLEGRO_FONT* font_ = nullptr;
    ALLEGRO_COLOR colour_;
};
