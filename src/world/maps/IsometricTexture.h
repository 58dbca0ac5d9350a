#pragma once
// A map texture: a 32 by 32 square image and its three faces projected once,
// when the texture is loaded, into the shapes of an isometric block (a top
// diamond and two side parallelograms), so that drawing a tile is a plain
// image copy per face.

#include "resources/BitmapWrapper.h"

class ImageAtlas;

#include <memory>

class IsometricTexture {
public:
    static constexpr int kSquareSize = 32;
    static constexpr int kTopWidth = 63;
    static constexpr int kTopHeight = 32;
    static constexpr int kSideWidth = 31;
    static constexpr int kSideHeight = 47;

    // Blank (transparent) images; in OpenGL mode only the square is made,
    // because that view draws the square itself. With an atlas the faces
    // are put on its pages, so that a map's tiles draw from a few bitmaps.
    // The images keep the mode flag's address: it must outlive them (the
    // record's flag does).
    IsometricTexture(ImageAtlas* atlas, const bool& openGLMode);
    ~IsometricTexture();
    IsometricTexture(const IsometricTexture&) = delete;
    IsometricTexture& operator=(const IsometricTexture&) = delete;

    // Copies the image into the square and projects the square into the
    // faces. A null image leaves the texture blank after a line.
    void SetImage(const BitmapWrapper* image);

    // The faces; in OpenGL mode each is the square.
    const BitmapWrapper* GetTop() const noexcept { return top_ ? top_.get() : square_.get(); }
    const BitmapWrapper* GetLeft() const noexcept { return left_ ? left_.get() : square_.get(); }
    const BitmapWrapper* GetRight() const noexcept { return right_ ? right_.get() : square_.get(); }
    const BitmapWrapper* GetSquare() const noexcept { return square_.get(); }

    // Where the source pixel (x, y) of the square lands on each face; a
    // position outside the face image is dropped by the projection.
    struct Point {
        int x;
        int y;
    };
    static Point TopPoint(int x, int y) noexcept { return {x - y + 30, (x + y) / 2}; }
    static Point LeftPoint(int x, int y) noexcept { return {x, y + x / 2}; }
    static Point RightPoint(int x, int y) noexcept { return {x, y + 15 - x / 2}; }

private:
    void Project(BitmapWrapper& face, Point (*place)(int, int)) const;

    std::unique_ptr<BitmapWrapper> square_;
    std::unique_ptr<BitmapWrapper> top_;
    std::unique_ptr<BitmapWrapper> left_;
    std::unique_ptr<BitmapWrapper> right_;
};
