/*
 * Start-up, tick and drawing steps that build the display, catalogue, image and sound managers
 * into the engine globals and drive them each frame. Each manager is passed to g.Own and the
 * pointer it returns is kept. The tick and draw steps check for null, so they do nothing before
 * their manager exists.
 */
#include "resources/ResourcesDoor.h"

#include "platform/AllegroAudioLayer.h"
#include "resources/DataLibrary.h"
#include "resources/DisplayManager.h"
#include "resources/ExternalImageManager.h"
#include "resources/SoundManager.h"

#include <memory>

namespace ResourcesDoor {

void CreateDisplayManager(EngineGlobals& g) {
    g.displayManager = g.Own(std::make_unique<DisplayManager>(g, g.screenWidth, g.screenHeight));
}

void CreateDataLibrary(EngineGlobals& g) { g.dataLibrary = g.Own(std::make_unique<DataLibrary>()); }

void CreateSoundManager(EngineGlobals& g) {
    // The SoundManager constructor becomes the catalogue's sound registrar only if g.dataLibrary
    // is already set.
    g.soundManager = g.Own(std::make_unique<SoundManager>(g, g.noMusic, std::make_unique<AllegroAudioLayer>()));
    // The result of Init is not checked here.
    g.soundManager->Init(kDefaultAudioDevice, 44100);
}

void CreateImageManager(EngineGlobals& g) {
    g.imageManager = g.Own(std::make_unique<ExternalImageManager>(g.pathManager, g.openGLMode));
}

void UpdateSound(EngineGlobals& g, LoopRecord&) {
    if (g.soundManager != nullptr) g.soundManager->Update();
}

void UpdateDisplayFade(EngineGlobals& g, LoopRecord&) {
    if (g.displayManager != nullptr) g.displayManager->UpdateFade();
}

void DrawFrame(EngineGlobals& g) {
    if (g.displayManager != nullptr) g.displayManager->DrawFrame();
}

}  // namespace ResourcesDoor
