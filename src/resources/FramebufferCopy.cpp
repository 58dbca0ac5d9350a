#include "resources/FramebufferCopy.h"

#include "core/EngineGlobals.h"

// The framebuffer copy is OpenGL 3.0 (or its extensions before that); the
// system's headers declare it, and Allegro's own header must come after them.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <allegro5/allegro_opengl.h>

#include <cstring>

namespace {

bool IsVideoImage(ALLEGRO_BITMAP* bitmap) {
    return (al_get_bitmap_flags(bitmap) & ALLEGRO_MEMORY_BITMAP) == 0;
}

bool IdentityTransform() {
    ALLEGRO_TRANSFORM identity;
    al_identity_transform(&identity);
    const ALLEGRO_TRANSFORM* current = al_get_current_transform();
    return current != nullptr && std::memcmp(current->m, identity.m, sizeof identity.m) == 0;
}

bool ClipsNothing(ALLEGRO_BITMAP* target) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    al_get_clipping_rectangle(&x, &y, &width, &height);
    return x == 0 && y == 0 && width == al_get_bitmap_width(target) && height == al_get_bitmap_height(target);
}

bool DriverCanCopy(ALLEGRO_DISPLAY* display) {
    if (display == nullptr || (al_get_display_flags(display) & ALLEGRO_OPENGL) == 0) return false;
    if (al_get_opengl_variant() != ALLEGRO_DESKTOP_OPENGL) return false;
    // Asked once per display: the answer is a search of the driver's list.
    DrawingRecord& drawing = EngineGlobals::Instance()->drawing;
    if (display != drawing.framebufferCopyAsked) {
        drawing.framebufferCopyAsked = display;
        drawing.framebufferCopyCan =
            al_get_opengl_version() >= 0x03000000 || al_have_opengl_extension("GL_ARB_framebuffer_object");
    }
    return drawing.framebufferCopyCan;
}

// The framebuffer object that draws into the bitmap: 0, the window's own,
// for the back buffer.
bool FramebufferOf(ALLEGRO_BITMAP* bitmap, ALLEGRO_DISPLAY* display, GLuint& framebuffer) {
    if (bitmap == al_get_backbuffer(display)) {
        framebuffer = 0;
        return true;
    }
    if (al_is_sub_bitmap(bitmap)) return false;
    framebuffer = al_get_opengl_fbo(bitmap);
    return framebuffer != 0;
}

}  // namespace

bool CopyWholeByFramebuffer(ALLEGRO_BITMAP* source, ALLEGRO_BITMAP* target) {
    if (source == nullptr || target == nullptr || source == target || al_get_target_bitmap() != target) return false;
    if (al_is_sub_bitmap(source) || !IsVideoImage(source) || !IsVideoImage(target)) return false;
    const int width = al_get_bitmap_width(source);
    const int height = al_get_bitmap_height(source);
    if (width != al_get_bitmap_width(target) || height != al_get_bitmap_height(target)) return false;
    if (al_get_bitmap_format(source) != al_get_bitmap_format(target)) return false;
    ALLEGRO_DISPLAY* display = al_get_current_display();
    if (!DriverCanCopy(display) || al_get_display_option(display, ALLEGRO_SAMPLE_BUFFERS) != 0) return false;
    if (!IdentityTransform() || !ClipsNothing(target)) return false;

    GLuint from = 0;
    GLuint onto = 0;
    if (!FramebufferOf(source, display, from) || !FramebufferOf(target, display, onto)) return false;

    // Both images keep their rows in the framebuffer the same way up from
    // row 0, so the copy is the same rectangle on both sides. The bindings
    // and the scissor test are put back as Allegro left them.
    GLint drawBinding = 0;
    GLint readBinding = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    // Earlier errors are not this copy's (a few at most are queued).
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (scissored) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, onto);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const bool copied = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    if (scissored) glEnable(GL_SCISSOR_TEST);
    return copied;
}
