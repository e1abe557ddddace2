#pragma once
// A page's logic as the main window sees it: the notifications of its controls, the window
// messages it takes part in, and the rebinding of its texts after a language change.

#include "ui/dui/MControl.h"

#include <cstdint>

namespace ui {

class PageHandler {
public:
    virtual ~PageHandler() = default;
    // A notification of one of the page's controls; 1 when handled.
    virtual DUI::MsgParam OnPageMessage(int /*id*/, int /*code*/, DUI::MsgParam /*value*/,
                                        DUI::MsgParam /*extra*/) {
        return 0;
    }
    // A window message routed to the page (raw input, popup menu choices, requests).
    virtual DUI::MsgParam OnPageWindowMessage(uint32_t /*message*/, DUI::MsgParam /*wParam*/,
                                              DUI::MsgParam /*lParam*/) {
        return 0;
    }
    virtual void RebindTexts() {}
    // Creates the page's controls in its page container (once, while the window is built).
    virtual void InitPage() {}
    // Places the page's controls for the current client size.
    virtual void SizePage() {}
    // Reloads what the page shows from the store (device, profile or language change).
    virtual void Refresh() {}
};

} // namespace ui
