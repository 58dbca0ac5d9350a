// A chat server to run beside the game while developing: it accepts game
// clients, relays each chat line to all of them (its sender too, whose game
// shows only what comes from the server) and prints what happens.
// Lines typed on its standard input go to every client.
//
//   vantrel_relay [port] [max clients] [seconds] [address]
//
// Port 32004 and 8 clients by default; without a number of seconds (or with
// 0) it runs until interrupted. It listens on every address of the machine,
// so that games on other machines can join, unless an address is given
// (for example 127.0.0.1: this machine only).

#include "core/Clock.h"
#include "support/RelayServer.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

bool StandardInputReady() {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

long Argument(int argc, char** argv, int index, long fallback) {
    if (index >= argc) return fallback;
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    return (end != argv[index] && *end == '\0' && value >= 0) ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const long port = Argument(argc, argv, 1, 32004);
    const long maxClients = Argument(argc, argv, 2, 8);
    const long seconds = Argument(argc, argv, 3, 0);
    const std::string address = argc > 4 ? argv[4] : "";
    if (port > 65535 || maxClients < 1) {
        std::fprintf(stderr, "usage: %s [port] [max clients] [seconds] [address]\n", argv[0]);
        return 2;
    }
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
