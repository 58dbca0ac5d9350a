/*
 * Creates the GUI manager and the chat manager on the engine record at start-up, then passes tick,
 * key, mouse, title-screen and network chat calls on to them. Three small adapters are handed to
 * the keyboard, display and network managers. Each adapter holds only the engine record and reads
 * g.guiManager at every call, so it follows whichever manager is current at that moment. Every
 * entry point checks its manager for null first, which makes calls before creation or after
 * teardown do nothing, or return 0 or false.
 */
#include "gui/GUIDoor.h"

#include "core/KeyboardManager.h"
#include "gui/GUIManager.h"
#include "gui/GUIWorldUi.h"
#include "gui/GameWindows.h"
#include "gui/chat/ChatManager.h"
#include "gui/chat/GUIChatWindow.h"
#include "gui/widgets/GUITextLine.h"
#include "net/NetworkManager.h"
#include "resources/DisplayManager.h"

#include <memory>

namespace {

// The GUI draws all top-level windows, last to first; the world itself is
// one of them.
class WindowsDrawer final : public SceneDrawer {
public:
    explicit WindowsDrawer(EngineGlobals& g) : g_(g) {}
    // Without a GUI manager nothing is drawn, but the target is still made the current render
    // target.
    void DrawScene(const BitmapWrapper& target) override {
        if (GUIManager* gui = g_.guiManager) {
            gui->Draw(&target);
        } else {
            target.SetAsTarget();
        }
    }

private:
    EngineGlobals& g_;
};

// The GUI manager keeps the last named key pressed.
class LastKeyKeeper final : public LastKeyListener {
public:
    explicit LastKeyKeeper(EngineGlobals& g) : g_(g) {}
    void NoteLastKey(int32_t key) override {
        if (GUIManager* gui = g_.guiManager) gui->SetLastKey(key);
    }

private:
    EngineGlobals& g_;
};

class ChatWindowLines final : public ChatLineSink {
public:
    explicit ChatWindowLines(EngineGlobals& g) : g_(g) {}
    // Network lines go through AddReceivedChatLine, so they pass the same name and type checks as
    // any other received line.
    void TakeChatLine(const std::string& text) override { GUIDoor::AddReceivedChatLine(g_, text); }

private:
    EngineGlobals& g_;
};

}  // namespace

namespace GUIDoor {

void CreateGUIManager(EngineGlobals& g) {
    // The manager is stored before the adapters are made. The keyboard and display are wired only
    // if they already exist, so creating either of them after this step leaves it without a
    // listener or drawer.
    g.guiManager = g.Own(std::make_unique<GUIManager>(g));
    if (g.keyboardManager != nullptr) g.keyboardManager->SetLastKeyListener(g.Own(std::make_unique<LastKeyKeeper>(g)));
    if (g.displayManager != nullptr) g.displayManager->SetSceneDrawer(g.Own(std::make_unique<WindowsDrawer>(g)));
    g.worldUi = g.Own(std::make_unique<GUIWorldUi>(g));
}

void CreateChatManager(EngineGlobals& g) {
    g.chatManager = g.Own(std::make_unique<ChatManager>(g));
    // As above, a network manager created later gets no chat line sink.
    if (g.networkManager != nullptr) g.networkManager->SetChatLineSink(g.Own(std::make_unique<ChatWindowLines>(g)));
}

void CreateDialogueWindow(EngineGlobals& g) {
    if (g.guiManager != nullptr) g.guiManager->CreateDialogueManager();
}

void CreateGameWindows(EngineGlobals& g) { BuildGameWindows(g); }

void HandleMenuKeys(EngineGlobals& g, LoopRecord&) {
    if (g.guiManager != nullptr) g.guiManager->HandleMenuKeys();
}

void Tick(EngineGlobals& g, LoopRecord&) {
    if (g.guiManager != nullptr) g.guiManager->HandleInput(GUIEvent::Tick);
}

void UpdateChatManager(EngineGlobals& g, LoopRecord&) {
    if (g.chatManager != nullptr) g.chatManager->Update();
}

void KeyToFocusedInput(EngineGlobals& g, int guiCode, int keycode) {
    if (g.guiManager == nullptr) return;
    // The key of this very event, even when the keyboard's update found
    // another key fresh as well.
    if (guiCode == GUIEvent::KeyDown && g.keyboardManager != nullptr &&
        g.keyboardManager->FindKeyByCode(keycode) != nullptr) {
        // Only a key the keyboard manager knows by this code becomes the last key; a key release
        // never changes it.
        g.guiManager->SetLastKey(keycode);
    }
    // Key events carry no position, so the box gets 0,0 as coordinates.
    if (GUIInputTextBox* box = g.guiManager->GetFocusedInput()) box->HandleInput(guiCode, 0, 0);
}

void MouseMoved(EngineGlobals& g, float x, float y) {
    if (g.guiManager != nullptr) g.guiManager->SetMousePosition(x, y);
}

// With no GUI manager this returns false, so the caller treats the click as not taken by any
// window.
bool MouseButton(EngineGlobals& g, int guiCode) { return g.guiManager != nullptr && g.guiManager->HandleInput(guiCode); }

float MouseX(const EngineGlobals& g) { return g.guiManager != nullptr ? g.guiManager->GetMouseX() : 0.0f; }
float MouseY(const EngineGlobals& g) { return g.guiManager != nullptr ? g.guiManager->GetMouseY() : 0.0f; }

void EnterTitleScreen(EngineGlobals& g) { BuildTitleScreen(g); }

void LeaveTitleScreen(EngineGlobals& g) {
    // The title screen is torn down even when there is no GUI manager. ShowStandardUI then shows
    // only the standard windows, hiding everything else except the environment window.
    DestroyTitleScreen(g);
    if (g.guiManager == nullptr) return;
    g.guiManager->HideAllObjects();
    g.guiManager->ShowStandardUI();
}

void AddReceivedChatLine(EngineGlobals& g, const std::string& text) {
    GUIManager* gui = g.guiManager;
    if (gui == nullptr) return;
    // Only the chat window takes the line, not another object of its name.
    GUIBaseObject* window = gui->FindObject("DefaultChatWindow");
    if (window == nullptr || window->GetType() != GUIType::ChatWindow) return;
    // The type check on the line above is what lets this downcast to the chat window hold.
    static_cast<GUIChatWindow*>(window)->AddLine(text.c_str(), 8);
}

}  // namespace GUIDoor
