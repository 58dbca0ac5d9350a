/*
 * Implements the shared harness: output capture through gtest's internals, a per-test reset of the
 * engine record, synthetic Allegro events, temporary folders, copies of the game folder, and path
 * occupants for tests of file writing. The process helpers share one fork-and-exec path, Spawn,
 * which sends the child's output into files in a TempDir; RunProcess and BackgroundProcess read
 * those files afterwards. PrivateXServer starts Xvfb and points DISPLAY at it, for this process
 * and for every child started afterwards, until the object is destroyed. ScreenCapture, HangGuard,
 * WaitFor and PeakMemoryMeter observe or measure from outside the code under test.
 */
#include "support/TestSupport.h"

#include "resources/DrawingState.h"
#include "world/ScriptVariableOwners.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace testsupport {

// gtest's internal capture allows one capturer per stream, so two of these objects must not be
// alive at the same time.
OutputCapture::OutputCapture() {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
}

OutputCapture::~OutputCapture() { Finish(); }

void OutputCapture::Finish() {
    // The second and later calls do nothing, so Stderr and then Stdout both read the same captured
    // text, and the destructor reads nothing again.
    if (finished_) return;
    finished_ = true;
    // Flushing first moves text still held in the C stdio buffers into the redirected descriptors;
    // without it, that text would reach the real terminal after the capture ended.
    std::fflush(stdout);
    std::fflush(stderr);
    out_ = ::testing::internal::GetCapturedStdout();
    err_ = ::testing::internal::GetCapturedStderr();
}

std::string OutputCapture::Stderr() {
    Finish();
    return err_;
}

std::string OutputCapture::Stdout() {
    Finish();
    return out_;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A last line without a newline is kept: empty text gives no lines, "a\n" gives one, and
    // "a\nb" gives two.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool EnsureAllegro() {
    // The function-local static makes the install run only once per process, across all tests;
    // passing atexit lets Allegro register its shutdown for process exit.
    static const bool installed = al_install_system(ALLEGRO_VERSION_INT, atexit);
    return installed;
}

bool HasXDisplay() {
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    return display != nullptr && *display != '\0';
}

TestDisplay::TestDisplay(int width, int height) {
    if (HasXDisplay()) {
        // Flags of 0 ask for video bitmaps on the new display.
        al_set_new_bitmap_flags(0);
        display_ = al_create_display(width, height);
    }
    // With no X display, or when al_create_display failed, tests still draw, into memory bitmaps.
    if (display_ == nullptr) al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}

TestDisplay::~TestDisplay() {
    if (display_ != nullptr) {
        ForgetDrawTarget();
        al_destroy_display(display_);
    }
    // This is set even when no display was made, so the next test starts with memory bitmaps
    // whatever this one set.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}

// The world's script-variable stores are wired in as the game does at
// start-up, so script tests reach NPC_ and Env_ variables.
void EngineTest::SetUp() {
    // The reset comes before the owners are installed, so they go into an empty record; TearDown
    // resets again so no test's state reaches the next one.
    EngineGlobals::Instance()->Reset();
    InstallScriptVariableOwners(*EngineGlobals::Instance());
}

void EngineTest::TearDown() { EngineGlobals::Instance()->Reset(); }

ALLEGRO_EVENT MakeEvent(unsigned type) {
    // Value-initialised, so every field a caller does not set is zero.
    ALLEGRO_EVENT event{};
    event.type = type;
    return event;
}

ALLEGRO_EVENT MakeTimerEvent() {
    ALLEGRO_EVENT event = MakeEvent(ALLEGRO_EVENT_TIMER);
    event.timer.count = 1;
    return event;
}

ALLEGRO_EVENT MakeMouseEvent(unsigned type, int x, int y, unsigned button) {
    ALLEGRO_EVENT event = MakeEvent(type);
    event.mouse.x = x;
    event.mouse.y = y;
    event.mouse.button = button;
    return event;
}

ALLEGRO_EVENT MakeKeyEvent(unsigned type, int keycode) {
    ALLEGRO_EVENT event = MakeEvent(type);
    event.keyboard.keycode = keycode;
    return event;
}

namespace {

// Only the file name is tested, at any depth, and any name containing ".part" counts, e.g.
// "map.part3" as well as "x.part".
bool IsWorkingFile(const std::filesystem::path& relative) {
    const std::string name = relative.filename().string();
    return name == "ActiveChunks.pcf" || name.find(".part") != std::string::npos;
}

}  // namespace

void CopyGameFolder(const std::filesystem::path& destination) {
    namespace fs = std::filesystem;
    const fs::path source = VANTREL_GAME_DIR;
    fs::create_directories(destination);
    std::error_code ec;
    // The error_code forms are used so that a folder that cannot be read ends the walk quietly
    // instead of throwing; what was already copied stays.
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), source);
        if (IsWorkingFile(relative)) continue;
        std::error_code entryError;  // a file removed while the walk passes it is left out
        if (it->is_directory(entryError)) {
            fs::create_directories(destination / relative, entryError);
            // The archives' inflated copies are made again by the game.
            if (relative.filename() == "Decompress") it.disable_recursion_pending();
        } else {
            fs::copy_file(it->path(), destination / relative, fs::copy_options::overwrite_existing, entryError);
        }
    }
}

TempDir::TempDir() {
    std::random_device rd;
    // The random number and the process id together keep apart the folders of tests running in
    // parallel and of test processes running at once.
    path_ = std::filesystem::temp_directory_path() / ("vantrel-test-" + std::to_string(rd()) + "-" +
                                                      std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path file = path_ / relative;
    // relative may name subfolders: "a/b.lua" creates "a" first, and an existing file is
    // overwritten.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

const char* NameOf(PathOccupant occupant) {
    switch (occupant) {
        case PathOccupant::Link: return "a symbolic link";
        case PathOccupant::DanglingLink: return "a symbolic link to nothing";
        case PathOccupant::HardLink: return "a second name of another file";
        case PathOccupant::Pipe: return "a named pipe";
        case PathOccupant::Folder: return "a folder";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

void PlaceAt(PathOccupant occupant, const std::filesystem::path& path, const std::filesystem::path& other) {
    namespace fs = std::filesystem;
    // Both paths are cleared first, so that the occupant left by a previous round of a loop over
    // kPathOccupants does not make create_symlink or mkfifo fail.
    fs::remove_all(path);
    fs::remove(other);
    auto writeOther = [&] { std::ofstream(other, std::ios::binary) << kOtherFileBytes; };
    switch (occupant) {
        case PathOccupant::Link:
            writeOther();
            fs::create_symlink(other, path);
            break;
        // other is left absent, so the link leads nowhere.
        case PathOccupant::DanglingLink: fs::create_symlink(other, path); break;
        case PathOccupant::HardLink:
            writeOther();
            fs::create_hard_link(other, path);
            break;
        // A failed ASSERT here returns only from PlaceAt; the caller keeps running unless it
        // checks HasFatalFailure.
        case PathOccupant::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; break;
        case PathOccupant::Folder:
            fs::create_directory(path);
            std::ofstream(path / "inside", std::ios::binary) << kOtherFileBytes;
            break;
    }
}

namespace {
// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

namespace {
pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
            const std::filesystem::path& outFile, const std::filesystem::path& errFile) {
    const pid_t pid = ::fork();
    // The parent gets the child's id, or -1 when fork failed, and returns at once; everything
    // below runs only in the child.
    if (pid != 0) return pid;
    // Exit status 127, as a shell gives for a command it could not run, marks a child that never
    // reached exec.
    if (::chdir(workDir.c_str()) != 0) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // In the sanitizer build the started program still stops on any memory
    // error, but does not run the leak check at exit: once the graphics and
    // audio threads have run, the sanitizer runtime reports two blocks of its
    // own (56 bytes each, no stack beyond the runtime) that cannot be told
    // apart by suppressions. The engine's own leaks are checked in-process by
    // the unit tests.
    std::string asan = "detect_leaks=0";
    // Appending keeps the options the test run already set; the later detect_leaks setting in the
    // list overrides an earlier one.
    if (const char* current = std::getenv("ASAN_OPTIONS")) asan = std::string(current) + ":" + asan;
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    std::vector<char*> args;
    // execv needs argv[0] to be the program's path, since it does not search PATH; the const_cast
    // only fits its signature.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}
}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir) {
    pid_ = Spawn(argv, workDir, outputs_.path() / "stdout", outputs_.path() / "stderr");
    // running_ depends on fork alone: a program that failed to exec still counts as running until
    // it is reaped, and then has exit code 127.
    running_ = pid_ > 0;
}

BackgroundProcess::~BackgroundProcess() {
    if (!running_) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool BackgroundProcess::Wait(double timeoutSeconds) {
    if (!running_) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        int status = 0;
        // WNOHANG polls without blocking, once every 20 ms until the deadline.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            running_ = false;
            // A program ended by a signal gets -1, so one stopped by Stop's SIGTERM shows -1
            // unless it handles the signal and exits.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        // On a timeout running_ stays true, so the destructor later kills the program.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void BackgroundProcess::Stop(double timeoutSeconds) {
    if (!running_) return;
    ::kill(pid_, SIGTERM);
    // Wait's result is dropped; a program still running after the timeout is killed by the
    // destructor.
    Wait(timeoutSeconds);
}

std::string BackgroundProcess::Out() const { return ReadAll(outputs_.path() / "stdout"); }
std::string BackgroundProcess::Err() const { return ReadAll(outputs_.path() / "stderr"); }

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                         double timeoutSeconds, void (*during)(int pid)) {
    ProcessResult result;
    TempDir outputs;
    const auto outFile = outputs.path() / "stdout";
    const auto errFile = outputs.path() / "stderr";

    const pid_t pid = Spawn(argv, workDir, outFile, errFile);
    // When fork failed, the result keeps exitCode -1 and timedOut false, with empty output.
    if (pid < 0) return result;

    if (during != nullptr) during(pid);

    int status = 0;
    // The deadline is taken after during returns, so the time during spends is not counted against
    // the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The blocking waitpid after the kill leaves no zombie behind, and exitCode stays -1.
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = ReadAll(outFile);
    result.err = ReadAll(errFile);
    return result;
}

}  // namespace testsupport

namespace testsupport {

PrivateXServer::PrivateXServer() {
    // The old DISPLAY is remembered before it is replaced, so the destructor can put it back.
    if (const char* current = std::getenv("DISPLAY")) previous_ = current;
    int fds[2];
    // On every early return display_ stays empty, so Started() is false and DISPLAY is left as it
    // was.
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        // -displayfd gives Xvfb the pipe's write end, inherited across exec, on which it writes
        // the display number it chose.
        const std::string fd = std::to_string(fds[1]);
        // "-noreset": the server resets when its last client leaves, and a
        // game started during the reset finds no display.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
    Stop(SIGTERM);
    if (!previous_.empty()) ::setenv("DISPLAY", previous_.c_str(), 1);
}

void PrivateXServer::Stop(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Setting pid_ to -1 makes any later Stop, including the destructor's, do nothing.
    pid_ = -1;
}

void ExpectUntouched(PathOccupant occupant, const std::filesystem::path& path, const std::filesystem::path& other) {
    namespace fs = std::filesystem;
    SCOPED_TRACE(NameOf(occupant));
    switch (occupant) {
        case PathOccupant::Link:
        case PathOccupant::HardLink: {
            // Compared whole but not printed: written through, it may hold a
            // whole level.
            const std::string bytes = ReadAll(other);
            EXPECT_TRUE(bytes == kOtherFileBytes) << other << " now holds " << bytes.size() << " bytes";
            break;
        }
        // symlink_status does not follow links, so even a link made at other counts as something
        // made there.
        case PathOccupant::DanglingLink: EXPECT_FALSE(fs::exists(fs::symlink_status(other))) << other; break;
        case PathOccupant::Pipe: break;
        case PathOccupant::Folder:
            // symlink_status is used so that a folder replaced by a link to a folder is not taken
            // for the folder.
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(path))) << path;
            EXPECT_TRUE(ReadAll(path / "inside") == kOtherFileBytes) << path / "inside";
            break;
    }
}

std::vector<std::string> PartFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> parts;
    // Only the folder's own entries are listed, not those of subfolders, in the iterator's order,
    // which is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".part") != std::string::npos) parts.push_back(name);
    }
    return parts;
}

bool WaitFor(double seconds, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last check after the deadline, so a condition that became true during the final sleep
    // still counts; with zero seconds this is the only check.
    return condition();
}

// Standard error is duplicated at construction, so a later OutputCapture that redirects descriptor
// 2 does not swallow the watcher's line.
HangGuard::HangGuard(double seconds, std::string what) : errorFd_(::dup(STDERR_FILENO)) {
    watcher_ = std::thread([this, seconds, what = std::move(what)] {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate form rechecks done_ after every wakeup; only a real timeout goes on to
        // write the line and abort.
        if (ended_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; })) return;
        const std::string line = "HangGuard: " + what + " did not end within " + std::to_string(seconds) + " s\n";
        if (errorFd_ >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(errorFd_, line.data(), line.size());
        }
        // abort ends the whole test program, so the hung test fails at once instead of blocking
        // the run.
        std::abort();
    });
}

HangGuard::~HangGuard() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // done_ is set under the mutex, so the watcher cannot test the predicate between the set
        // and the notify and miss the wakeup.
        done_ = true;
    }
    ended_.notify_all();
    watcher_.join();
    // The copy is closed only after the join, once the watcher can no longer write to it.
    if (errorFd_ >= 0) ::close(errorFd_);
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

bool CloseGameWindowOf(int pid, double appearSeconds) {
    const std::string close = std::string(VANTREL_XCLOSE) + " --pid " + std::to_string(pid) + " Vantrel-Online ";
    // The first call is given appearSeconds to wait; its failure is reported as the window never
    // appearing.
    if (std::system((close + std::to_string(appearSeconds)).c_str()) != 0) return false;
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Later calls, with a wait of 0, resend the close every 500 ms, at most 30 times (15 s),
        // until one fails, which is taken as the window being gone.
        if (std::system((close + "0").c_str()) != 0) break;
    }
    return true;
}

bool ScreenCapture::Take(const std::filesystem::path& folder, const std::string& window) {
    const std::filesystem::path file = folder / "screen.ppm";
    width_ = height_ = 0;
    rgb_.clear();
    // import writes a binary PPM with 8 bits per channel; its header is then read as text.
    if (!Shell("import -window " + window + " -depth 8 ppm:" + file.string() + " 2>/dev/null")) return false;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> width_ >> height_ >> maximum;
    in.get();  // the one blank after the header
    // Only P6 with a maximum of 255 is accepted, so each sample is exactly one byte.
    if (!in || magic != "P6" || maximum != 255 || width_ <= 0 || height_ <= 0) return false;
    rgb_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    in.read(reinterpret_cast<char*>(rgb_.data()), static_cast<std::streamsize>(rgb_.size()));
    // A short file gives false: a 4x2 screen, for example, needs 24 bytes.
    return static_cast<std::size_t>(in.gcount()) == rgb_.size();
}

ScreenCapture::Rgb ScreenCapture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    // Three bytes a pixel, in rows of width_ pixels: on a 1024-wide screen, (10, 2) starts at
    // (2*1024+10)*3 = 6174.
    const std::size_t at = (row + static_cast<std::size_t>(x)) * 3;
    return {rgb_[at], rgb_[at + 1], rgb_[at + 2]};
}

int ScreenCapture::Count(int x, int y, int w, int h, Rgb colour, int tolerance) const {
    int count = 0;
    // The rectangle may run off the screen; those pixels read as black, and they count only when
    // black is within the tolerance.
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            const Rgb p = At(column, row);
            if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace testsupport

namespace testsupport {

namespace {
// A "Vm..." figure of /proc/self/status in kilobytes, or -1.
long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 is a prefix test; stol skips the blanks after the field name and
        // stops at " kB".
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}
}  // namespace

PeakMemoryMeter::PeakMemoryMeter() {
    {
        // "5" makes the current resident memory the peak again.
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        // The flush makes the write happen now, so a kernel's refusal already shows in the
        // stream's state here.
        measures_ = static_cast<bool>(clear);
    }
    start_ = StatusKilobytes("VmRSS:");
    measures_ = measures_ && start_ >= 0;
}

// The peak minus the start: a start of 50000 kB and a peak of 62000 kB give 12000.
long PeakMemoryMeter::Kilobytes() const { return measures_ ? StatusKilobytes("VmHWM:") - start_ : 0; }

}  // namespace testsupport
