#pragma once
// The chat pane's sending side: a line submitted in an input box goes to the
// game server as one chat message.

#include "gui/widgets/GUIBaseObject.h"

#include <string_view>

class GUIChatWindow : public GUIBaseObject {
public:
    GUIChatWindow();

    // Sends the line, prefixed with the outgoing player name and ": " when
    // one was given, while the network client is connected; otherwise the
    // line is dropped. It is never shown locally: chat lines appear only as
    // the server sends them back.
    static void SendTypedLine(std::string_view text);
};
