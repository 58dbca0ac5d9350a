#pragma once
// Atlas pages: many small images as sub-bitmaps of a few large bitmaps, so
// that drawing them one after another (held) is one draw call per page
// instead of one per image.
//
// Every image keeps a transparent gutter of one pixel from its neighbours,
// so nothing of a neighbour is ever sampled into it. An image too large for
// a quarter of a page of the largest side stays a bitmap of its own: it
// would waste most of a page, and one draw call more for it costs nothing
// next to its pixels. A set of images known to be few and small (an
// archive's) gets pages only as large as it needs.

#include "resources/BitmapWrapper.h"

#include <cstdint>
#include <memory>
#include <optional>

// Where the shelves of the pages put images: left to right on a shelf,
// shelves top to bottom, a new page when the page is full. Knows nothing of
// bitmaps, so it can be checked on its own.
class ShelfPacker {
public:
    static constexpr int kGutter = 1;

    struct Place {
        int page = 0;
        int x = 0;
        int y = 0;
    };

    explicit ShelfPacker(int pageSide) noexcept : ShelfPacker(pageSide, pageSide / 4) {}
    // Pages of this side for images of at most largestSide on either side.
    ShelfPacker(int pageSide, int largestSide) noexcept : pageSide_(pageSide), largestSide_(largestSide) {}

    int GetPageSide() const noexcept { return pageSide_; }
    // Whether an image of this size goes onto a page at all.
    bool Fits(int width, int height) const noexcept;
    // The place of the next image of this size; nothing when it does not go
    // onto a page.
    std::optional<Place> Add(int width, int height) noexcept;
    int GetPageCount() const noexcept { return pages_; }

private:
    int pageSide_;
    int largestSide_;
    int pages_ = 0;
    int cursorX_ = 0;
    int cursorY_ = 0;
    int shelfHeight_ = 0;
};

class ImageAtlas {
public:
    // The largest page side: large enough that an archive's small images
    // share a page or two, small enough not to waste much of the last one.
    static constexpr int kLargestPageSide = 1024;

    // The page side the running system allows: kLargestPageSide, or less
    // when the display's driver cannot make bitmaps that large.
    static int PageSide();

    ImageAtlas() : ImageAtlas(PageSide()) {}
    explicit ImageAtlas(int pageSide) : packer_(pageSide) {}
    // Pages of pageSide for the images a page of PageSide() would take: a
    // small page for a set of images known to be small, since every page
    // costs its whole area to make. The pages are not cleared: each image is
    // to be written whole right away, its gutter with it (LockWithBorder
    // with kGutter). A clear would only make that first write wait for it.
    static ImageAtlas ForWrittenImages(int pageSide) { return ImageAtlas(pageSide, PageSide() / 4, false); }

    // The smallest page side, a power of two from kSmallestPageSide up to
    // PageSide(), whose area holds images of these summed areas (gutters
    // included) with room for the shelves' waste, and that is wide and tall
    // enough for the largest of them with its gutters.
    static int PageSideFor(uint64_t area, int largestSide);
    static constexpr int kSmallestPageSide = 128;

    // An image of this size on a page, blank (transparent) unless the pages
    // are left uncleared (ForWrittenImages); null when it does
    // not go onto a page or the page cannot be made (the caller then makes
    // an image of its own). The image keeps its page alive; the atlas may be
    // dropped while its images live on.
    std::unique_ptr<BitmapWrapper> Allocate(int width, int height, const bool* targetHeld);
    int GetPageCount() const noexcept { return packer_.GetPageCount(); }

private:
    ImageAtlas(int pageSide, int largestSide, bool clearPages)
        : packer_(pageSide, largestSide), clearPages_(clearPages) {}

    ShelfPacker packer_;
    bool clearPages_ = true;
    std::shared_ptr<ALLEGRO_BITMAP> page_;
    int pageNumber_ = -1;
};
