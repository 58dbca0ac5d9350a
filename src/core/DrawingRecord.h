#pragma once
// What the drawing code keeps between draws: the switches of its shortcuts,
// the target it last set, the recording in progress and what the driver
// said it can do. Plain data in the engine record, so a reset clears it.

#include <allegro5/allegro.h>

#include <cstdint>

class DrawRecording;

// Switches for the drawing shortcuts. Each one draws the same pixels when on
// as when off; tests compare the two and benchmarks measure the gain.
struct DrawingShortcuts {
    bool targetCache = true;     // set the target only when it changes
    bool heldDrawing = true;     // HeldDrawing guards hold drawing
    bool atlas = true;           // archive images and texture faces share atlas pages
    bool appearanceCache = true; // character appearances rebuilt only on change
    bool worldOntoTarget = true; // a full-screen world view draws onto the screen
    bool stillLayers = true;     // a layer that draws the same as last frame is copied whole
    bool framebufferCopy = true; // whole-image copies by the driver's framebuffer copy
    bool coveredWindows = true;  // windows behind one covering the screen are not drawn
};

struct DrawingRecord {
    DrawingShortcuts shortcuts;
    // The bitmap last made the target through SetDrawTarget; only trusted
    // while Allegro still reports it as the target.
    ALLEGRO_BITMAP* rememberedTarget = nullptr;
    // The recording that notes draws instead of making them; null for none.
    DrawRecording* activeRecording = nullptr;
    // Whether the display last asked can copy between framebuffers: the
    // answer is a search of the driver's list, asked once per display.
    const ALLEGRO_DISPLAY* framebufferCopyAsked = nullptr;
    bool framebufferCopyCan = false;
};

// How many widgets drew themselves anew, and a switch that makes every
// widget draw anew each frame (tests compare the two).
struct GuiRenderRecord {
    bool forceFullRender = false;
    uint64_t renderCount = 0;
};

// Numbers handed out once per process and never reused: object ids, image
// serials, widget surface versions. A reset keeps them, since something
// made before it may still be compared with something made after.
struct ProcessCounters {
    uint32_t lastObjectId = 0;
    uint64_t lastBitmapSerial = 0;
    uint64_t lastSurfaceVersion = 0;
};
