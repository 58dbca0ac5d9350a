#pragma once
// An owned bitmap whose size is settled at once but which is made only when
// first used. A window, a button or a screen capture that the player may
// never see costs no texture (and no start-up time) until something draws
// into it, draws it or asks for it.
//
// It stands where a std::unique_ptr<BitmapWrapper> would: a settled size
// already counts as a bitmap (it compares unequal to null), and get(), -> and
// * make it on first use. What is made is exactly what BitmapWrapper::Create
// makes for that size at that moment.

#include "resources/BitmapWrapper.h"

#include <cstddef>
#include <memory>

class DeferredBitmap {
public:
    DeferredBitmap() = default;
    DeferredBitmap(const DeferredBitmap&) = delete;
    DeferredBitmap& operator=(const DeferredBitmap&) = delete;

    // Drops what was held and settles a new size; nothing is made yet.
    void Defer(int width, int height, const bool* targetHeld);
    // Drops what was held, made or not.
    void reset() noexcept;

    // Makes the bitmap if it is only settled; null when nothing is held.
    BitmapWrapper* get() const;
    BitmapWrapper* operator->() const { return get(); }
    BitmapWrapper& operator*() const { return *get(); }

    // Whether something is held (settled or made), without making it.
    bool IsHeld() const noexcept { return made_ != nullptr || pending_; }
    explicit operator bool() const noexcept { return IsHeld(); }
    // Whether the bitmap has been made.
    bool IsMade() const noexcept { return made_ != nullptr; }

    friend bool operator==(const DeferredBitmap& bitmap, std::nullptr_t) noexcept { return !bitmap.IsHeld(); }

private:
    mutable std::unique_ptr<BitmapWrapper> made_;
    mutable bool pending_ = false;
    int width_ = 0;
    int height_ = 0;
    const bool* targetHeld_ = nullptr;
};
