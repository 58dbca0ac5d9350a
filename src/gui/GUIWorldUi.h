#pragma once
// The GUI's side of what the world asks of it (world/WorldUi.h): the
// pointer, the dialogue window and the windows a transition shows and hides.
// Every call looks the record's GUI manager up afresh, so the object never
// outlives what it points into.

#include "world/WorldUi.h"

class GUIManager;
struct EngineGlobals;

class GUIWorldUi final : public WorldUi {
public:
    explicit GUIWorldUi(const EngineGlobals& engine) : engine_(engine) {}

    float MouseX() const override;
    float MouseY() const override;
    bool IsMouseDown() const override;
    void SetMousePosition(float x, float y) override;
    bool HasConversationWindow() const override;
    void OpenConversation(const std::string& dialogueScript) override;
    void ShowWorldWindow(bool show) override;
    void ShowStandardUI() override;
    void HideAllWindows() override;

private:
    GUIManager* Gui() const noexcept;

    const EngineGlobals& engine_;
};
