/*
 * Implements a drop menu: a strip of field names across the top, with each field's entries in a
 * column below its name. Fields and entries are added by name up to fixed caps and kept in
 * insertion order; lookups are linear and use the first match. Each entry copies the menu's font
 * and colour when added. An entry linked to the level points at the menu's one level_ counter and
 * draws as a row of dashes instead of its text. Adding an entry that makes a field longer than any
 * before grows the menu's height to fit; Render draws the strip and the columns, and DescribeShown
 * records the same data.
 */
#include "gui/widgets/GUIDropMenu.h"

#include "core/EngineGlobals.h"
#include "gui/widgets/GUIResources.h"
#include "resources/BitmapWrapper.h"

#include <allegro5/allegro_primitives.h>

#include <cstdio>

namespace {

// The strip's height and each entry's background height; entries advance by kEntryStep.
constexpr int32_t kStripHeight = 20;
constexpr int32_t kEntryStep = 16;
// A fixed width per character for column widths and dash spacing, whatever the font.
constexpr int32_t kCharWidth = 8;

std::optional<std::string> CopyOf(const char* text) {
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ALLEGRO_COLOR colour) {
    al_draw_filled_rectangle(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                             static_cast<float>(y1), colour);
}

}  // namespace

GUIDropMenu::GUIDropMenu(EngineGlobals& engine)
    : GUIBaseObject(engine), font_(FindSystemFont(engine.dataLibrary)), colour_(al_map_rgba(0, 0, 0, 255)) {
    type = GUIType::DropMenu;
}

// Input is never consumed, but any event forces a redraw.
bool GUIDropMenu::OnInput(int /*event*/, int /*x*/, int /*y*/) {
    redraw_ = true;
    return false;
}

int32_t GUIDropMenu::ColumnWidth(std::string_view fieldName) noexcept {
    // Example: "File" gives 4*8+4 = 36 pixels.
    return static_cast<int32_t>(fieldName.size()) * kCharWidth + 4;
}

GUIDropMenu::Field* GUIDropMenu::FindField(std::string_view name) {
    for (Field& field : fields_) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

// Only the first field with that name is searched. A missing entry there gives null, even if a
// later field has the same name.
const DropMenuEntry* GUIDropMenu::FindEntry(std::string_view field, std::string_view entryName) const {
    for (const Field& f : fields_) {
        if (f.name != field) continue;
        for (const auto& [name, entry] : f.entries) {
            if (name == entryName) return &entry;
        }
        return nullptr;
    }
    return nullptr;
}

void GUIDropMenu::AddField(std::string_view name) {
    // At the cap the field is refused with a message. Duplicate names are not checked, and lookups
    // only ever find the first.
    if (fields_.size() >= kMaxFields) {
        std::fprintf(stderr, "GUIDropMenu AddField:  Failed, a menu holds at most %zu fields\n", kMaxFields);
        return;
    }
    fields_.push_back(Field{std::string(name), {}});
}

void GUIDropMenu::AddEntry(std::string_view field, std::string_view entryName, const char* text, const char* script,
                           int32_t number, bool levelFlag) {
    Field* found = FindField(field);
    if (found == nullptr) {
        std::fprintf(stderr, "GUIDropMenu AddEntry:  Failed, did not find field %.*s\n", static_cast<int>(field.size()),
                     field.data());
        return;
    }
    if (found->entries.size() >= kMaxEntries) {
        std::fprintf(stderr, "GUIDropMenu AddEntry:  Failed, a field holds at most %zu entries\n", kMaxEntries);
        return;
    }
    DropMenuEntry entry;
    entry.text = CopyOf(text);
    entry.script = CopyOf(script);
    entry.scriptNumber = number;
    entry.font = font_;
    entry.colour = colour_;
    entry.levelFlag = levelFlag;
    // The entry points at this menu's level_, so every linked entry shows the same counter.
    if (levelFlag) entry.level = &level_;
    found->entries.emplace_back(std::string(entryName), std::move(entry));
    const auto count = static_cast<int32_t>(found->entries.size());
    // Height follows the longest field: 3 entries give (3+1)*16+4 = 68. Nothing here ever shrinks
    // it.
    if (count > largestCount_) {
        largestCount_ = count;
        SetDimensions(rect_.left, rect_.top, width_, (count + 1) * kEntryStep + 4);
    }
}

// The number is taken, as AddEntry takes it, but an entry keeps its own.
void GUIDropMenu::ModifyEntry(std::string_view field, std::string_view entryName, const char* text,
                              const char* script, int32_t /*number*/, bool levelFlag) {
    Field* found = FindField(field);
    if (found == nullptr) {
        std::fprintf(stderr, "GUIDropMenu ModifyEntry:  Failed, did not find field %.*s\n",
                     static_cast<int>(field.size()), field.data());
        return;
    }
    for (auto& [name, entry] : found->entries) {
        if (name != entryName) continue;
        entry.text = CopyOf(text);
        entry.script = CopyOf(script);
        // Without the flag an existing link is kept, so modifying an entry never unlinks it.
        if (levelFlag) {
            entry.levelFlag = true;
            entry.level = &level_;
        }
        return;
    }
    // Reached only when no entry in the field has the name.
    std::fprintf(stderr, "GUIDropMenu ModifyEntry:  Failed, did not find entry %.*s\n",
                 static_cast<int>(entryName.size()), entryName.data());
}

void GUIDropMenu::DrawEntry(const DropMenuEntry& entry, int32_t x, int32_t y) const {
    // An entry without text draws nothing, even a linked one.
    if (!entry.text) return;
    if (entry.level != nullptr) {
        // The level shows as a row of dashes, one a level.
        if (entry.font == nullptr) return;
        // Dashes stop at the menu width. Level 5 at x=0 draws at 0, 8, ..., 32, but at x=100 with
        // width_ 116 only 100 and 108 fit.
        for (int32_t i = 0; i < *entry.level && x + kCharWidth * i < width_; ++i) {
            al_draw_text(entry.font, entry.colour, static_cast<float>(x + kCharWidth * i), static_cast<float>(y), 0,
                         "-");
        }
        return;
    }
    if (entry.font != nullptr) {
        al_draw_text(entry.font, entry.colour, static_cast<float>(x), static_cast<float>(y), 0, entry.text->c_str());
    }
}

bool GUIDropMenu::DescribeShown(ShownState& state) const {
    state.Add(font_);
    state.Add(colour_);
    state.Add(width_);
    for (const Field& field : fields_) {
        state.AddText(field.name);
        // The count goes in before the entries, so an entry moving between fields changes the
        // description.
        state.Add(field.entries.size());
        for (const auto& [name, entry] : field.entries) {
            state.AddText(entry.text);
            state.Add(entry.font);
            state.Add(entry.colour);
            // A linked entry shows the counter's value, which a script may
            // change through the menu's level at any time.
            state.Add(entry.level != nullptr ? *entry.level : -1);
        }
    }
    return true;
}

void GUIDropMenu::Render() {
    // The strip spans the full width, even past the last column.
    Fill(0, 0, width_, kStripHeight, al_map_rgba(214, 221, 239, 255));
    int32_t x = 0;
    for (const Field& field : fields_) {
        const int32_t column = ColumnWidth(field.name);
        if (font_ != nullptr) {
            al_draw_text(font_, colour_, static_cast<float>(x + 2), 2.0f, 0, field.name.c_str());
        }
        int32_t y = kStripHeight;
        for (const auto& [name, entry] : field.entries) {
            Fill(x, y, x + column, y + kStripHeight, al_map_rgba(196, 196, 196, 255));
            DrawEntry(entry, x, y);
            y += kEntryStep;
        }
        // Columns sit side by side, each as wide as its field name needs.
        x += column;
    }
    redraw_ = false;
}
