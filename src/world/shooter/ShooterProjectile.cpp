/*
 * Provides shooter projectiles as world objects that live in the screen plane. The base class maps
 * a point through the camera and draws either its owned image or a borrowed picture. The
 * machine-gun bullet sizes itself and loads its picture when constructed. Fire gives it a velocity
 * toward a target with random spread. On each Update it checks the screen's edges, applies
 * gravity, moves, rebuilds its box and asks the manager whether it hit an enemy. The bullet uses
 * the x and z of its bounds as screen x and y.
 */
#include "world/shooter/ShooterProjectile.h"

#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "world/shooter/ShooterMinigameManager.h"
#include "world/view/Camera.h"

#include <cmath>

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

}  // namespace

// ---- ShooterProjectileBase --------------------------------------------------

ShooterProjectileBase::ShooterProjectileBase(EngineGlobals& engine) : ObjectBase(engine) { type = kTypeCode; }

// Subtracting the camera's left and top turns a plane point into a view point: x 300 with a left
// of 100 gives 100.
ViewPoint ShooterProjectileBase::ToScreen(const Camera& camera, int32_t x, int32_t y) noexcept {
    // Enemies are drawn the same way: both live in the one screen plane.
    return ViewPoint{ClampToInt(static_cast<double>(x) - camera.GetLeft()),
                     ClampToInt(static_cast<double>(y) - camera.GetTop())};
}

void ShooterProjectileBase::DrawObject(BitmapWrapper* target, Camera* camera) {
    // The base class draws from x1 and y1, while the bullet overrides this to use z1 for the
    // vertical.
    const ViewPoint at = ToScreen(*camera, bounds_.x1, bounds_.y1);
    DrawObjectAt(target, at.x, at.y);
}

void ShooterProjectileBase::DrawObjectAt(BitmapWrapper* target, int32_t x, int32_t y) {
    const BitmapWrapper* image = image_ != nullptr ? image_.get() : picture_;
    if (image == nullptr) return;
    if (target != nullptr) target->SetAsTarget();
    image->Draw(x, y, 0);
}

// ---- ShooterMachineGunBullet ------------------------------------------------

ShooterMachineGunBullet::ShooterMachineGunBullet(EngineGlobals& engine) : ShooterProjectileBase(engine) {
    type = kTypeCode;
    // The box is rebuilt after sizing, so x1 to z2 match the new size before the first Update.
    SetDimensions(kSize, kSize, kSize);
    bounds_.RebuildBox();
    if (const DataLibrary* library = engine.dataLibrary) {
        picture_ = library->Get<BitmapWrapper>("Images", "Shooter", "Bullets", "MachineGunBullet");
    }
}

void ShooterMachineGunBullet::Fire(float targetX, float targetY, float speed) {
    // The heading is measured against z, the bullet's screen-down axis. A remainder of 0 to 99
    // shifts it by -5.0 to +4.9 degrees, and a remainder of 0 to 9 changes the speed by -0.5 to
    // +0.4. Aiming straight right at speed 10 with no jitter gives a velocity of (10, 0).
    double heading = std::atan2(static_cast<double>(targetY) - bounds_.z, static_cast<double>(targetX) - bounds_.x);
    heading += (GameRand() % 100 - 50) / 10.0 * kDegrees;
    const double spread = speed + (GameRand() % 10 - 5) / 10.0;
    velocityX_ = static_cast<float>(std::cos(heading) * spread);
    velocityZ_ = static_cast<float>(std::sin(heading) * spread);
    // A target or speed that is no number leaves the bullet to drop off the
    // screen instead of hanging on it for ever.
    if (!std::isfinite(velocityX_) || !std::isfinite(velocityZ_)) velocityX_ = velocityZ_ = 0.0f;
}

void ShooterMachineGunBullet::Update() {
    const EngineGlobals& g = engine_;
    ObjectBoundsRecord& b = bounds_;
    // Above the screen it still falls back; only the other three sides end
    // its flight.
    if (b.x2 < 0 || b.x1 >= g.screenWidth || b.z1 >= g.screenHeight) {
        MarkDead();
        return;
    }
    // Gravity is added before the move, so this tick's step already includes it.
    velocityZ_ += kGravity;
    b.x = ClampToInt(static_cast<double>(b.x) + velocityX_);
    // The box is rebuilt from the moved centre, as RebuildBox does for enemies, so HitEnemy
    // compares up-to-date edges.
    b.x1 = ClampToInt(static_cast<double>(b.x) - b.width / 2);
    b.x2 = ClampToInt(static_cast<double>(b.x) + b.width / 2);
    b.z = ClampToInt(static_cast<double>(b.z) + velocityZ_);
    b.z1 = ClampToInt(static_cast<double>(b.z) - b.depth / 2);
    b.z2 = ClampToInt(static_cast<double>(b.z) + b.depth / 2);
    ShooterMinigameManager* shooter = g.shooterManager;
    // A hit removes the enemy inside HitEnemy and ends the bullet here, so each bullet takes at
    // most one enemy.
    if (shooter != nullptr && shooter->HitEnemy(b.x1, b.z1, b.x2, b.z2)) MarkDead();
}

void ShooterMachineGunBullet::DrawObject(BitmapWrapper* target, Camera* camera) {
    const ViewPoint at = ToScreen(*camera, bounds_.x1, bounds_.z1);
    DrawObjectAt(target, at.x, at.y);
}
