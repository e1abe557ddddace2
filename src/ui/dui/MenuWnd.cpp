/*
 * Builds a QMenu from a stored list of entries and turns the picked one into a message to the
 * owner. Create comes first, because it empties the list and sets the owner, position and message;
 * AddMenu then fills the list, and ShowWindow builds the menu and pops it up. Choose is the common
 * end for real clicks and direct calls.
 */
#include "ui/dui/MenuWnd.h"

#include "ui/dui/MWindow.h"
#include "ui/dui/Manager.h"
#include "ui/dui/Theme.h"

#include <QMenu>

namespace DUI {

MenuWnd::MenuWnd() = default;

MenuWnd::~MenuWnd() {
    delete menu_;
}

bool MenuWnd::Create(MWindow* owner, int x, int y, uint32_t message, int width) {
    owner_ = owner;
    position_ = QPoint(x, y);
    message_ = message;
    width_ = width;
    items_.clear();
    return owner != nullptr;
}

void MenuWnd::AddMenu(const std::string& text, int command) {
    items_.push_back({QString::fromStdString(text), command});
}

void MenuWnd::ShowWindow(int show) {
    if (show == 0) {
        if (menu_ != nullptr) {
            menu_->hide();
        }
        return;
    }
    // The menu is rebuilt on each show, so entries added since the last one appear.
    delete menu_;
    menu_ = new QMenu(owner_);
    menu_->setFont(Manager::Font(14));
    menu_->setMinimumWidth(width_);
    menu_->setStyleSheet(Theme::MenuStyleSheet(7));
    for (const Entry& entry : items_) {
        QAction* action = menu_->addAction(entry.text);
        const int command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { Choose(command); });
    }
    menu_->popup(position_);
}

bool MenuWnd::IsVisible() const {
    return menu_ != nullptr && menu_->isVisible();
}

std::string MenuWnd::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].text.toStdString() : std::string();
}

int MenuWnd::GetItemCommand(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].command : -1;
}

void MenuWnd::Choose(int command) {
    if (menu_ != nullptr) {
        // Hidden rather than deleted, because this can run inside a signal from one of the menu's
        // own actions.
        menu_->hide();
    }
    if (owner_ != nullptr) {
        owner_->PostMessage(message_, command, 0);
    }
}

} // namespace DUI
