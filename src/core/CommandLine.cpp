/*
 * Reads the engine's command line into EngineData and reports each setting on standard error.
 * Options that have defaults are reset first; OpenGL, Direct3D, GUI trace and server host are not,
 * so they keep whatever the record held. Every argument is tested against every option without
 * skipping values, and numeric values are clamped to the int range. The local path is derived from
 * argv[0] last.
 */
#include "core/CommandLine.h"

#include "core/EngineGlobals.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// atoi's reading (leading space, sign, digits, anything after ignored), but
// clamped to the int range instead of undefined on overflow.
int32_t ReadInt(const char* text) {
    // No end pointer is needed since trailing text is ignored; text without digits reads as 0, and
    // "3000000000" clamps to INT32_MAX.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}
}  // namespace

std::string LocalPathFromProgramPath(const char* programPath) {
    if (programPath == nullptr) return {};
    const size_t length = std::strlen(programPath);
    // Example: "C:\game\run.exe" gives "C:\game\", while "dir/" gives empty because the search
    // starts at the 'r' and finds no separator before it.
    if (length < 2) return {};
    // The search starts at the second-to-last character: a trailing
    // separator does not count.
    for (size_t i = length - 1; i-- > 0;) {
        if (programPath[i] == '\\' || programPath[i] == '/') {
            return std::string(programPath, i + 1);
        }
    }
    return {};
}

void ParseCommandLine(int argc, const char* const* argv, EngineData& g) {
    g.memoryBitmaps = false;
    g.screenWidth = 800;
    g.screenHeight = 600;
    g.noMusic = false;
    g.skipTitle = false;
    g.noNetwork = false;
    g.outgoingName.reset();
    std::fprintf(stderr, "Received the following command line arguments:\n");

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Null entries are skipped rather than compared.
        if (arg == nullptr) continue;
        // The value is not consumed: "-w -h 600" sets the width from "-h", which reads as 0, and
        // then sets the height to 600 on the next pass.
        const bool hasValue = i + 1 < argc && argv[i + 1] != nullptr;
        const auto is = [arg](const char* option) { return std::strcmp(arg, option) == 0; };

        // No else between the options: each argument meets every one of them.
        if (is("-f")) {
            g.memoryBitmaps = true;
            std::fprintf(stderr, "Forcing memory mode\n");
        }
        if (is("-ogl")) {
            g.openGLMode = true;
            std::fprintf(stderr, "Forcing OpenGL mode\n");
        }
        if (is("-d3d")) {
            g.direct3DMode = true;
            std::fprintf(stderr, "Forcing Direct3DInternal mode\n");
        }
        if (is("-skiptitle")) {
            g.skipTitle = true;
            std::fprintf(stderr, "Forcing auto-skip title screen\n");
        }
        if (is("-w") && hasValue) {
            g.screenWidth = ReadInt(argv[i + 1]);
            std::fprintf(stderr, "Width set to:%i\n", g.screenWidth);
        }
        if (is("-h") && hasValue) {
            g.screenHeight = ReadInt(argv[i + 1]);
            std::fprintf(stderr, "Height set to:%i\n", g.screenHeight);
        }
        if (is("-nomusic")) g.noMusic = true;
        if (is("-GUITrace")) g.guiTrace = true;
        if (is("-nonetwork")) g.noNetwork = true;
        if (is("-n") && hasValue) {
            g.outgoingName = argv[i + 1];
            std::fprintf(stderr, "Outgoing name set to %s\n", argv[i + 1]);
        }
        if (is("-server") && hasValue) {
            g.serverHost = argv[i + 1];
            std::fprintf(stderr, "Server host set to %s\n", argv[i + 1]);
        }
    }

    // With argc 0 a null path is passed and the local path comes out empty.
    g.localPath = LocalPathFromProgramPath(argc > 0 ? argv[0] : nullptr);
    std::fprintf(stderr, "Set Local Path to %s\n", g.localPath.c_str());
}
