#pragma once
// What the world needs of the GUI, and no more: the pointer position that
// characters test their click areas against, the conversation window that a
// clicked character opens, and the windows a transition shows and hides.
// The world never includes the GUI; the composition root wires an object of
// this interface into the engine record (EngineGlobals::worldUi), and tests
// hand in a fake.

#include <string>

class WorldUi {
public:
    virtual ~WorldUi() = default;

    // The pointer in screen pixels, as the GUI last saw it.
    virtual float MouseX() const = 0;
    virtual float MouseY() const = 0;
    // True while the mouse button is held down (the shooter fires then).
    virtual bool IsMouseDown() const = 0;
    // A world click moves the GUI's pointer to where the click happened.
    virtual void SetMousePosition(float x, float y) = 0;

    // True when there is a conversation window to open.
    virtual bool HasConversationWindow() const = 0;
    // Opens the conversation window and runs the character's dialogue script.
    virtual void OpenConversation(const std::string& dialogueScript) = 0;

    // The window that draws the world ("EnvironmentWindow"), shown while
    // the world is the mode.
    virtual void ShowWorldWindow(bool show) = 0;
    // The windows every mode shows (the chat window and the like).
    virtual void ShowStandardUI() = 0;
    // Hides every top-level window.
    virtual void HideAllWindows() = 0;
};


