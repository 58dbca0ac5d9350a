#include "gui/chat/GUIChatWindow.h"

#include "core/Clock.h"
#include "net/NetworkManager.h"
#include "support/RelayServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class SendTypedLineTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.Started());
    }

    bool PumpUntil(NetworkManager& client, const std::function<bool()>& done) {
        const double deadline = MonotonicMilliseconds() + 3000;
        while (MonotonicMilliseconds() < deadline) {
            client.Update();
            server.Service(1);
            if (done()) return true;
        }
        return false;
    }

    // A client connected to the test server, as the engine's network client.
    NetworkManager& ConnectClient() {
        ConnectionSettings settings;
        settings.port = server.Port();
        settings.closeBudgetMs = 200;
        testsupport::OutputCapture quiet;  // the connection lines
        g().networkManager = g().Own(std::make_unique<NetworkManager>(settings));
        NetworkManager& client = *g().networkManager;
        EXPECT_TRUE(PumpUntil(client, [&] { return client.IsConnected(); }));
        return client;
    }

    RelayServer server{0, 4};
};

TEST_F(SendTypedLineTest, TheLineGoesOutWithTheNameWhenOneWasGiven) {
    NetworkManager& client = ConnectClient();
    GUIChatWindow::SendTypedLine("hello");
    g().outgoingName = "Kit";
    GUIChatWindow::SendTypedLine("again");
    ASSERT_TRUE(PumpUntil(client, [&] { return server.Lines().size() >= 2; }));
    EXPECT_EQ(server.Lines()[0], "hello");
    EXPECT_EQ(server.Lines()[1], "Kit: again");
}

TEST_F(SendTypedLineTest, NothingIsSentWithoutAConnection) {
    GUIChatWindow::SendTypedLine("into the void");  // no network client at all
    ConnectionSettings settings;
    settings.port = server.Port();
    settings.closeBudgetMs = 200;
    testsupport::OutputCapture quiet;
    g().networkManager = g().Own(std::make_unique<NetworkManager>(settings));
    GUIChatWindow::SendTypedLine("too early");  // not connected yet
    NetworkManager& client = *g().networkManager;
    ASSERT_TRUE(PumpUntil(client, [&] { return client.IsConnected(); }));
    for (int i = 0; i < 50; ++i) {
        client.Update();
        server.Service(1);
    }
    EXPECT_TRUE(server.Lines().empty());
}

}  // namespace
