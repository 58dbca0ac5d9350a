#pragma once
// Cameras: rectangles in world pixels through which the world is drawn. Each
// camera owns a view image of its own size; the world window draws the map and
// the entities into the active camera's view and then shows that image.
//
// The CameraManager keeps the cameras by name. The camera made at start-up
// ("Default", the whole screen) is the one the maps set up and the one the
// world window falls back to when no camera is active.

#include "core/Geometry.h"
#include "core/NamedList.h"
#include "core/RootObject.h"
#include "core/script/ScriptRows.h"

#include <cstdint>
#include <memory>
#include <string_view>

class BitmapWrapper;
struct EngineGlobals;

class Camera : public RootEntity {
public:
    // A plain camera whose view rectangle starts at (x, y) with the given
    // size, bounded by the screen (0, 0, screen width, screen height). The
    // record gives the screen, the drawing mode and the player, who may
    // come into being after the camera.
    Camera(EngineGlobals& engine, int32_t x, int32_t y, int32_t width, int32_t height);
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    int32_t GetLeft() const noexcept { return left_; }
    int32_t GetTop() const noexcept { return top_; }
    int32_t GetRight() const noexcept { return right_; }
    int32_t GetBottom() const noexcept { return bottom_; }
    int32_t GetWidth() const noexcept { return width_; }
    int32_t GetHeight() const noexcept { return height_; }
    int32_t GetMinX() const noexcept { return minX_; }
    int32_t GetMinY() const noexcept { return minY_; }
    int32_t GetMaxX() const noexcept { return maxX_; }
    int32_t GetMaxY() const noexcept { return maxY_; }
    // Null when the image could not be made (no graphics system).
    BitmapWrapper* GetImage() const noexcept { return image_.get(); }
    bool IsIsometric() const noexcept { return isometric_; }

    // The projection the camera draws with. The player's way of moving is
    // not the camera's business: only a map load sets it (MapManager).
    void SetIsometric(bool isometric) noexcept { isometric_ = isometric; }

    // New view size, each side clamped to the screen; the view image is made
    // anew (its contents are lost) and right and bottom follow the new size.
    // A side of 0 or less is refused with a line and changes nothing.
    bool Resize(int32_t width, int32_t height);

    void SetBoundaries(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) noexcept;

    // Pushes the view back inside the boundaries: left, then right, then top,
    // then bottom, so that with boundaries narrower than the view the maximum
    // wins.
    void ClampToBoundaries() noexcept;

    // Moves the view by at most 100 pixels on each axis; a plain camera is
    // then clamped, an isometric one is not.
    void Move(int32_t dx, int32_t dy) noexcept;

    // Re-centres on the player (nothing while there is no player): a step
    // of at most 100 pixels per axis, or the whole way when a snap is due.
    void Update() override;

    // Re-centres on a world point: the step that Update takes with the
    // player's position.
    void CentreOn(double x, double y) noexcept;
    // Re-centres on a world point the whole way at once (a plain camera is
    // still clamped to its boundaries).
    void SnapTo(double x, double y) noexcept;

    // The next Update goes the whole way: what the view showed before says
    // nothing about where the player stands now (a map was loaded, or a
    // battle gave the held map back).
    void SnapOnNextUpdate() noexcept { snapDue_ = true; }
    bool IsSnapDue() const noexcept { return snapDue_; }

private:
    // Sets left and top and derives right and bottom from the size.
    void PlaceAt(int64_t left, int64_t top) noexcept;
    // How far the view is from centring on the point; false when it does not
    // follow (a plain camera whose boundaries fit inside the view).
    bool OffsetTo(double x, double y, int32_t& dx, int32_t& dy) const noexcept;
    // Moves the view by (dx, dy) in one go; a plain camera is then clamped.
    void Shift(int32_t dx, int32_t dy) noexcept;

    EngineGlobals& engine_;
    bool isometric_ = false;
    bool snapDue_ = false;
    std::unique_ptr<BitmapWrapper> image_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t right_ = 0;
    int32_t bottom_ = 0;
    int32_t minX_ = 0;
    int32_t maxX_ = 0;
    int32_t minY_ = 0;
    int32_t maxY_ = 0;
};

// The rectangle tests of the geometry helpers against a camera's view
// rectangle (left, top, right, bottom); touching edges count as overlap.
bool RectOverlapsCameraView(const RectRecord& rect, const Camera& camera) noexcept;
bool CoordsOverlapCameraView(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Camera& camera) noexcept;

class CameraManager {
public:
    // Makes the first camera under the name and makes the camera called
    // "Default" the active one (start-up passes "Default" and the screen).
    // Every camera it makes is handed the record.
    CameraManager(EngineGlobals& engine, std::string_view name, int32_t x, int32_t y, int32_t width, int32_t height);
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // A new plain camera under the name, bounded by the screen; names may
    // repeat, lookups find the first. The maps set up the first camera only:
    // what a new one shows and how far it may scroll is its script's choice.
    Camera* AddCamera(std::string_view name, int32_t x, int32_t y, int32_t width, int32_t height);
    // Files a ready camera under the name; a null camera is ignored.
    Camera* AddCamera(std::string_view name, std::unique_ptr<Camera> camera);
    // Every camera goes the whole way to the player at its next update (a
    // camera not active now does so when it is next drawn through): a load
    // is a cut for every view. Boundaries and projections stay as they are.
    void SnapOnNextUpdate();
    // Deletes the first camera of that name; false when there is none. When
    // it was the active camera there is no active camera afterwards.
    bool RemoveCamera(std::string_view name);

    Camera* GetCamera(std::string_view name) const;
    // Null when the index is negative or not below the count.
    Camera* GetCameraByIndex(int32_t index) const;
    int32_t GetCount() const noexcept { return cameras_.Count(); }

    Camera* GetActiveCamera() const noexcept { return active_; }
    void SetActiveCamera(Camera* camera) noexcept { active_ = camera; }

private:
    EngineGlobals& engine_;
    NamedList<Camera> cameras_{4, true};
    Camera* active_ = nullptr;
};

// "CM_AddCamera", "CM_RemoveCamera", "CM_SetActiveCamera" and
// "Cam_SetBoundaries" (CameraBindings.cpp).
ScriptRows CameraScriptRows();
