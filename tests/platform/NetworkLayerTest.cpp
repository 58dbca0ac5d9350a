#include "platform/NetworkLayer.h"

#include "core/Clock.h"
#include "net/ChatPacket.h"
#include "platform/EnetHandles.h"
#include "relay/RelayServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A bare UDP socket on a free loopback port that answers nothing and counts
// what arrives: a server that is not there, seen from the wire.
class SilentPort {
public:
    SilentPort() {
        EXPECT_TRUE(EnsureEnet());
        socket_ = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        EXPECT_EQ(enet_socket_bind(socket_, &address), 0);
        enet_socket_set_option(socket_, ENET_SOCKOPT_NONBLOCK, 1);
        ENetAddress bound{};
        enet_socket_get_address(socket_, &bound);
        port_ = bound.port;
    }
    ~SilentPort() { enet_socket_destroy(socket_); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    std::uint16_t port() const { return port_; }

    int Drain() {
        std::uint8_t buffer[2048];
        for (int i = 0; i < 1000; ++i) {
            ENetBuffer data{buffer, sizeof buffer};
            ENetAddress from{};
            if (enet_socket_receive(socket_, &from, &data, 1) <= 0) break;
            ++datagrams_;
        }
        return datagrams_;
    }

private:
    ENetSocket socket_;
    std::uint16_t port_ = 0;
    int datagrams_ = 0;
};

struct Observed {
    std::optional<NetMessage> message;
    double atMs = 0;
    double longestPollMs = 0;
};

// Polls about 60 times a second until a message comes or the time is up.
Observed PollForMessage(NetworkClient& client, double limitMs, SilentPort* port = nullptr) {
    Observed observed;
    const double start = MonotonicMilliseconds();
    while (MonotonicMilliseconds() - start < limitMs) {
        const double before = MonotonicMilliseconds();
        observed.message = client.Poll();
        observed.longestPollMs = std::max(observed.longestPollMs, MonotonicMilliseconds() - before);
        if (port != nullptr) port->Drain();
        if (observed.message) {
            observed.atMs = MonotonicMilliseconds() - start;
            return observed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return observed;
}

TEST(NetworkLayerTest, SendsOneConnectAttemptPerIntervalThenReportsFailure) {
    SilentPort silent;
    NetworkClient client;
    ASSERT_TRUE(client.Started());
    ConnectionSettings settings;
    settings.port = silent.port();
    settings.attempts = 4;
    settings.attemptIntervalMs = 100;
    ASSERT_TRUE(client.Connect(settings));
    const Observed observed = PollForMessage(client, 2000, &silent);
    ASSERT_TRUE(observed.message.has_value());
    EXPECT_EQ(observed.message->kind, NetMessage::Kind::Connection);
    EXPECT_EQ(observed.message->connectionId, netmsg::kAttemptFailed);
    EXPECT_GE(observed.atMs, 350.0);
    EXPECT_LT(observed.atMs, 900.0);
    EXPECT_EQ(silent.Drain(), 4);
    EXPECT_FALSE(client.Poll().has_value());  // reported once
}

TEST(NetworkLayerTest, TheGamesOwnAttemptsGiveUpAfterAboutSixSecondsWithoutBlocking) {
    SilentPort silent;
    NetworkClient client;
    ConnectionSettings settings;  // 12 attempts, 500 ms apart
    settings.port = silent.port();
    ASSERT_TRUE(client.Connect(settings));
    const Observed observed = PollForMessage(client, 9000, &silent);
    ASSERT_TRUE(observed.message.has_value());
    EXPECT_EQ(observed.message->connectionId, netmsg::kAttemptFailed);
    EXPECT_GE(observed.atMs, 5500.0);
    EXPECT_LT(observed.atMs, 7500.0);
    // A blocking attempt would hold a poll for seconds; a loaded machine
    // may stall any poll for tens of milliseconds.
    EXPECT_LT(observed.longestPollMs, 250.0);
    // Twelve attempts; ENet may resend an attempt's connect datagram before
    // the next attempt replaces it, so the datagrams can be a few more.
    const int datagrams = silent.Drain();
    EXPECT_GE(datagrams, 12);
    EXPECT_LE(datagrams, 24);
}

// Six attempts 100 ms apart at a relay on this machine.
ConnectionSettings QuickAttempts(const RelayServer& server) {
    ConnectionSettings settings;
    settings.port = server.Port();
    settings.attempts = 6;
    settings.attemptIntervalMs = 100;
    return settings;
}

TEST(NetworkLayerTest, AClientPollingSlowerThanTheAttemptIntervalStillConnects) {
    // A game whose start-up or ticks take longer than the attempt interval
    // polls only after the interval has passed: the server's answer waits in
    // the socket by then and must count.
    RelayServer server(0, 2);
    ASSERT_TRUE(server.Started());
    NetworkClient client;
    ASSERT_TRUE(client.Connect(QuickAttempts(server)));
    std::optional<NetMessage> message;
    for (int i = 0; i < 6 && !message; ++i) {
        server.Service(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        message = client.Poll();
    }
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->connectionId, netmsg::kAccepted);
    EXPECT_TRUE(client.IsConnected());
    for (int i = 0; i < 10; ++i) {
        client.Poll();
        server.Service(5);
    }
    EXPECT_EQ(server.ClientCount(), 1u);
}

TEST(NetworkLayerTest, ALateAnswerToAnAbandonedAttemptDoesNotEndTheAttempts) {
    // The server answers the first attempt only after the client has given
    // up on it and sent the second: that answer must not end the second.
    RelayServer server(0, 8);
    ASSERT_TRUE(server.Started());
    NetworkClient client;
    ASSERT_TRUE(client.Connect(QuickAttempts(server)));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(client.Poll().has_value());  // nothing answered yet: the second attempt goes out
    std::optional<NetMessage> message;
    for (int i = 0; i < 100 && !message; ++i) {
        server.Service(5);
        message = client.Poll();
    }
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->connectionId, netmsg::kAccepted);
    EXPECT_TRUE(client.IsConnected());
}

TEST(NetworkLayerTest, NothingIsSentBeforeConnecting) {
    NetworkClient client;
    const std::vector<std::uint8_t> bytes = EncodeChatPacket("early");
    EXPECT_FALSE(client.Send(bytes));
    EXPECT_FALSE(client.Poll().has_value());
    EXPECT_FALSE(client.IsConnected());
    client.Close();  // harmless when there is nothing to close
}

TEST(NetworkLayerTest, CloseDeliversEverythingQueuedBeforeTheDisconnect) {
    RelayServer server(0, 1);
    ASSERT_TRUE(server.Started());
    NetworkClient client;
    ConnectionSettings settings;
    settings.port = server.Port();
    ASSERT_TRUE(client.Connect(settings));
    for (int i = 0; i < 200 && !client.IsConnected(); ++i) {
        client.Poll();
        server.Service(5);
    }
    ASSERT_TRUE(client.IsConnected());

    constexpr int kLines = 50;
    for (int i = 0; i < kLines; ++i) ASSERT_TRUE(client.Send(EncodeChatPacket("line " + std::to_string(i))));

    std::atomic<bool> stop{false};
    std::thread serverThread([&] {
        for (int i = 0; i < 1000 && !stop; ++i) server.Service(2);
    });
    client.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    serverThread.join();

    ASSERT_EQ(server.Lines().size(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i) EXPECT_EQ(server.Lines()[i], "line " + std::to_string(i));
    EXPECT_EQ(server.Departures(), 1u);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Send(EncodeChatPacket("after close")));
}

// An address of this machine other than the loopback one ("" when it has
// none): what a game on another machine would connect to.
std::string OutwardAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "";
    std::string found;
    for (ifaddrs* entry = list; entry != nullptr && found.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) found = text;
    }
    ::freeifaddrs(list);
    return found;
}

bool Reaches(const std::string& listenOn, const std::string& connectTo) {
    RelayServer server(0, 1, nullptr, listenOn);
    if (!server.Started()) return false;
    NetworkClient client;
    ConnectionSettings settings;
    settings.host = connectTo;
    settings.port = server.Port();
    if (!client.Connect(settings)) return false;
    for (int i = 0; i < 200 && !client.IsConnected(); ++i) {
        client.Poll();
        server.Service(5);
    }
    return client.IsConnected();
}

// With no address the server listens on every address of the machine, so
// that a game elsewhere reaches it; told one, it listens there only.
TEST(NetworkLayerTest, TheServerListensOnTheAddressItIsGiven) {
    EXPECT_TRUE(Reaches("", "127.0.0.1"));
    EXPECT_TRUE(Reaches("127.0.0.3", "127.0.0.3"));
    EXPECT_FALSE(Reaches("127.0.0.1", "127.0.0.4"));
    const std::string outward = OutwardAddress();
    if (outward.empty()) GTEST_SKIP() << "this machine has no address but the loopback one";
    EXPECT_TRUE(Reaches("", outward)) << outward;
    EXPECT_FALSE(Reaches("127.0.0.1", outward)) << outward;
}

TEST(NetworkLayerTest, AServerToldSomethingThatIsNoAddressDoesNotStart) {
    RelayServer server(0, 1, nullptr, "not an address");
    EXPECT_FALSE(server.Started());
}

}  // namespace
