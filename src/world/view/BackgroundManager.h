#pragma once
// Scrolling scenery behind the map. Each BackgroundObject is one image placed
// in view pixels; it moves by its speed every world tick and is dropped once
// it has left the active camera's view. A modulo object stays where it is and
// scrolls its picture inside its own rectangle as the camera moves, at its
// own rate, which gives the parallax of distant scenery. An optional fill
// colour covers the view first.

#include "core/NamedList.h"
#include "core/PropertyManager.h"
#include "core/RootObject.h"
#include "core/script/ScriptRows.h"

#include <allegro5/allegro.h>

#include <cstdint>
#include <string>
#include <string_view>

class BitmapWrapper;
class Camera;
struct EngineGlobals;

class BackgroundObject final : public RootObject {
public:
    BackgroundObject() = default;

    // Takes the image's size as the object's size (0 by 0 without one).
    void SetImage(BitmapWrapper* image) noexcept;
    void SetPosition(int32_t x, int32_t y) noexcept {
        x_ = x;
        y_ = y;
    }
    void SetFactors(float horizontal, float vertical) noexcept {
        horizontalFactor_ = horizontal;
        verticalFactor_ = vertical;
    }
    void SetDrawFlags(int32_t flags) noexcept { drawFlags_ = flags; }
    void SetSpeed(int32_t x, int32_t y) noexcept {
        speedX_ = x;
        speedY_ = y;
    }
    // There is deliberately no way back: scripts only ever turn it on.
    void SetModuloMode() noexcept { modulo_ = true; }
    void SetDead() noexcept { dead_ = true; }

    BitmapWrapper* GetImage() const noexcept { return image_; }
    int32_t GetX() const noexcept { return x_; }
    int32_t GetY() const noexcept { return y_; }
    int32_t GetWidth() const noexcept { return width_; }
    int32_t GetHeight() const noexcept { return height_; }
    int32_t GetSpeedX() const noexcept { return speedX_; }
    int32_t GetSpeedY() const noexcept { return speedY_; }
    float GetHorizontalFactor() const noexcept { return horizontalFactor_; }
    float GetVerticalFactor() const noexcept { return verticalFactor_; }
    int32_t GetDrawFlags() const noexcept { return drawFlags_; }
    bool IsModulo() const noexcept { return modulo_; }
    bool IsDead() const noexcept { return dead_; }

    // One tick of movement.
    void Move() noexcept;
    // Draws onto the current target; offsetX is the manager's draw offset.
    void Draw(int32_t offsetX) const;

    // The column of the picture shown at the object's left edge for a draw
    // offset: the scaled offset wrapped into 0..width-1 (0 for an object
    // without width).
    int32_t ModuloShift(int32_t offsetX) const noexcept;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    BitmapWrapper* image_ = nullptr;  // borrowed from the resource catalogue
    bool modulo_ = false;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t drawFlags_ = 0;
    float horizontalFactor_ = 0.0f;
    float verticalFactor_ = 0.0f;  // kept for scripts; drawing uses only the horizontal one
    int32_t speedX_ = 0;
    int32_t speedY_ = 0;
    bool dead_ = false;
};

class BackgroundManager {
public:
    // Files the "BackgroundManager" property router. The record gives the
    // image catalogue and the active camera, and loses this manager when it
    // goes.
    explicit BackgroundManager(EngineGlobals& engine);
    ~BackgroundManager();
    BackgroundManager(const BackgroundManager&) = delete;
    BackgroundManager& operator=(const BackgroundManager&) = delete;

    // Images / Background / Scenery / imageName; a missing image makes
    // nothing (the catalogue says so) and leaves the active object alone.
    BackgroundObject* SpawnObject(std::string_view name, std::string_view imageName, int32_t x, int32_t y,
                                  float horizontalFactor, float verticalFactor, int32_t drawFlags);
    // Files an object the caller made; it becomes the active object.
    BackgroundObject* AddObject(std::string_view name, std::unique_ptr<BackgroundObject> object);

    // The low byte of each component; the fill is switched on.
    void SetFillColor(int32_t red, int32_t green, int32_t blue) noexcept;
    void DisableFill() noexcept { fillEnabled_ = false; }
    bool IsFillEnabled() const noexcept { return fillEnabled_; }
    ALLEGRO_COLOR GetFillColor() const noexcept { return fillColour_; }

    // Moves every object and drops those that have left the active camera's
    // view.
    void Update();
    // Fill, then every object in the order spawned, onto the target.
    void Draw(BitmapWrapper* target, Camera* camera);

    // "Base": "FixedOffsetX" and "FixedOffsetY".
    PropertyRef GetPropertyAddress(const std::string& heading, const std::string& name);

    BackgroundObject* GetActiveObject() const noexcept { return active_; }
    int32_t GetCount() const noexcept { return objects_.Count(); }
    BackgroundObject* GetObjectAt(int32_t index) const { return objects_.GetAt(index); }
    int32_t GetDrawOffsetX() const noexcept { return drawOffsetX_; }
    int32_t GetDrawOffsetY() const noexcept { return drawOffsetY_; }
    void SetFixedOffset(int32_t x, int32_t y) noexcept {
        fixedOffsetX_ = x;
        fixedOffsetY_ = y;
    }

private:
    EngineGlobals& engine_;
    bool screenFixed_ = false;  // nothing sets it: the camera always moves the scenery
    int32_t drawOffsetX_ = 0;
    int32_t drawOffsetY_ = 0;
    int32_t fixedOffsetX_ = 0;
    int32_t fixedOffsetY_ = 0;
    NamedList<BackgroundObject> objects_{4, true};
    bool fillEnabled_ = false;
    ALLEGRO_COLOR fillColour_;
    BackgroundObject* active_ = nullptr;
};

// "BackgroundManager_SpawnObject", "BackgroundManager_SetFillColor",
// "BackgroundManager_DisableFill", "BackgroundObject_SetSpeed" and
// "BackgroundObject_SetModuloMode" (BackgroundBindings.cpp).
ScriptRows BackgroundScriptRows();
// The "BackgroundManager" list of property routing: the item is the heading
// (BackgroundBindings.cpp).
PropertyRef RouteBackgroundManager(EngineGlobals& g, const std::string& heading, const std::string& property);
