#pragma once
// The shooter mini-game's flying enemies. They live in the screen plane (x
// across, y down, from 0 to the screen's size), kept by the
// ShooterMinigameManager, which moves them every world tick and draws them
// over the map's ground while the game is on.

#include "core/RootObject.h"

#include <array>
#include <cstdint>
#include <memory>

class BitmapWrapper;
struct EngineGlobals;

class ShooterEnemyBase : public RootObject {
public:
    static constexpr uint32_t kTypeCode = 4000;

    ShooterEnemyBase();
    virtual ~ShooterEnemyBase();
    ShooterEnemyBase(const ShooterEnemyBase&) = delete;
    ShooterEnemyBase& operator=(const ShooterEnemyBase&) = delete;

    // Two numbers a game may give an enemy (a strength and a worth).
    virtual void SetStats(int32_t first, int32_t second);
    // One tick of flight.
    virtual void Move() {}
    // One step of the appearance, once per draw.
    virtual void Animate() {}

    // Places the enemy and sizes it; the box follows.
    void SetPosition(float x, float y, int32_t width, int32_t height);
    // Box = position -+ half the size (integer halves, truncated results).
    void RebuildBox() noexcept;
    // The image when there is one, else the alternate image, else nothing.
    void Draw(BitmapWrapper* target, int32_t x, int32_t y, int32_t flags) const;

    float X() const noexcept { return x_; }
    float Y() const noexcept { return y_; }
    int32_t BoxX1() const noexcept { return x1_; }
    int32_t BoxX2() const noexcept { return x2_; }
    int32_t BoxY1() const noexcept { return y1_; }
    int32_t BoxY2() const noexcept { return y2_; }
    int32_t Width() const noexcept { return width_; }
    int32_t Height() const noexcept { return height_; }
    int32_t FirstStat() const noexcept { return firstStat_; }
    int32_t SecondStat() const noexcept { return secondStat_; }
    int32_t DrawFlags() const noexcept { return drawFlags_; }
    int32_t DrawOffsetX() const noexcept { return drawOffsetX_; }
    int32_t DrawOffsetY() const noexcept { return drawOffsetY_; }
    const BitmapWrapper* AlternateImage() const noexcept { return alternateImage_; }

protected:
    int32_t firstStat_ = 1;
    int32_t secondStat_ = 0;
    int32_t x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
    int32_t width_ = 0, height_ = 0;
    float x_ = 0.0f, y_ = 0.0f;
    int32_t drawFlags_ = 0;
    int32_t drawOffsetX_ = 0, drawOffsetY_ = 0;
    std::unique_ptr<BitmapWrapper> image_;
    BitmapWrapper* alternateImage_ = nullptr;  // borrowed
};

// A small glowing thing that flies straight at four pixels a tick and
// bounces off the screen's edges. It flaps through four catalogue frames
// ("Images", "Shooter", "Glimmick", "GlimmickF0" to "GlimmickF3").
class ShooterEnemyGlimmick final : public ShooterEnemyBase {
public:
    static constexpr uint32_t kTypeCode = 4001;
    static constexpr float kSpeed = 4.0f;

    // Heads off in a random direction. Its frames come from the record's
    // data library, its screen's edges from the record's screen size.
    explicit ShooterEnemyGlimmick(const EngineGlobals& engine);

    void Move() override;
    // The counter runs from 0 to frame count x frame duration and picks the
    // frame shown.
    void Animate() override;

    float VelocityX() const noexcept { return velocityX_; }
    float VelocityY() const noexcept { return velocityY_; }
    void SetVelocity(float x, float y) noexcept {
        velocityX_ = x;
        velocityY_ = y;
    }
    int32_t AnimationCounter() const noexcept { return counter_; }

private:
    const EngineGlobals& engine_;
    int32_t counter_ = 0;
    int32_t frameCount_ = 4;
    int32_t frameDuration_ = 2;
    float velocityX_ = 0.0f;
    float velocityY_ = 0.0f;
    std::array<BitmapWrapper*, 4> frames_{};
};
