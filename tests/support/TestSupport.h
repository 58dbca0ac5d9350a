#pragma once
// Shared test harness: output capture, a clean engine record per test,
// Allegro set up once per process, synthetic events and temporary folders.

#include "core/EngineGlobals.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Captures what the code under test writes to standard error (and standard
// output) at the file-descriptor level, so fprintf and std::cerr are both seen.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;
    // Stops capturing (once) and returns what was written to standard error.
    std::string Stderr();
    std::string Stdout();

private:
    void Finish();
    bool finished_ = false;
    std::string err_;
    std::string out_;
};

// Splits text into lines (without the newline characters).
std::vector<std::string> Lines(const std::string& text);

// Installs the Allegro system (no display needed) once per process; returns
// false when it cannot be installed.
bool EnsureAllegro();

// True when an X display is reachable (tests run under xvfb-run).
bool HasXDisplay();

// A display for tests that need video bitmaps, made only when an X display
// is reachable. While it lives new bitmaps are video bitmaps; without it, and
// after it, they are memory bitmaps (the tests' default).
class TestDisplay {
public:
    TestDisplay(int width, int height);
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;
    ALLEGRO_DISPLAY* get() const noexcept { return display_; }
    explicit operator bool() const noexcept { return display_ != nullptr; }

private:
    ALLEGRO_DISPLAY* display_ = nullptr;
};

// A fixture whose tests start from a fresh engine record and leave one.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    EngineGlobals& g() { return *EngineGlobals::Instance(); }
};

// Synthetic Allegro events for driving handlers without a real source.
ALLEGRO_EVENT MakeEvent(unsigned type);
ALLEGRO_EVENT MakeTimerEvent();
ALLEGRO_EVENT MakeMouseEvent(unsigned type, int x, int y, unsigned button = 1);
ALLEGRO_EVENT MakeKeyEvent(unsigned type, int keycode);

// Copies the built game folder to `destination`, leaving out the working
// files that tests running the engine in it at the same time may be writing
// or removing ("Decompress" copies, "ActiveChunks.pcf", unfinished parts).
void CopyGameFolder(const std::filesystem::path& destination);

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file (folders created as needed) relative to the folder.
    void Write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path path_;
};

// What may already stand at a path the engine writes a file of its own to.
enum class PathOccupant { Link, DanglingLink, HardLink, Pipe, Folder };
inline constexpr PathOccupant kPathOccupants[] = {PathOccupant::Link, PathOccupant::DanglingLink,
                                                  PathOccupant::HardLink, PathOccupant::Pipe, PathOccupant::Folder};
const char* NameOf(PathOccupant occupant);
// The bytes of the file the links lead to.
inline constexpr const char* kOtherFileBytes = "another program's file";
// Puts the occupant at `path` (removing what was there): a symbolic link to
// `other`, a symbolic link to `other` that does not exist, a second name of
// `other`, a named pipe, or a folder holding one file. `other` is made with
// kOtherFileBytes for the link and the hard link.
void PlaceAt(PathOccupant occupant, const std::filesystem::path& path, const std::filesystem::path& other);
// Checks that the occupant's `other` kept its bytes (or, for the dangling
// link, was not made) and that a folder still stands with its file.
void ExpectUntouched(PathOccupant occupant, const std::filesystem::path& path, const std::filesystem::path& other);
// The entries of a folder whose names hold ".part" (unfinished files).
std::vector<std::string> PartFilesIn(const std::filesystem::path& folder);

// The result of running a program to its end.
struct ProcessResult {
    int exitCode = -1;  // -1 when killed or not run
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs a program with arguments in a working folder; kills it after the
// timeout. While it runs, `during` (if given) is called once after start
// with the program's process id.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                         double timeoutSeconds, void (*during)(int pid) = nullptr);

// An X server of the test's own (Xvfb on a free display number), made the
// display of this test process and of every program it starts, so that
// windows of tests running in parallel cannot cover its windows or take its
// keys. Stopped, and the old display restored, when the object goes.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    bool Started() const { return !display_.empty(); }
    // Ends the server now with the signal, as a closing session or a killed
    // virtual screen does, and waits for it; its clients lose their
    // connections. Nothing once it has stopped.
    void Stop(int signal);

private:
    int pid_ = -1;
    std::string display_;
    std::string previous_;
};

// Asks `condition` every 50 ms until it holds or the time is up; returns
// its last answer.
bool WaitFor(double seconds, const std::function<bool()>& condition);

// Ends the test program, with a line naming what hung, when the scope it
// guards has not ended within the time: a test of code that must never wait
// (on a named pipe, say) fails at once instead of hanging the run. The line
// goes to the standard error the test started with, even while an
// OutputCapture holds it.
class HangGuard {
public:
    HangGuard(double seconds, std::string what);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    int errorFd_ = -1;
    std::thread watcher_;
};

// Runs a shell command; true when it exits with status 0.
bool Shell(const std::string& command);

// How far this process's resident memory rose above what it was when the
// meter was made (the kernel's peak is reset then). Measures() is false
// where the peak cannot be reset; Kilobytes() is then 0.
class PeakMemoryMeter {
public:
    PeakMemoryMeter();
    bool Measures() const noexcept { return measures_; }
    long Kilobytes() const;

private:
    bool measures_ = false;
    long start_ = 0;
};

// Closes the game window of one process the way a window manager does
// (WM_DELETE_WINDOW), resending until the window is gone: the window exists
// before the game listens to it. Other tests' windows on the same X display
// are left alone. Returns false when the window never appeared.
bool CloseGameWindowOf(int pid, double appearSeconds = 45.0);

// A program started in the background; killed (if still running) and reaped
// when the object goes. Its standard output and error go to files.
class BackgroundProcess {
public:
    BackgroundProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    int Pid() const { return pid_; }
    // Waits for the program to end; false when it did not end in time.
    bool Wait(double timeoutSeconds);
    // Asks the program to stop (SIGTERM), then waits for it.
    void Stop(double timeoutSeconds = 5.0);
    int ExitCode() const { return exitCode_; }
    std::string Out() const;
    std::string Err() const;

private:
    TempDir outputs_;
    int pid_ = -1;
    bool running_ = false;
    int exitCode_ = -1;
};

// A capture of the whole screen of the test's X display, to read what a
// running program shows.
class ScreenCapture {
public:
    struct Rgb {
        int r = 0, g = 0, b = 0;
    };
    // Captures the screen now, or one window ("root": the whole screen),
    // through a file in the folder; false when the capture failed.
    bool Take(const std::filesystem::path& folder, const std::string& window = "root");
    // Black outside the screen.
    Rgb At(int x, int y) const;
    // How many pixels of the rectangle are within `tolerance` of the colour
    // in each component.
    int Count(int x, int y, int w, int h, Rgb colour, int tolerance = 0) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> rgb_;
};

}  // namespace testsupport
