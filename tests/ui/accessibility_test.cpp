// The window as a screen reader sees it: every page of the main window and every dialog is
// walked through Qt's accessibility tree, and every control there (and every item of a list)
// must report a role and a name; buttons, sliders and number edits offer their actions.

#include "SimWindow.h"
#include "TestDialog.h"
#include "app/Screenshots.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// One line per fault: the view, the path of roles and names down to the node, and the fault.
class TreeAudit {
public:
    explicit TreeAudit(QString view) : view_(std::move(view)) {}

    void Walk(QAccessibleInterface* node, const QString& path, int depth = 0) {
        if (node == nullptr || !node->isValid() || depth > 40) {
            return;
        }
        const QAccessible::State state = node->state();
        if (state.invisible) {
            return; // hidden controls are not read out
        }
        const QString name = node->text(QAccessible::Name).trimmed();
        QString what = RoleName(node->role());
        if (const auto* control = qobject_cast<const DUI::MControl*>(node->object())) {
            what += QStringLiteral(" %1#%2").arg(QString::fromLatin1(
                control->metaObject()->className())).arg(control->GetID());
        }
        const QString here =
            path + QStringLiteral(" / ") + what + QStringLiteral(" \"") + name + QLatin1Char('"');
        if (qobject_cast<const DUI::MTabLayout*>(node->object()) != nullptr && name.isEmpty()) {
            faults_.push_back(view_ + QStringLiteral(": ") + here + QStringLiteral(": page without a name"));
        }
        if (name.isEmpty() && Decorative(node)) {
            faults_.push_back(view_ + QStringLiteral(": ") + here +
                              QStringLiteral(": decorative node in the tree"));
        }
        if (IsControl(node)) {
            ++controls_;
            roles_.insert(node->role());
            if (node->role() == QAccessible::NoRole || node->role() == QAccessible::Client) {
                faults_.push_back(view_ + QStringLiteral(": ") + here + QStringLiteral(": no role"));
            }
            if (name.isEmpty()) {
                faults_.push_back(view_ + QStringLiteral(": ") + here + QStringLiteral(": no name"));
            }
        }
        for (int i = 0; i < node->childCount(); ++i) {
            Walk(node->child(i), here, depth + 1);
        }
    }

    const std::vector<QString>& Faults() const { return faults_; }
    int Controls() const { return controls_; }
    const std::set<int>& Roles() const { return roles_; }

private:
    // A picture, colour area or empty text that takes no input: separators, backdrops, dots.
    // They belong out of the tree, where a screen reader would read them as "graphic".
    static bool Decorative(QAccessibleInterface* node) {
        const QAccessible::Role role = node->role();
        const auto* actions = node->actionInterface();
        return (role == QAccessible::Graphic || role == QAccessible::StaticText) &&
               !node->state().focusable && node->childCount() == 0 &&
               (actions == nullptr || actions->actionNames().isEmpty());
    }
    // Our controls, the text fields inside them and the items of their lists.
    static bool IsControl(QAccessibleInterface* node) {
        QObject* object = node->object();
        if (object == nullptr) {
            return true; // an item of a list
        }
        if (qobject_cast<DUI::MControl*>(object) != nullptr) {
            return qobject_cast<DUI::MTabLayout*>(object) == nullptr; // pages only group
        }
        return qobject_cast<QLineEdit*>(object) != nullptr &&
               qobject_cast<DUI::MControl*>(object->parent()) != nullptr;
    }
    static QString RoleName(QAccessible::Role role) {
        return QString::number(static_cast<int>(role), 16);
    }

    QString view_;
    std::vector<QString> faults_;
    int controls_ = 0;
    std::set<int> roles_;
};

// The program's window over the simulated mouse, as mousecfg builds it.
class AccessibleWindow : public SimWindow {};

TEST_F(AccessibleWindow, EveryControlOfEveryPageAndDialogHasARoleAndAName) {
    std::vector<QString> faults;
    std::set<int> roles;
    std::vector<QString> views;
    VisitViews(
        *window_, [this] { return !core_->HasPendingTask(); },
        [&](QWidget& view, const QString& name) {
            TreeAudit audit(name);
            audit.Walk(QAccessible::queryAccessibleInterface(&view), name);
            faults.insert(faults.end(), audit.Faults().begin(), audit.Faults().end());
            roles.insert(audit.Roles().begin(), audit.Roles().end());
            views.push_back(name + QStringLiteral(" (") + QString::number(audit.Controls()) +
                            QStringLiteral(" controls)"));
        },
        false);
    EXPECT_GE(views.size(), 10u) << "every page and dialog was visited";
    for (const QString& fault : faults) {
        ADD_FAILURE() << fault.toStdString();
    }
    // The tree says what each control is, not "filler".
    for (QAccessible::Role role : {QAccessible::Button, QAccessible::CheckBox,
                                   QAccessible::RadioButton, QAccessible::Slider,
                                   QAccessible::ComboBox, QAccessible::List,
                                   QAccessible::PageTabList, QAccessible::StaticText}) {
        EXPECT_EQ(roles.count(role), 1u) << "no control of role 0x" << std::hex << role;
    }
}

// What Qt keeps for an object it believes alive but that points at no object any more, as an
// interface left from a destroyed object at the same address does.
class Leftover : public QAccessibleObject {
public:
    explicit Leftover(QObject* at) : QAccessibleObject(at), at_(at) {}
    void Orphan() { at_ = nullptr; }
    QObject* object() const override { return at_; }
    bool isValid() const override { return at_ != nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override { return {}; }

private:
    QObject* at_;
};

// A new window at the address of a destroyed one of its class is read through an interface of
// its own, not through the one Qt kept for the old one (it read as an empty window).
TEST(AccessibleLeftovers, AWindowIsReadThroughItsOwnInterface) {
#ifndef MOUSECFG_HAVE_QT_GUI_PRIVATE
    GTEST_SKIP() << "built without Qt's private Gui headers: leftovers are not dropped";
#endif
    DUI::MDialog dialog;
    auto* leftover = new Leftover(&dialog);
    QAccessible::registerAccessibleInterface(leftover);
    leftover->Orphan();
    ASSERT_EQ(QAccessible::queryAccessibleInterface(&dialog), leftover) << "the leftover is kept";

    dialog.Create(nullptr, "Leftover", DUI::kWsPopupWindow, 0, QRect(0, 0, 300, 200));
    dialog.show();
    QApplication::processEvents();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&dialog);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->object(), &dialog);
    EXPECT_EQ(read->role(), QAccessible::Window);
    dialog.DestroyWindow();
}

// The actions a screen reader offers do what the mouse and keys do, and the states follow.
TEST(AccessibleControls, ActionsActAndStatesFollow) {
    TestDialog dialog;
    auto* check = dialog.CreateAs<DUI::CCheckButton>("CCheckButton", 134, QRect(0, 0, 150, 24),
                                                      "Wake on movement");
    auto* slider = dialog.CreateAs<DUI::LightSlider>("LightSlider", 120, QRect(0, 40, 300, 30));
    slider->SetRange(4);
    auto* number = dialog.CreateAs<DUI::NumberEdit>("NumberEdit", 116, QRect(0, 80, 120, 30));
    number->SetRange(1, 10);
    number->SetValue(3);
    auto* caption = dialog.CreateAs<DUI::MText>("MText", 115, QRect(0, 120, 100, 30), "Repeat");
    auto* count = dialog.CreateAs<DUI::NumberEdit>("NumberEdit", 117, QRect(110, 120, 120, 30));
    (void)caption;
    QApplication::processEvents();

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(check);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Wake on movement"));
    EXPECT_FALSE(box->state().checked);
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(check->GetCheck());
    EXPECT_TRUE(box->state().checked);
    EXPECT_EQ(dialog.CodesOf(134).size(), 1u) << "the dialog heard the click";

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->role(), QAccessible::Slider);
    const int before = slider->GetPos();
    bar->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(slider->GetPos(), before + 1);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), before + 1);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 4);

    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(number);
    EXPECT_EQ(spin->role(), QAccessible::SpinBox);
    spin->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(number->GetValue(), 2);
    EXPECT_EQ(spin->text(QAccessible::Value), QStringLiteral("2"));

    // A field without a text of its own is named by the caption beside it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(count)->text(QAccessible::Name),
              QStringLiteral("Repeat"));

    // A disabled control offers no actions and says it is disabled.
    check->SetEnabled(false);
    EXPECT_TRUE(box->state().disabled);
    EXPECT_FALSE(box->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
}

// Where a control stands in its window.
QRect BoxIn(QWidget& window, QWidget& control) {
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

// `later` stands after `earlier` when read row by row from the top, left to right along a row
// (two boxes share a row when they overlap by half of the lower one's height).
bool ReadAfter(const QRect& earlier, const QRect& later) {
    const int overlap = std::min(earlier.bottom(), later.bottom()) - std::max(earlier.top(), later.top());
    if (overlap * 2 >= std::min(earlier.height(), later.height())) {
        return later.left() >= earlier.left();
    }
    return later.center().y() > earlier.center().y();
}

// Tab from nothing focused visits every stop of the view once, in reading order, each one
// showing that it has focus; Shift+Tab walks the same stops back.
TEST_F(AccessibleWindow, TabFollowsTheReadingOrderAndFocusIsAlwaysVisible) {
    std::vector<QString> faults;
    int views = 0;
    VisitViews(
        *window_, [this] { return !core_->HasPendingTask(); },
        [&](QWidget& view, const QString& name) {
            ++views;
            QWidget& top = *view.window();
            top.activateWindow();
            if (!QTest::qWaitForWindowActive(&top, 2000)) {
                faults.push_back(name + QStringLiteral(": the window does not become active"));
                return;
            }
            if (QWidget* focused = top.focusWidget()) {
                focused->clearFocus();
            }
            auto fault = [&](const QString& what) { faults.push_back(name + QStringLiteral(": ") + what); };
            auto describe = [&](QWidget* widget) {
                const auto* control = qobject_cast<DUI::MControl*>(widget);
                if (control == nullptr && widget->parentWidget() != nullptr) {
                    control = qobject_cast<DUI::MControl*>(widget->parentWidget());
                }
                return QString::fromLatin1(widget->metaObject()->className()) +
                       (control != nullptr ? QStringLiteral("#%1").arg(control->GetID()) : QString());
            };
            std::vector<QWidget*> visited;
            for (int step = 0; step < 300; ++step) {
                QWidget* before = top.focusWidget();
                const QImage quiet = top.grab().toImage();
                QTest::keyClick(before != nullptr ? before : &top, Qt::Key_Tab);
                QWidget* now = top.focusWidget();
                if (now != nullptr && now == before && visited.size() == 1) {
                    break; // the only stop
                }
                if (now == nullptr && visited.empty()) {
                    break; // nothing to stop at (a progress dialog)
                }
                if (now == nullptr || now == before) {
                    fault(QStringLiteral("Tab moves the focus nowhere"));
                    break;
                }
                if (!visited.empty() && now == visited.front()) {
                    break; // round the window once
                }
                if (std::find(visited.begin(), visited.end(), now) != visited.end()) {
                    fault(describe(now) + QStringLiteral(" reached twice in one round"));
                    break;
                }
                const QRect box = BoxIn(top, *now);
                const QImage shown = top.grab().toImage();
                if (quiet.copy(box) == shown.copy(box)) {
                    fault(describe(now) + QStringLiteral(" does not show its focus"));
                }
                if (!visited.empty() && !ReadAfter(BoxIn(top, *visited.back()), box)) {
                    fault(describe(now) + QStringLiteral(" comes after ") + describe(visited.back()) +
                          QStringLiteral(" but stands before it"));
                }
                visited.push_back(now);
            }
            // Shift+Tab retraces the round backwards.
            for (size_t back = visited.size(); back-- > 0;) {
                QWidget* from = top.focusWidget();
                QTest::keyClick(from, Qt::Key_Tab, Qt::ShiftModifier);
                if (top.focusWidget() != visited[back]) {
                    fault(QStringLiteral("Shift+Tab from ") + describe(from) +
                          QStringLiteral(" does not go back to ") + describe(visited[back]));
                    break;
                }
            }
        },
        false);
    EXPECT_GE(views, 10);
    for (const QString& fault : faults) {
        ADD_FAILURE() << fault.toStdString();
    }
}

} // namespace
