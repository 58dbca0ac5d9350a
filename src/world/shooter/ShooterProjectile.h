#pragma once
// The shooter mini-game's projectiles: world objects of the entity manager
// (filed under "Object"), moving in the screen plane. A projectile that
// leaves the screen marks itself dead and the entity manager deletes it.

#include "world/objects/ObjectBase.h"

class ShooterProjectileBase : public ObjectBase {
public:
    static constexpr uint32_t kTypeCode = 2400;

    explicit ShooterProjectileBase(EngineGlobals& engine);

    void Update() override {}
    // At (box x1, box y1) in the screen plane.
    void DrawObject(BitmapWrapper* target, Camera* camera) override;
    // Its own image when it has one, else its catalogue picture.
    void DrawObjectAt(BitmapWrapper* target, int32_t x, int32_t y) override;

    void SetPicture(BitmapWrapper* picture) noexcept { picture_ = picture; }
    const BitmapWrapper* GetPicture() const noexcept { return picture_; }

protected:
    // Where the screen plane shows in the camera's view.
    static ViewPoint ToScreen(const Camera& camera, int32_t x, int32_t y) noexcept;

    BitmapWrapper* picture_ = nullptr;  // borrowed from the catalogue
};

// The player's machine-gun bullet. It flies in the x-z plane of its position
// (x across the screen, z down it; y stays 0), falls under a little gravity,
// and removes the first enemy it touches together with itself. Its picture
// is "Images", "Shooter", "Bullets", "MachineGunBullet".
class ShooterMachineGunBullet final : public ShooterProjectileBase {
public:
    static constexpr uint32_t kTypeCode = 2405;
    static constexpr int32_t kSize = 6;
    static constexpr float kGravity = 0.2f;

    explicit ShooterMachineGunBullet(EngineGlobals& engine);

    // Heads for the target point, with a few degrees of spread and a little
    // spread in speed.
    void Fire(float targetX, float targetY, float speed);
    // Out of the screen at the left, the right or the bottom: dead. Else one
    // tick of flight, then the hit test against the enemies.
    void Update() override;
    // At (box x1, box z1) in the screen plane.
    void DrawObject(BitmapWrapper* target, Camera* camera) override;

    float VelocityX() const noexcept { return velocityX_; }
    float VelocityZ() const noexcept { return velocityZ_; }
    void SetVelocity(float x, float z) noexcept {
        velocityX_ = x;
        velocityZ_ = z;
    }

private:
    float velocityX_ = 0.0f;
    float velocityZ_ = 0.0f;
};
