/*
 * Forwards each world request to the GUI manager found in the record at the moment of the call,
 * and answers with zero, false or nothing when there is none. The conversation calls go through
 * FindDialogueManager instead of the manager.
 */
#include "gui/GUIWorldUi.h"

#include "core/EngineGlobals.h"
#include "gui/GUIManager.h"
#include "gui/dialogue/GUIDialogueManager.h"
#include "gui/widgets/GUIBaseObject.h"

GUIManager* GUIWorldUi::Gui() const noexcept { return engine_.guiManager; }

float GUIWorldUi::MouseX() const {
    const GUIManager* gui = Gui();
    return gui != nullptr ? gui->GetMouseX() : 0.0f;
}

float GUIWorldUi::MouseY() const {
    const GUIManager* gui = Gui();
    return gui != nullptr ? gui->GetMouseY() : 0.0f;
}

bool GUIWorldUi::IsMouseDown() const {
    const GUIManager* gui = Gui();
    return gui != nullptr && gui->IsMouseDown();
}

void GUIWorldUi::SetMousePosition(float x, float y) {
    if (GUIManager* gui = Gui()) gui->SetMousePosition(x, y);
}

// True only when a dialogue manager can be found; OpenConversation does nothing in the other case.
bool GUIWorldUi::HasConversationWindow() const { return FindDialogueManager(engine_) != nullptr; }

void GUIWorldUi::OpenConversation(const std::string& dialogueScript) {
    if (GUIDialogueManager* dialogue = FindDialogueManager(engine_)) dialogue->OpenConversation(dialogueScript);
}

void GUIWorldUi::ShowWorldWindow(bool show) {
    GUIManager* gui = Gui();
    // A missing manager and a missing "EnvironmentWindow" both end the call with nothing changed.
    GUIBaseObject* window = gui != nullptr ? gui->FindObject("EnvironmentWindow") : nullptr;
    if (window == nullptr) return;
    if (show) {
        window->Show();
    } else {
        window->Hide();
    }
}

void GUIWorldUi::ShowStandardUI() {
    if (GUIManager* gui = Gui()) gui->ShowStandardUI();
}

void GUIWorldUi::HideAllWindows() {
    if (GUIManager* gui = Gui()) gui->HideAllObjects();
}
