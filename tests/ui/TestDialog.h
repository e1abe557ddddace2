/*
 * Incoming notifications are appended in arrival order to a public list, which tests read whole or
 * filtered by control id.
 */
#pragma once
// A dialog that records every notification it receives.

#include "ui/dui/DUI.h"

#include <QApplication>
#include <QTest>

#include <vector>

struct Notification {
    int id;
    int code;
    DUI::MsgParam value;
    DUI::MsgParam extra;
    // Compares all four fields, so whole lists of notifications can be checked with one equality.
    bool operator==(const Notification&) const = default;
};

class TestDialog : public DUI::MDialog {
public:
    TestDialog() {
        Create(nullptr, "TestDialog", DUI::kWsPopupWindow, 0, QRect(0, 0, 900, 600));
        show();
        QApplication::processEvents();
    }
    std::vector<Notification> received;
    std::vector<Notification> CodesOf(int id) const {
        std::vector<Notification> out;
        for (const Notification& n : received) {
            if (n.id == id) {
                out.push_back(n);
            }
        }
        return out;
    }

protected:
    // Records before returning 1 whatever the id or code; a subclass that overrides this must call
    // it to keep the record.
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override {
        received.push_back({id, code, value, extra});
        return 1;
    }
};
