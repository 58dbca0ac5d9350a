#pragma once
// One filled cell of an isometric map: up to three faces (top, left, right),
// each a list of images drawn in order, so that a decoration can sit over a
// ground texture on the same face. The images belong to the map's textures;
// a tile only points at them.

#include "world/maps/IsometricTexture.h"

#include <allegro5/allegro.h>

#include <array>
#include <vector>

class IsometricTile {
public:
    enum Face : int { kTop = 0, kLeft = 1, kRight = 2 };

    // Adds the texture's image for that face; a null texture or a face
    // outside 0..2 adds nothing.
    void SetFaceImage(int face, const IsometricTexture* texture) {
        if (texture == nullptr || face < kTop || face > kRight) return;
        const BitmapWrapper* image = face == kTop    ? texture->GetTop()
                                     : face == kLeft ? texture->GetLeft()
                                                     : texture->GetRight();
        if (image != nullptr) faces_[static_cast<size_t>(face)].push_back(image);
    }

    const std::vector<const BitmapWrapper*>& GetFace(Face face) const noexcept {
        return faces_[static_cast<size_t>(face)];
    }
    bool IsVisible() const noexcept { return visible_; }
    void SetVisible(bool visible) noexcept { visible_ = visible; }
    ALLEGRO_COLOR GetTint() const noexcept { return tint_; }

private:
    // Kept for the tile's owner; the drawing copies the faces untinted.
    ALLEGRO_COLOR tint_{1.0f, 1.0f, 1.0f, 1.0f};
    bool visible_ = true;
    std::array<std::vector<const BitmapWrapper*>, 3> faces_;
};
