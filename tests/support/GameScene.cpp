/*
 * Runs the engine in this process one event at a time. GameScene sends made-up timer, mouse and
 * key events straight to DispatchEvent with its own loop state, and reads the screen back through
 * the display manager's capture. PlayInChildProcess instead forks, starts a whole engine from a
 * command line in the child, and returns either the log the child wrote or a message saying why
 * there is none.
 */
#include "support/GameScene.h"

#include "app/Engine.h"
#include "app/ModeHandlers.h"
#include "core/CommandLine.h"
#include "core/script/LuaManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DisplayManager.h"
#include "support/TestSupport.h"

#include <lua.hpp>

#include <cstdio>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

GameScene::GameScene() : g_(*EngineGlobals::Instance()) {}

bool GameScene::Tick() {
    Dispatch(MakeTimerEvent());
    // Returns true when, after this tick, the default frame handler is in charge, no redraw is
    // pending and the game is not paused.
    return g_.frameHandler == DefaultFrameHandler && !loop_.redraw && !g_.paused;
}

void GameScene::Ticks(int count) {
    for (int i = 0; i < count; ++i) Tick();
}

bool GameScene::TickUntil(const std::function<bool()>& condition) {
    // At most kMostPasses ticks run. The condition is checked again after the last tick, so the
    // caller learns whether it came true in time.
    for (int i = 0; i < kMostPasses && !condition(); ++i) Tick();
    return condition();
}

void GameScene::Click(int x, int y) {
    // A move to the point comes before the press, so the press and the release land where the
    // pointer already is.
    Press(x, y);
    Dispatch(MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y));
}

void GameScene::Press(int x, int y) {
    Dispatch(MakeMouseEvent(ALLEGRO_EVENT_MOUSE_AXES, x, y));
    Dispatch(MakeMouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y));
}

void GameScene::Key(int keycode) {
    Dispatch(MakeKeyEvent(ALLEGRO_EVENT_KEY_DOWN, keycode));
    // The key stays down over two ticks before its release, and one more tick follows the release.
    Ticks(2);
    Dispatch(MakeKeyEvent(ALLEGRO_EVENT_KEY_UP, keycode));
    Tick();
}

bool GameScene::Script(const char* source) { return luaL_dostring(g_.luaManager->GetState(), source) == 0; }

ALLEGRO_BITMAP* GameScene::Frame() {
    if (g_.displayManager == nullptr) return nullptr;
    g_.displayManager->RequestCapture();
    g_.displayManager->CaptureScreen();
    const BitmapWrapper* picture = g_.displayManager->GetCaptureImage();
    return picture != nullptr ? picture->GetBitmap() : nullptr;
}

void GameScene::Dispatch(const ALLEGRO_EVENT& event) {
    // Draws are skipped while events wait; nothing but these is meant to
    // arrive.
    if (g_.eventQueue) al_flush_event_queue(g_.eventQueue.get());
    g_.currentEvent = event;
    DispatchEvent(g_, loop_);
}

namespace {

// Runs in the child: exits 0 when the part was played and its log written.
[[noreturn]] void PlayHere(const std::filesystem::path& folder, const std::filesystem::path& logPath,
                           const std::function<void(std::ofstream& log)>& part) {
    std::filesystem::current_path(folder);
    EngineGlobals& g = *EngineGlobals::Instance();
    const char* arguments[] = {"vantrel", "-skiptitle", "-nomusic", "-nonetwork"};
    ParseCommandLine(4, arguments, g);
    // Exit code 2 marks a failed start or no display, and 3 marks a log that could not be written.
    // _exit skips atexit handlers and stdio flushing in the child.
    if (InitializeEngine() != 0 || !g.display) _exit(2);
    std::ofstream log(logPath);
    part(log);
    log.close();
    _exit(log ? 0 : 3);
}

}  // namespace

std::string PlayInChildProcess(const std::filesystem::path& folder, const std::filesystem::path& logPath,
                               const std::function<void(std::ofstream& log)>& part) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Output is flushed before the fork, so anything buffered in the parent is not written
        // twice, once by each process.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) PlayHere(folder, logPath, part);
        if (child < 0) return "fork failed";
        int status = 0;
        // A wait that fails, or a child killed by a signal, counts as an abnormal end.
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "the game ended abnormally";
        // A loaded machine's X server can refuse a start-up now and then
        // (code 2); that says nothing of the game, so it starts once more.
        if (WEXITSTATUS(status) == 2 && attempt == 0) continue;
        if (WEXITSTATUS(status) != 0) return "the game exited with " + std::to_string(WEXITSTATUS(status));
        std::ifstream log(logPath);
        return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    }
    // This is reached only when both attempts exited with code 2.
    return "the game did not start";
}

}  // namespace testsupport
