/*
 * Tests here run real NetworkManager clients against an in-process RelayServer on the server's
 * reported port. The fixture's server is built with arguments 0 and 2, and two clients are enough
 * to fill it. A single thread alternates client Update calls with server Service calls until a
 * condition holds or a deadline passes. The tests then check the exact log text on stderr and the
 * chat lines on stdout through OutputCapture, along with the server's record of lines, clients,
 * refusals and departures. The shutdown test runs the server on its own thread, because the
 * client's destructor waits for the server to answer.
 */
#include "net/NetDoor.h"
#include "net/NetworkManager.h"

#include "core/Clock.h"
#include "relay/RelayServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::OutputCapture;

// The two sentences are joined with no newline between them. Tests look for this text as a
// substring of stderr.
constexpr char kAcceptedText[] =
    "Our connection request has been accepted, connected with the server now.Client is now online";

// Short time-outs so that a lost server shows within a second or two.
ConnectionSettings FastSettings(std::uint16_t port) {
    ConnectionSettings settings;
    settings.port = port;
    settings.timeoutMinimumMs = 300;
    settings.timeoutMaximumMs = 1000;
    // Most tests leave the server unserviced while the client closes.
    settings.closeBudgetMs = 200;
    return settings;
}

class NetworkManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.Started());
    }

    std::unique_ptr<NetworkManager> MakeClient() {
        return std::make_unique<NetworkManager>(FastSettings(server.Port()));
    }

    // Ticks the clients and the server until the condition holds or the time
    // is up; true when it held.
    bool PumpUntil(const std::vector<NetworkManager*>& clients, const std::function<bool()>& done,
                   double limitMs = 3000) {
        // The deadline is taken from the monotonic clock. The loop does not sleep, and the
        // condition is checked after every round, so it returns as soon as the condition holds.
        const double deadline = MonotonicMilliseconds() + limitMs;
        while (MonotonicMilliseconds() < deadline) {
            for (NetworkManager* client : clients) client->Update();
            server.Service(1);
            if (done()) return true;
        }
        return false;
    }

    bool Connect(NetworkManager& client) {
        // Uses the default 3000 ms limit.
        return PumpUntil({&client}, [&] { return client.IsConnected(); });
    }

    RelayServer server{0, 2};
};

TEST_F(NetworkManagerTest, ConnectsAndIsAccepted) {
    OutputCapture capture;
    auto client = MakeClient();
    EXPECT_FALSE(client->IsConnected());
    ASSERT_TRUE(Connect(*client));
    EXPECT_EQ(server.ClientCount(), 1u);
    const std::string err = capture.Stderr();
    // A position of 0 means stderr begins with these two start-up lines.
    EXPECT_EQ(err.find("Obtained instance of RakNet, starting it up.\n"
                       "Startup of RakNet successful, attempting to connect to server.\n"),
              0u)
        << err;
    EXPECT_NE(err.find(kAcceptedText), std::string::npos) << err;
}

TEST_F(NetworkManagerTest, ASentLineShowsOnlyWhenTheServerSendsItBack) {
    auto alice = MakeClient();
    auto bob = MakeClient();
    ASSERT_TRUE(Connect(*alice));
    ASSERT_TRUE(Connect(*bob));

    {
        // Before the server has handled it, the sender shows nothing of its own.
        OutputCapture capture;
        alice->SendChatMessage("Alice: hello there");
        // Only the sender is ticked for about 100 ms and the server is never serviced. Any stdout
        // output here could only come from the sender showing its own line.
        for (int i = 0; i < 20; ++i) {
            alice->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(capture.Stdout(), "");
    }

    // The relay sends the line to both clients, the sender included: each
    // shows it once (time enough for either to show it a second time).
    OutputCapture capture;
    ASSERT_TRUE(PumpUntil({alice.get(), bob.get()}, [&] { return !server.Lines().empty(); }));
    // The condition never holds, so this pumps a further 500 ms to give room for a duplicate
    // display.
    PumpUntil({alice.get(), bob.get()}, [] { return false; }, 500);
    EXPECT_EQ(server.Lines(), std::vector<std::string>{"Alice: hello there"});
    constexpr char kReceived[] = "Received message from server: \nAlice: hello there\n";
    // Both clients write to the one captured stdout, so the line appears exactly twice: once for
    // each client.
    EXPECT_EQ(capture.Stdout(), std::string(kReceived) + kReceived);
}

TEST_F(NetworkManagerTest, HandlesEveryWaitingPacketInOneTickInArrivalOrder) {
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client));
    OutputCapture capture;
    server.InjectLine("first");
    server.InjectLine("second");
    server.InjectLine("third");
    // The 150 ms pause lets all three packets arrive. A single Update must then show all of them,
    // in the order they were injected.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    client->Update();
    EXPECT_EQ(capture.Stdout(),
              "Received message from server: \nfirst\n"
              "Received message from server: \nsecond\n"
              "Received message from server: \nthird\n");
}

TEST_F(NetworkManagerTest, RefusedWhenTheServerIsFull) {
    auto first = MakeClient();
    auto second = MakeClient();
    ASSERT_TRUE(Connect(*first));
    ASSERT_TRUE(Connect(*second));

    OutputCapture capture;
    auto third = MakeClient();
    const std::string full = "Connection attempt failed, server is currently full";
    // The server accepts at the transport level before it can refuse, so the
    // refusal is what settles the state.
    EXPECT_TRUE(PumpUntil({third.get()}, [&] { return server.Refusals() == 1; }));
    // This waits 300 ms more after the refusal, so that any late change of state would show in
    // IsConnected.
    PumpUntil({third.get()}, [] { return false; }, 300);
    EXPECT_FALSE(third->IsConnected());
    EXPECT_NE(capture.Stderr().find(full), std::string::npos);
    EXPECT_TRUE(first->IsConnected());
    EXPECT_EQ(server.ClientCount(), 2u);

    // The refused client's send must reach the server as no line.
    third->SendChatMessage("should go nowhere");
    PumpUntil({first.get(), second.get(), third.get()}, [] { return false; }, 200);
    EXPECT_TRUE(server.Lines().empty());
}

TEST_F(NetworkManagerTest, DisconnectedByTheServerStopsSending) {
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client));
    OutputCapture capture;
    // Index 0 is the only client that has connected.
    server.DisconnectClient(0);
    ASSERT_TRUE(PumpUntil({client.get()}, [&] { return !client->IsConnected(); }));
    EXPECT_NE(capture.Stderr().find("We have been disconneted from the server.\n"), std::string::npos);
    client->SendChatMessage("after the kick");
    PumpUntil({client.get()}, [] { return false; }, 200);
    EXPECT_TRUE(server.Lines().empty());
}

TEST_F(NetworkManagerTest, LostServerIsNoticedWithinTheTimeOut) {
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client));
    OutputCapture capture;
    server.Kill();
    const double start = MonotonicMilliseconds();
    ASSERT_TRUE(PumpUntil({client.get()}, [&] { return !client->IsConnected(); }, 5000));
    // With timeoutMaximumMs at 1000, the loss must be noticed well inside 3 s.
    EXPECT_LT(MonotonicMilliseconds() - start, 3000.0);
    EXPECT_NE(capture.Stderr().find("Connection to server has been lost.\n"), std::string::npos);
}

TEST_F(NetworkManagerTest, NoServerGivesUpAfterItsAttemptsAndPlaysOn) {
    const std::uint16_t port = server.Port();
    // Killing the server frees the port, so connection attempts to it get no answer.
    server.Kill();  // the port is now free and nobody answers on it
    ConnectionSettings settings = FastSettings(port);
    settings.attempts = 3;
    settings.attemptIntervalMs = 100;
    OutputCapture capture;
    {
        NetworkManager client(settings);
        // Forty 16 ms ticks make about 640 ms, roughly twice the 300 ms that 3 attempts 100 ms
        // apart would span.
        for (int tick = 0; tick < 40; ++tick) {  // ~0.6 s, twice the attempts' span
            client.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        client.SendChatMessage("offline");
        EXPECT_FALSE(client.IsConnected());
    }
    // The whole stderr is compared. After the start-up lines comes a single packet-id line with no
    // newline, then the destructor's two lines. The offline send adds nothing to the log.
    EXPECT_EQ(capture.Stderr(),
              "Obtained instance of RakNet, starting it up.\n"
              "Startup of RakNet successful, attempting to connect to server.\n"
              "we've received a packet from the server with ID: 17"
              "Network Manager getting deleted.\n"
              "Sending disconnect signal.\n");
}

TEST_F(NetworkManagerTest, UnresolvableHostReportsTheFailedConnectAndStaysHarmless) {
    ConnectionSettings settings = FastSettings(server.Port());
    // An empty host makes the connect call itself fail, and the manager must stay usable
    // afterwards.
    settings.host = "";
    OutputCapture capture;
    {
        NetworkManager client(settings);
        client.Update();
        client.SendChatMessage("nowhere");
        EXPECT_FALSE(client.IsConnected());
    }
    EXPECT_EQ(capture.Stderr(),
              "Obtained instance of RakNet, starting it up.\n"
              "Startup of RakNet successful, attempting to connect to server.\n"
              "Failed to connect to server. Problem occurred while attempting to run "
              "RakPeerInteface::Connect\n"
              "Network Manager getting deleted.\n"
              "Sending disconnect signal.\n");
}

TEST_F(NetworkManagerTest, NoNetworkIsInertAndSilent) {
    OutputCapture capture;
    {
        // The second argument turns networking off. Nothing is logged, and the server never sees a
        // client.
        NetworkManager client(FastSettings(server.Port()), true);
        for (int i = 0; i < 20; ++i) {
            client.Update();
            server.Service(5);
        }
        client.SendChatMessage("nobody hears this");
        EXPECT_FALSE(client.IsConnected());
    }
    // The server is serviced after the client is gone, so that any late arrival would still be
    // counted.
    server.Service(20);
    EXPECT_EQ(server.ClientCount(), 0u);
    EXPECT_TRUE(server.Lines().empty());
    EXPECT_EQ(capture.Stderr(), "");
    EXPECT_EQ(capture.Stdout(), "");
}

TEST_F(NetworkManagerTest, TheDoorConnectsAsTheEngineRecordSays) {
    // An unresolvable host from "-server" must reach the connect; the port
    // stays the game's own.
    g().serverHost = "";
    {
        OutputCapture capture;
        NetDoor::CreateNetworkManager(g());
        g().Reset();
        EXPECT_NE(capture.Stderr().find("RakPeerInteface::Connect\n"), std::string::npos);
    }
    // With noNetwork set, the door's manager logs nothing at all.
    g().noNetwork = true;
    OutputCapture capture;
    NetDoor::CreateNetworkManager(g());
    g().Reset();
    EXPECT_EQ(capture.Stderr(), "");
}

TEST_F(NetworkManagerTest, LineSentBeforeTheAcceptIsDropped) {
    auto client = MakeClient();
    // This line goes out before the accept and must be dropped, not queued for later.
    client->SendChatMessage("too early");
    ASSERT_TRUE(Connect(*client));
    client->SendChatMessage("in time");
    ASSERT_TRUE(PumpUntil({client.get()}, [&] { return !server.Lines().empty(); }));
    PumpUntil({client.get()}, [] { return false; }, 100);
    EXPECT_EQ(server.Lines(), std::vector<std::string>{"in time"});
}

TEST_F(NetworkManagerTest, ShutDownDeliversTheLastLineThenTheDisconnect) {
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client));
    client->SendChatMessage("goodbye");

    // The server must answer while the destructor waits for its
    // acknowledgement, so it runs on its own thread for that time.
    std::atomic<bool> stop{false};
    // The server thread services the server up to 1000 times, or until stop is set.
    std::thread serverThread([&] {
        for (int i = 0; i < 1000 && !stop; ++i) server.Service(2);
    });
    OutputCapture capture;
    const double start = MonotonicMilliseconds();
    // Resetting the pointer runs the destructor. The destructor sends the disconnect and waits for
    // the server.
    client.reset();
    const double took = MonotonicMilliseconds() - start;
    // Let the server see the disconnect before it stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    serverThread.join();

    EXPECT_EQ(capture.Stderr(), "Network Manager getting deleted.\nSending disconnect signal.\n");
    EXPECT_EQ(server.Lines(), std::vector<std::string>{"goodbye"});
    EXPECT_EQ(server.Departures(), 1u);
    EXPECT_EQ(server.ClientCount(), 0u);
    EXPECT_LT(took, 500.0);  // acknowledged, not waited out
}

TEST_F(NetworkManagerTest, ShutDownWithAVanishedServerWaitsOnlyItsBudget) {
    ConnectionSettings settings = FastSettings(server.Port());
    // With timeoutMaximumMs at 5000, the loss cannot be noticed first. The destructor's wait is
    // then set only by the 300 ms closeBudgetMs, which gives the 250 to 1000 ms window.
    settings.timeoutMaximumMs = 5000;  // the loss must not be noticed first
    settings.closeBudgetMs = 300;
    auto client = std::make_unique<NetworkManager>(settings);
    ASSERT_TRUE(Connect(*client));
    server.Kill();
    OutputCapture capture;
    const double start = MonotonicMilliseconds();
    client.reset();
    const double took = MonotonicMilliseconds() - start;
    EXPECT_GE(took, 250.0);
    EXPECT_LT(took, 1000.0);
}

// A server could clear the player's terminal or retitle it: the escape
// sequences reach standard output with their control characters as '?'.
TEST_F(NetworkManagerTest, ControlCharactersFromTheServerDoNotReachTheTerminal) {
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client));
    OutputCapture capture;
    // The line mixes escape sequences with a newline and a carriage return. Only the newline
    // survives as it is.
    server.InjectLine("\x1b[2J\x1b]0;pwned\x07two\nlines\r");
    PumpUntil({client.get()}, [&] { return !capture.Stdout().empty(); }, 1000);
    // ESC, BEL and CR each show as '?', and the newline stays.
    EXPECT_EQ(capture.Stdout(), "Received message from server: \n?[2J?]0;pwned?two\nlines?\n");
}

TEST_F(NetworkManagerTest, DamagedPacketsAreDroppedWithOneLineEach) {
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client));
    OutputCapture capture;
    // These are the malformed shapes from the packet tests, here with a declared length of 9 that
    // has only two bytes behind it.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {}, {130}, {130, 0}, {130, 0, 9, 'a', 'b'}, {130, 0xFF, 0xFF},
    };
    for (const auto& bytes : damaged) server.InjectRaw(bytes);
    // A lone 16 is logged as a packet id and leaves the connection as it is.
    server.InjectRaw(std::vector<std::uint8_t>{16});  // a transport id sent as data changes nothing
    server.InjectLine("still here");
    PumpUntil({client.get()}, [] { return false; }, 300);
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(capture.Stdout(), "Received message from server: \nstill here\n");
    const std::string err = capture.Stderr();
    std::size_t dropped = 0;
    for (const std::string& line : testsupport::Lines(err)) {
        // Using rfind with position 0 tests whether the line begins with the prefix. Exactly one
        // drop line is expected for each damaged packet.
        if (line.rfind("Dropped a packet from the server: ", 0) == 0) ++dropped;
    }
    EXPECT_EQ(dropped, damaged.size()) << err;
    EXPECT_NE(err.find("we've received a packet from the server with ID: 16"), std::string::npos) << err;
}

}  // namespace
