/*
 * Handles the flight, the hit box and the drawing of shooter enemies. SetPosition stores the
 * centre and the size, and RebuildBox derives the integer box from them. A glimmick's Move adds
 * its velocity, bounces each axis off the screen's edges and rebuilds the box. Animate steps a
 * counter and sets the alternate image, which Draw falls back to when the enemy owns no image.
 */
#include "world/shooter/ShooterEnemy.h"

#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Multiplying degrees by this gives radians.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// One axis of a glimmick's flight: past either edge it is put on the edge
// and turns back.
void Bounce(float& position, float& velocity, int32_t extent) noexcept {
    // A position of exactly 0 takes the else branch and also turns back. With an extent of 640, a
    // position of 643 and velocity 4 become 640 and -4; a position of -2 and velocity -4 become 0
    // and 4.
    if (position > 0.0f) {
        if (position >= static_cast<float>(extent)) {
            position = static_cast<float>(extent);
            velocity = -velocity;
        }
    } else {
        position = 0.0f;
        velocity = -velocity;
    }
}

}  // namespace

// ---- ShooterEnemyBase -------------------------------------------------------

ShooterEnemyBase::ShooterEnemyBase() { type = kTypeCode; }

ShooterEnemyBase::~ShooterEnemyBase() = default;

void ShooterEnemyBase::SetStats(int32_t first, int32_t second) {
    firstStat_ = first;
    secondStat_ = second;
}

void ShooterEnemyBase::SetPosition(float x, float y, int32_t width, int32_t height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    RebuildBox();
}

void ShooterEnemyBase::RebuildBox() noexcept {
    // The halves are integer divisions. Width 22 at x 100 gives 89 to 111, and width 23 gives the
    // same box, because 23 / 2 is 11.
    x1_ = ClampToInt(static_cast<double>(x_) - width_ / 2);
    x2_ = ClampToInt(static_cast<double>(x_) + width_ / 2);
    y1_ = ClampToInt(static_cast<double>(y_) - height_ / 2);
    y2_ = ClampToInt(static_cast<double>(y_) + height_ / 2);
}

void ShooterEnemyBase::Draw(BitmapWrapper* target, int32_t x, int32_t y, int32_t flags) const {
    // An owned image is preferred over the borrowed alternate image.
    const BitmapWrapper* image = image_ != nullptr ? image_.get() : alternateImage_;
    if (image == nullptr) return;
    // A null target skips SetAsTarget and draws straight away.
    if (target != nullptr) target->SetAsTarget();
    image->Draw(x, y, flags);
}

// ---- ShooterEnemyGlimmick ---------------------------------------------------

ShooterEnemyGlimmick::ShooterEnemyGlimmick(const EngineGlobals& engine) : engine_(engine) {
    type = kTypeCode;
    // The heading is a whole number of degrees taken from GameRand % 360. At 90 degrees the
    // velocity is about (0, 4).
    const double heading = (GameRand() % 360) * kDegrees;
    velocityX_ = static_cast<float>(std::cos(heading) * kSpeed);
    velocityY_ = static_cast<float>(std::sin(heading) * kSpeed);
    // Without a data library the frames stay null, so Animate sets a null alternate image and
    // nothing is drawn.
    if (const DataLibrary* library = engine.dataLibrary) {
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            frames_[i] = library->Get<BitmapWrapper>("Images", "Shooter", "Glimmick", "GlimmickF" + std::to_string(i));
        }
    }
}

void ShooterEnemyGlimmick::Move() {
    x_ += velocityX_;
    y_ += velocityY_;
    const EngineGlobals& g = engine_;
    Bounce(x_, velocityX_, g.screenWidth);
    Bounce(y_, velocityY_, g.screenHeight);
    RebuildBox();
}

void ShooterEnemyGlimmick::Animate() {
    ++counter_;
    // With 4 frames of 2, the counter runs 1 to 8 and then wraps to 0 at 9. Frames come out
    // 0,1,1,2,2,3,3,3,0, a 9-draw cycle, because counter 8 gives 4, which is clamped to 3.
    if (counter_ > frameCount_ * frameDuration_) counter_ = 0;
    const int32_t frame = std::min(counter_ / frameDuration_, frameCount_ - 1);
    alternateImage_ = frames_[static_cast<std::size_t>(frame)];
}
