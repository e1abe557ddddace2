#pragma once
// A popup menu: items of text and command; the chosen command is posted to the owner window as
// `message` with the command as wParam.

#include <QObject>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QMenu;

namespace DUI {

class MWindow;

class MenuWnd : public QObject {
    Q_OBJECT
public:
    MenuWnd();
    ~MenuWnd() override;

    // Owner, screen position, message to post and width.
    bool Create(MWindow* owner, int x, int y, uint32_t message, int width);
    void AddMenu(const std::string& text, int command);
    // Shows the menu (show != 0) without waiting; the choice arrives as a posted message.
    void ShowWindow(int show = 1);
    bool IsVisible() const;
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    std::string GetItemText(int index) const;
    int GetItemCommand(int index) const;
    // Chooses a command as the user would (posts the message and closes the menu).
    void Choose(int command);
    QMenu* Menu() const { return menu_; }

private:
    struct Entry {
        QString text;
        int command;
    };
    MWindow* owner_ = nullptr;
    QPoint position_;
    uint32_t message_ = 0;
    int width_ = 120;
    std::vector<Entry> items_;
    QMenu* menu_ = nullptr;
};

} // namespace DUI
