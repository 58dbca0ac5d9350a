/*
 * Turns any requested volume into one in 0..1 that a mixer can use.
 */
#include "platform/AudioLayer.h"

#include <algorithm>
#include <cmath>

float ClampAudioVolume(float volume) noexcept {
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}
