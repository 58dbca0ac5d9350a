#pragma once
// The whole game driven through its own main-loop pass: timer ticks, mouse
// and key events handed to the dispatcher one at a time, in a child process
// of its own (the engine record is one per process), started from a game
// folder as "-skiptitle" starts it.

#include "core/EngineGlobals.h"

#include <allegro5/allegro.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace testsupport {

class GameScene {
public:
    // A transition takes some twenty ticks, a battle's set-up a few more:
    // every wait is far longer.
    static constexpr int kMostPasses = 600;

    GameScene();

    // One timer tick of the main loop; true when it drew a frame of the world.
    bool Tick();
    void Ticks(int count);
    // Ticks until the condition holds; false when it never did.
    bool TickUntil(const std::function<bool()>& condition);
    // A press and release of the left button.
    void Click(int x, int y);
    void Click(const int (&at)[2]) { Click(at[0], at[1]); }
    // The left button pressed (and held).
    void Press(int x, int y);
    // A key held across two ticks, as a player presses it.
    void Key(int keycode);
    // Runs the script text; false when it failed.
    bool Script(const char* source);
    // The whole frame, every window on it, as it would be shown now; null
    // without a display.
    ALLEGRO_BITMAP* Frame();

private:
    void Dispatch(const ALLEGRO_EVENT& event);

    EngineGlobals& g_;
    LoopRecord loop_;
};

// Starts the game in the folder with "-skiptitle -nomusic -nonetwork" in a
// child process, plays the part there with a log file open at logPath, and
// returns what the part wrote, or why there is nothing.
std::string PlayInChildProcess(const std::filesystem::path& folder, const std::filesystem::path& logPath,
                               const std::function<void(std::ofstream& log)>& part);

}  // namespace testsupport
