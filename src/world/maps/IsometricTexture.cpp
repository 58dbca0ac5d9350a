#include "world/maps/IsometricTexture.h"

#include "resources/DrawingState.h"
#include "resources/ImageAtlas.h"

#include <allegro5/allegro.h>

#include <cstdio>

namespace {

std::unique_ptr<BitmapWrapper> BlankImage(int width, int height, const bool& openGLMode) {
    std::unique_ptr<BitmapWrapper> image = BitmapWrapper::Create(width, height, &openGLMode);
    if (image != nullptr && image->GetBitmap() != nullptr) {
        image->ClearToTransparent();
        return image;
    }
    return nullptr;
}

// A blank face: on the atlas when there is one and it has room.
std::unique_ptr<BitmapWrapper> BlankFace(ImageAtlas* atlas, int width, int height, const bool& openGLMode) {
    if (atlas != nullptr) {
        std::unique_ptr<BitmapWrapper> face = atlas->Allocate(width, height, &openGLMode);
        if (face != nullptr && face->GetBitmap() != nullptr) return face;
    }
    return BlankImage(width, height, openGLMode);
}

}  // namespace

IsometricTexture::IsometricTexture(ImageAtlas* atlas, const bool& openGLMode) {
    square_ = BlankImage(kSquareSize, kSquareSize, openGLMode);
    if (openGLMode) return;
    top_ = BlankFace(atlas, kTopWidth, kTopHeight, openGLMode);
    left_ = BlankFace(atlas, kSideWidth, kSideHeight, openGLMode);
    right_ = BlankFace(atlas, kSideWidth, kSideHeight, openGLMode);
}

IsometricTexture::~IsometricTexture() = default;

void IsometricTexture::SetImage(const BitmapWrapper* image) {
    if (image == nullptr) {
        std::fprintf(stderr, "Failed to create texture, bitmap was NULL\n");
        return;
    }
    if (square_ == nullptr) return;
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER);
    // An archive image of another size (or with a draw offset) becomes the
    // 32 by 32 square first; the projection reads only the square, so it
    // never reads outside an image.
    square_->ClearToTransparent();
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    image->Draw(0, 0, 0);
    if (top_ != nullptr) Project(*top_, TopPoint);
    if (left_ != nullptr) Project(*left_, LeftPoint);
    if (right_ != nullptr) Project(*right_, RightPoint);
    al_restore_state(&state);
}

void IsometricTexture::Project(BitmapWrapper& face, Point (*place)(int, int)) const {
    ALLEGRO_BITMAP* source = square_->GetBitmap();
    face.ClearToTransparent();
    // Read-write: a write-only lock of a video bitmap would wipe the pixels
    // that the projection does not reach (the corners around the shape).
    if (al_lock_bitmap(source, ALLEGRO_PIXEL_FORMAT_ARGB_8888, ALLEGRO_LOCK_READONLY) == nullptr) return;
    if (face.Lock(ALLEGRO_PIXEL_FORMAT_ARGB_8888, ALLEGRO_LOCK_READWRITE) != nullptr) {
        const int width = face.GetWidth();
        const int height = face.GetHeight();
        for (int x = 0; x < kSquareSize; ++x) {
            for (int y = 0; y < kSquareSize; ++y) {
                const Point p = place(x, y);
                if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) continue;
                al_put_pixel(p.x, p.y, al_get_pixel(source, x, y));
            }
        }
        face.Unlock();
    }
    al_unlock_bitmap(source);
}
