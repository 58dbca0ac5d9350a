// Vantrel-Online game client: command line, start-up, main loop, shut-down.

#include "core/CommandLine.h"
#include "core/FileHelpers.h"
#include "app/Engine.h"
#include "resources/SoundManager.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    EngineGlobals& g = *EngineGlobals::Instance();
    ParseCommandLine(argc, argv, g);

    auto loop = std::make_unique<LoopRecord>();
    g.quit = false;
    if (InitializeEngine() != 0) {
        // A failed start is not a success: release what was made, exit 1.
        g.Reset();
        return 1;
    }

    if (al_is_keyboard_installed()) al_get_keyboard_state(&loop->keyboardState);
    al_start_timer(g.timer.get());
    std::fprintf(stderr, "test\n");
    std::fprintf(stderr, "Begin primary game loop\n");
    if (g.openGLMode) ApplyOpenGLProjection(g);

    RunMainLoop(g, *loop);

    std::fprintf(stderr, "Begin destruction sequence\n");
    if (g.soundManager != nullptr) g.soundManager->StopAll();
    CleanUp(true);
    // The working file, also one left by an earlier run; a link, a pipe or a
    // folder of that name is not the engine's and stays.
    RemoveRegularFile(kActiveChunksFile);
    return FinishProcess(0);
}
