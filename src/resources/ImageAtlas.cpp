/*
 * Places small images on shared atlas pages. ShelfPacker works out the page and position of each
 * image, and PageSideFor picks a page side. Allocate makes pages only when they are needed. The
 * atlas holds only its current page; earlier pages live on through the images on them.
 */
#include "resources/ImageAtlas.h"

#include "resources/DrawingState.h"

#include <algorithm>

bool ShelfPacker::Fits(int width, int height) const noexcept {
    // For example, a 1024 page with largestSide 256 allows 256, and a 128 page allows 126.
    const int largest = std::min(largestSide_, pageSide_ - 2 * kGutter);
    return width > 0 && height > 0 && width <= largest && height <= largest;
}

std::optional<ShelfPacker::Place> ShelfPacker::Add(int width, int height) noexcept {
    if (!Fits(width, height)) return std::nullopt;
    const int slotWidth = width + kGutter;
    const int slotHeight = height + kGutter;
    // Each slot carries its trailing gutter. On a 128 page with the cursor at x 100, a 30-wide
    // image needs 31, and 131 > 128 starts a new shelf.
    if (pages_ > 0 && cursorX_ + slotWidth > pageSide_) {
        // The next shelf.
        cursorX_ = kGutter;
        cursorY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    // A new page starts for the first image, or when the shelf would run past the bottom.
    if (pages_ == 0 || cursorY_ + slotHeight > pageSide_) {
        ++pages_;
        cursorX_ = kGutter;
        cursorY_ = kGutter;
        shelfHeight_ = 0;
    }
    const Place place{pages_ - 1, cursorX_, cursorY_};
    cursorX_ += slotWidth;
    shelfHeight_ = std::max(shelfHeight_, slotHeight);
    return place;
}

int ImageAtlas::PageSide() {
    int side = kLargestPageSide;
    if (al_is_system_installed() && al_get_current_display() != nullptr) {
        const int driverLimit = al_get_display_option(al_get_current_display(), ALLEGRO_MAX_BITMAP_SIZE);
        if (driverLimit > 0) side = std::min(side, driverLimit);
    }
    return side;
}

int ImageAtlas::PageSideFor(uint64_t area, int largestSide) {
    const int largestPage = PageSide();
    // Shelves of mixed heights leave about a third of a page unused.
    const uint64_t needed = area + area / 2;
    int side = std::min(kSmallestPageSide, largestPage);
    const int widest = largestSide + 2 * ShelfPacker::kGutter;
    // This stops at largestPage, even if that page is smaller than needed.
    while (side < largestPage && (static_cast<uint64_t>(side) * static_cast<uint64_t>(side) < needed || side < widest)) {
        side *= 2;
    }
    return std::min(side, largestPage);
}

namespace {

struct PageDeleter {
    void operator()(ALLEGRO_BITMAP* page) const noexcept {
        ForgetDrawTargetIf(page);
        al_destroy_bitmap(page);
    }
};

// A page of the current new-bitmap flags, as the images would have had on
// their own; when asked, cleared to transparent so that every gutter is.
std::shared_ptr<ALLEGRO_BITMAP> MakePage(int side, bool clear) {
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(side, side);
    if (bitmap == nullptr) return nullptr;
    std::shared_ptr<ALLEGRO_BITMAP> page(bitmap, PageDeleter{});
    if (!clear) return page;
    // Held drawing belongs to the target it was queued for.
    const bool held = al_is_bitmap_drawing_held();
    if (held) al_hold_bitmap_drawing(false);
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(bitmap);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    al_restore_state(&state);
    if (held) al_hold_bitmap_drawing(true);
    return page;
}

}  // namespace

std::unique_ptr<BitmapWrapper> ImageAtlas::Allocate(int width, int height, const bool* targetHeld) {
    if (!al_is_system_installed()) return nullptr;
    const std::optional<ShelfPacker::Place> place = packer_.Add(width, height);
    if (!place) return nullptr;
    // pageNumber_ starts at -1, so the first image makes a page. If MakePage fails, the later
    // images of that page also return null.
    if (place->page != pageNumber_) {
        page_ = MakePage(packer_.GetPageSide(), clearPages_);
        pageNumber_ = place->page;
    }
    if (page_ == nullptr) return nullptr;
    return BitmapWrapper::CreateOnPage(page_, place->x, place->y, width, height, targetHeld);
}
