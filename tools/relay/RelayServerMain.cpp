// A chat server to run beside the game while developing: it accepts game
// clients, relays each chat line to all of them (its sender too, whose game
// shows only what comes from the server) and prints what happens.
// Lines typed on its standard input go to every client.
//
//   vantrel_relay [port] [max clients] [seconds] [address]
//   vantrel_relay -h | --help
//
// Port 32004 and 8 clients by default; without a number of seconds (or with
// 0) it runs until interrupted. It listens on every address of the machine,
// so that games on other machines can join, unless an address is given
// (for example 127.0.0.1: this machine only).

#include "core/Clock.h"
#include "relay/RelayServer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

bool StandardInputReady() {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

struct Settings {
    long port = 32004;
    long maxClients = 8;
    long seconds = 0;
    std::string address;
};

void PrintUsage(std::FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s [port] [max clients] [seconds] [address]\n"
                 "  port         the port to listen on, 0 to 65535 (32004)\n"
                 "  max clients  how many games may join at once, at least 1 (8)\n"
                 "  seconds      how long to run; 0 runs until interrupted (0)\n"
                 "  address      the address to listen on (every address of the machine)\n"
                 "Lines typed on standard input go to every client.\n",
                 program);
}

// A whole number from `lowest` to `highest`, all of the text; none otherwise.
std::optional<long> WholeNumber(const char* text, long lowest, long highest) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < lowest || value > highest) return std::nullopt;
    return value;
}

// The settings the arguments give; none when one of them cannot be read.
std::optional<Settings> ReadArguments(int argc, char** argv) {
    if (argc > 5) return std::nullopt;
    Settings settings;
    long* const numbers[] = {&settings.port, &settings.maxClients, &settings.seconds};
    const long lowest[] = {0, 1, 0};
    const long highest[] = {65535, 1 << 16, 1L << 30};
    for (int i = 1; i < argc && i <= 3; ++i) {
        const std::optional<long> value = WholeNumber(argv[i], lowest[i - 1], highest[i - 1]);
        if (!value) return std::nullopt;
        *numbers[i - 1] = *value;
    }
    if (argc > 4) settings.address = argv[4];
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout, argv[0]);
            return 0;
        }
    }
    const std::optional<Settings> read = ReadArguments(argc, argv);
    if (!read) {
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    const long port = read->port;
    const long maxClients = read->maxClients;
    const long seconds = read->seconds;
    const std::string& address = read->address;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    RelayServer server(
        static_cast<std::uint16_t>(port), static_cast<std::size_t>(maxClients),
        [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); }, address);
    if (!server.Started()) {
        std::fprintf(stderr, "Could not open the server on port %ld\n", port);
        return 1;
    }
    std::printf("Relay server on %s:%u, at most %ld clients\n", address.empty() ? "every address" : address.c_str(),
                server.Port(), maxClients);
    std::fflush(stdout);

    bool inputOpen = true;
    const double deadline = MonotonicMilliseconds() + static_cast<double>(seconds) * 1000.0;
    while (stopRequested == 0 && (seconds == 0 || MonotonicMilliseconds() < deadline)) {
        server.Service(50);
        if (inputOpen && StandardInputReady()) {
            std::string line;
            if (std::getline(std::cin, line)) {
                server.InjectLine(line);
            } else {
                inputOpen = false;
            }
        }
    }
    return 0;
}
