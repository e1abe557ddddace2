// The window as a screen reader sees it: every page of the main window and every dialog is
// walked through Qt's accessibility tree, and every control there (and every item of a list)
// must report a role and a name; buttons, sliders and number edits offer their actions.

#include "SimWindow.h"
#include "TestDialog.h"
#include "app/Screenshots.h"
#include "profiles/DpiScale.h"
#include "ui/main/FrameIds.h"
#include "ui/pages/dpi/DpiPageIds.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLineEdit>
#include <QWindow>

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

// A dialog is read out by the title it shows (or the program's name), never by the identifier
// the program knows it by, and the window manager keeps it with its owner.
TEST_F(AccessibleWindow, DialogsAreNamedByTheirTitlesAndStayWithTheirOwner) {
    std::vector<QString> faults;
    int dialogs = 0;
    VisitViews(
        *window_, [this] { return !core_->HasPendingTask(); },
        [&](QWidget& view, const QString& name) {
            QWidget& top = *view.window();
            if (&top == window_.get()) {
                return;
            }
            ++dialogs;
            const QString title = top.windowTitle();
            const QString read = QAccessible::queryAccessibleInterface(&top)->text(QAccessible::Name);
            if (title.isEmpty() || title == top.objectName()) {
                faults.push_back(name + QStringLiteral(": titled \"") + title + QStringLiteral("\""));
            }
            if (read != title) {
                faults.push_back(name + QStringLiteral(": read as \"") + read + QStringLiteral("\""));
            }
            QWindow* handle = top.windowHandle();
            if (handle == nullptr || handle->transientParent() != window_->windowHandle()) {
                faults.push_back(name + QStringLiteral(": not transient for the main window"));
            }
        },
        false);
    EXPECT_GE(dialogs, 5);
    for (const QString& fault : faults) {
        ADD_FAILURE() << fault.toStdString();
    }
}

std::vector<int>* heardBatteryValues = nullptr;

void HearBatteryValues(QAccessibleEvent* event) {
    if (event->type() == QAccessible::ValueChanged && heardBatteryValues != nullptr &&
        qobject_cast<DUI::BatteryCtrl*>(event->object()) != nullptr) {
        heardBatteryValues->push_back(static_cast<QAccessibleValueChangeEvent*>(event)->value().toInt());
    }
}

// The controls that carry a number or a help paragraph, as a screen reader reads them: the DPI
// as the page shows it, the battery level as it changes, a field's content, a help button's
// short name with its paragraph as the description.
TEST_F(AccessibleWindow, ValuesAndHelpAreReadAsThePageShowsThem) {
    for (int waited = 0; waited < 5000 && !(core_->State().mousePresent && Idle()); waited += 10) {
        QTest::qWait(10);
    }
    ASSERT_TRUE(core_->State().mousePresent);
    QApplication::processEvents();

    auto* slider = window_->Ctrl<DUI::DPISlider>(dpi_page::kSlider);
    auto* stages = window_->Ctrl<DUI::DPIControl>(dpi_page::kStages);
    ASSERT_NE(slider, nullptr);
    QAccessibleInterface* dpi = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(dpi->valueInterface(), nullptr);
    const int sensor = core_->State().sensorId;
    // Read as DPI (the page's own value, within one step of the track), not as a position.
    EXPECT_NEAR(dpi->valueInterface()->currentValue().toInt(), stages->GetItemValue(stages->GetSelectItem()), 50);
    EXPECT_EQ(dpi->valueInterface()->minimumValue().toInt(), SliderPositionToDpi(sensor, 0));
    EXPECT_EQ(dpi->valueInterface()->maximumValue().toInt(),
              SliderPositionToDpi(sensor, slider->GetPosCount() - 1));
    EXPECT_TRUE(dpi->text(QAccessible::Value).endsWith(QStringLiteral("DPI"))) << dpi->text(QAccessible::Value).toStdString();

    std::vector<int> heard;
    heardBatteryValues = &heard;
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(HearBatteryValues);
    const bool wasActive = QAccessible::isActive();
    QAccessible::setActive(true);
    auto* battery = window_->Ctrl<DUI::BatteryCtrl>(frame::kBattery);
    battery->SetBattery(15, false);
    battery->SetBattery(15, false);
    QAccessible::installUpdateHandler(previous);
    QAccessible::setActive(wasActive);
    heardBatteryValues = nullptr;
    EXPECT_LE(heard.size(), 1u) << "a change is announced once at most";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(battery)->valueInterface()->currentValue().toInt(), 15);

    auto* respond = window_->Ctrl<DUI::NumberEdit>(dpi_page::kRespondEdit);
    ASSERT_FALSE(respond->GetText().empty());
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(respond->LineEdit());
    ASSERT_NE(field->textInterface(), nullptr) << "a field is read through its text";
    EXPECT_EQ(field->textInterface()->text(0, field->textInterface()->characterCount()).toStdString(),
              respond->GetText());

    auto* help = window_->Ctrl<DUI::CHelpButton>(dpi_page::kRateHelp);
    QAccessibleInterface* helpRead = QAccessible::queryAccessibleInterface(help);
    EXPECT_TRUE(helpRead->text(QAccessible::Name).startsWith(QString::fromStdString(LanguageText(960))))
        << helpRead->text(QAccessible::Name).toStdString();
    EXPECT_EQ(helpRead->text(QAccessible::Description).toStdString(), help->GetHelpText());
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
    EXPECT_FALSE(check->GetCheck()) << "the click comes after the call has returned";
    QApplication::processEvents();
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

// A press that opens a dialog returns at once; the dialog opens after it, so a screen reader is
// never held inside its call while the dialog runs.
TEST(AccessibleControls, APressReturnsBeforeTheDialogItOpensRuns) {
    struct Opener : TestDialog {
        int dialogsRun = 0;
        bool insideAction = false;
        DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override {
            if (insideAction) {
                ADD_FAILURE() << "the dialog ran inside the accessibility call";
            }
            ++dialogsRun;
            return TestDialog::OnMessage(id, code, value, extra);
        }
    } window;
    auto* button = window.CreateAs<DUI::MButton>("MButton", 40, QRect(0, 0, 120, 36), "Rules…");
    QApplication::processEvents();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
    window.insideAction = true;
    read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    window.insideAction = false;
    EXPECT_EQ(window.dialogsRun, 0);
    QApplication::processEvents();
    EXPECT_EQ(window.dialogsRun, 1);
}

// Where a control stands in its window.
QRect BoxIn(QWidget& window, QWidget& control) {
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

// `later` stands after `earlier` when read row by row from the top, left to right along a row
// (two boxes share a row when they overlap by half of the lower one's height), or when it
// begins a column of its own to the right (a page of sections in columns is read column by
// column; the pages' own tables check the order within).
bool ReadAfter(const QRect& earlier, const QRect& later) {
    const int overlap = std::min(earlier.bottom(), later.bottom()) - std::max(earlier.top(), later.top());
    if (overlap * 2 >= std::min(earlier.height(), later.height())) {
        return later.left() >= earlier.left();
    }
    return later.center().y() > earlier.center().y() || later.left() > earlier.right();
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
