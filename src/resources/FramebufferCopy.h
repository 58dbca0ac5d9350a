#pragma once
// A whole-image copy by the OpenGL driver's framebuffer copy
// (glBlitFramebuffer) instead of a textured draw.
//
// On a software renderer a full-screen textured draw shades every pixel on
// the renderer's threads (about as much as a thousand small sprites), while
// the driver copies between framebuffers of one format with plain memory
// copies. The copy replaces the target's pixels outright, as a draw at
// (0, 0) with the blender ONE/ZERO does.

#include <allegro5/allegro.h>

// Copies every pixel of the source onto the current target, which must be
// the target given. Only done when the two are video images (or the back
// buffer) of the same size and pixel format on an OpenGL display, the
// source is no sub-bitmap, the target's transform is the identity and its
// clipping rectangle the whole target: false otherwise, and false when the
// driver reports an error, with nothing changed; the caller draws then.
// Held drawing must have been drawn (FlushHeldDrawing) before.
bool CopyWholeByFramebuffer(ALLEGRO_BITMAP* source, ALLEGRO_BITMAP* target);
