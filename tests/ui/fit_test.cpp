// Every text of every page and dialog fits its control in each shipped language: nothing but a
// user-made name may be shortened with "…", and no control reaches outside the view it is on.

#include "SimWindow.h"
#include "TestDialog.h"
#include "app/Screenshots.h"
#include "macros/MacroEvent.h"
#include "ui/dui/ButtonWidening.h"
#include "ui/dui/DisplayFit.h"
#include "ui/dui/LayoutScale.h"
#include "ui/dui/TextFit.h"
#include "ui/main/FrameIds.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

QString Describe(const DUI::MControlFont& control) {
    return QStringLiteral("%1#%2").arg(QString::fromLatin1(control.metaObject()->className()))
        .arg(control.GetID());
}

// One line per text that does not fit, and per control that leaves its view.
std::vector<QString> FitFaults(QWidget& view, const QString& name) {
    std::vector<QString> faults;
    for (DUI::MControlFont* control : view.findChildren<DUI::MControlFont*>()) {
        if (!control->isVisibleTo(&view)) {
            continue;
        }
        for (const DUI::TextRoom& text : control->Texts()) {
            if (text.userText || DUI::FitText(text).fits) {
                continue;
            }
            faults.push_back(QStringLiteral("%1: %2 \"%3\" needs %4 px on one line, has %5 x %6")
                                 .arg(name, Describe(*control), text.text)
                                 .arg(DUI::NaturalWidth(text), 0, 'f', 0)
                                 .arg(text.room.width())
                                 .arg(text.room.height()));
        }
        const QRect onView(control->mapTo(&view, QPoint(0, 0)), control->size());
        if (!view.rect().contains(onView)) {
            faults.push_back(QStringLiteral("%1: %2 at (%3,%4 %5x%6) leaves the view")
                                 .arg(name, Describe(*control))
                                 .arg(onView.x())
                                 .arg(onView.y())
                                 .arg(onView.width())
                                 .arg(onView.height()));
        }
    }
    return faults;
}

// Events of every kind with the longest names they get, so that the macro page's event list
// has rows to check.
void AddMacroOfEveryEventKind(ConfigStore& store) {
    const int macro = store.AddMacro("Fit");
    ASSERT_GT(macro, 0) << "the mouse's store is open";
    const std::pair<int, std::string> events[] = {
        {macroevent::KeyPress, PressText("Print Screen")},
        {macroevent::Delay, DelayText(65535)},
        {macroevent::KeyRelease, ReleaseText("Print Screen")},
        {macroevent::MousePress, PressText("LB")},
        {macroevent::MouseRelease, ReleaseText("LB")},
    };
    int index = 0;
    for (const auto& [type, text] : events) {
        MacroEventRecord record;
        record.macro_id = macro;
        record.type = type;
        record.record_index = index++;
        record.value = type == macroevent::Delay ? 65535 : 1;
        record.delay_time = type == macroevent::Delay ? 0 : 100;
        record.desc = text;
        ASSERT_GT(store.AddMacroEvent(record), 0);
    }
}

// One of the test platform's screens (ui_test_main.cpp).
QScreen* ScreenNamed(const char* name) {
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->name() == QLatin1String(name)) {
            return candidate;
        }
    }
    return nullptr;
}

std::vector<int> EveryLanguage() {
    std::vector<int> languages;
    for (const ViewLanguage& language : ViewLanguages()) {
        languages.push_back(language.id);
    }
    return languages;
}

} // namespace

class TextFit : public SimWindow {
protected:
    // Until the worker has opened the mouse and its store.
    void Settle() {
        for (int quiet = 0, turns = 0; quiet < 5 && turns < 250; ++turns) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(5);
            quiet = Idle() ? quiet + 1 : 0;
        }
    }
};

TEST_F(TextFit, EveryTextFitsItsControlInEveryLanguage) {
    Settle();
    AddMacroOfEveryEventKind(store_);
    window_->RefreshPage(ui::RouteTarget::kMacro);
    std::vector<QString> faults;
    int views = 0;
    std::set<std::string> checkedClasses; // controls whose texts were checked
    VisitViewsIn(
        *window_, [this] { return Idle(); },
        [&](QWidget& view, const QString& name) {
            ++views;
            for (const DUI::MControlFont* control : view.findChildren<DUI::MControlFont*>()) {
                if (control->isVisibleTo(&view) && !control->Texts().empty()) {
                    checkedClasses.insert(control->metaObject()->className());
                }
            }
            const std::vector<QString> found = FitFaults(view, name);
            faults.insert(faults.end(), found.begin(), found.end());
        },
        EveryLanguage());
    EXPECT_GE(views, 15 * 10) << "every page and dialog in every language was visited";
    for (const char* drawsItsOwnRows : {"DUI::CRecordList", "DUI::CDeviceList", "DUI::DPIControl",
                                        "DUI::DPISlider", "DUI::ReporteCtrl"}) {
        EXPECT_TRUE(checkedClasses.count(drawsItsOwnRows)) << drawsItsOwnRows << " was checked";
    }
    for (const QString& fault : faults) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Too wide for one line: a label breaks onto two lines where the room is tall enough, then
// takes one smaller font step; a button widens into the free room beside it but not over its
// neighbour; only a user-made name is shortened.
TEST(TextFitRules, WrapThenSmallerFontThenShortenOnlyUserNames) {
    const QFont font = DUI::Manager::Font(14);
    const QString text = QStringLiteral("Restore the factory settings");
    const double width = DUI::NaturalWidth({text, {}, font});
    DUI::TextRoom oneLine{text, QRectF(0, 0, width + 1, 20), font, Qt::AlignLeft};
    EXPECT_TRUE(DUI::FitText(oneLine).fits);
    EXPECT_EQ(DUI::FitText(oneLine).font.pixelSize(), 14);

    DUI::TextRoom twoLines{text, QRectF(0, 0, width * 0.7, 44), font, Qt::AlignLeft};
    const DUI::FittedText wrapped = DUI::FitText(twoLines);
    EXPECT_TRUE(wrapped.fits);
    EXPECT_TRUE(wrapped.flags & Qt::TextWordWrap);
    EXPECT_EQ(wrapped.font.pixelSize(), 14) << "wrapping comes before a smaller font";

    DUI::TextRoom slightlyShort{text, QRectF(0, 0, width * 0.96, 20), font, Qt::AlignLeft};
    const DUI::FittedText smaller = DUI::FitText(slightlyShort);
    EXPECT_TRUE(smaller.fits);
    EXPECT_EQ(smaller.font.pixelSize(), 13) << "one step smaller";

    DUI::TextRoom farTooShort{text, QRectF(0, 0, width * 0.5, 20), font, Qt::AlignLeft};
    EXPECT_FALSE(DUI::FitText(farTooShort).fits) << "never more than one step smaller";
    DUI::TextRoom oneWordTooLong{QStringLiteral("Werkseinstellungswiederherstellung"),
                                 QRectF(0, 0, 60, 200), font, Qt::AlignLeft};
    EXPECT_FALSE(DUI::FitText(oneWordTooLong).fits) << "a word is not broken inside";
}

// A push button whose text would need a smaller font takes the free room beside it, shared
// between its sides, up to a gap short of its neighbours; the page still sees the rectangle it
// gave. A short text keeps its width, and so does a button given a wider rectangle again.
TEST(TextFitRules, AButtonWidensIntoFreeRoomButNotOverItsNeighbours) {
    TestDialog dialog;
    const std::string text = "Restore the factory settings";
    auto* free = dialog.CreateAs<DUI::MButton>("MButton", 1, QRect(300, 100, 100, 36), text);
    auto* hemmed = dialog.CreateAs<DUI::MButton>("MButton", 2, QRect(300, 200, 100, 36), text);
    auto* before = dialog.CreateAs<DUI::MButton>("MButton", 3, QRect(170, 200, 100, 36), "OK");
    auto* after = dialog.CreateAs<DUI::MButton>("MButton", 4, QRect(430, 200, 100, 36), "OK");
    QApplication::processEvents();

    const DUI::FittedText fitted = DUI::FitText(free->Texts().front());
    EXPECT_TRUE(fitted.fits);
    EXPECT_EQ(fitted.font.pixelSize(), DUI::Manager::Font(14).pixelSize()) << "its own font";
    EXPECT_GT(free->width(), 100);
    EXPECT_NEAR(free->geometry().center().x(), QRect(300, 100, 100, 36).center().x(), 1);
    EXPECT_EQ(free->GetRect(), QRect(300, 100, 100, 36));

    EXPECT_EQ(hemmed->geometry().left(), before->geometry().right() + 1 + DUI::kWideningGap);
    EXPECT_EQ(hemmed->geometry().right(), after->geometry().left() - 1 - DUI::kWideningGap);
    EXPECT_EQ(before->geometry(), QRect(170, 200, 100, 36)) << "a short text keeps its width";

    free->SetRect(300, 100, 400, 36);
    QApplication::processEvents();
    EXPECT_EQ(free->geometry(), QRect(300, 100, 400, 36)) << "room enough: nothing added";
}

// The test program's platform has a 1920 x 1080 screen at 150 % (1280 x 720 toolkit pixels;
// ui_test_main.cpp). There the window keeps its size in toolkit pixels and fits the screen
// whole, corner controls and bottom bar included; maximise and restore keep working. On the
// 1366 x 768 screen at 100 % the display scale stays: Qt cannot draw widgets below one device
// pixel per toolkit pixel (the layout scale fits the window there, tested below).
TEST_F(TextFit, TheWindowFitsAScaledScreenAtASmallerScale) {
    if (!DUI::DisplayScaleSupported()) {
        GTEST_SKIP() << "built without Qt's private Gui headers: no display scale";
    }
    QScreen* screen = ScreenNamed("scaled");
    QScreen* laptop = ScreenNamed("laptop");
    if (screen == nullptr || laptop == nullptr) {
        GTEST_SKIP() << "the platform lacks the test screens";
    }
    const QSize design(ui::DeviceMainDlg::kWidth, ui::DeviceMainDlg::kHeight);
    DUI::DisplayFit fit(design);
    EXPECT_EQ(fit.ScaleOf(laptop), 1.0);

    window_->move(screen->availableGeometry().topLeft());
    QTest::qWait(20); // the move, the screen change, and the size taken again there
    ASSERT_EQ(window_->screen(), screen);
    const QRect area = screen->availableGeometry();
    EXPECT_GE(fit.ScaleOf(screen), DUI::kSmallestDisplayScale);
    EXPECT_LT(fit.ScaleOf(screen), 1.0);
    EXPECT_GE(window_->devicePixelRatioF(), 1.0);
    EXPECT_EQ(window_->size(), design);
    EXPECT_EQ(window_->windowHandle()->geometry().size(), design);
    EXPECT_TRUE(area.contains(window_->frameGeometry()))
        << "window " << window_->frameGeometry().x() << "," << window_->frameGeometry().y()
        << " on an area of " << area.width() << " x " << area.height();
    for (int id : {frame::kBottomBar, frame::kClose}) {
        DUI::MControl* control = window_->GetControl(id);
        const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_TRUE(area.contains(global)) << "control " << id << " is off the screen";
    }

    window_->ShowWindow(DUI::kSwMaximize);
    QTest::qWait(10);
    EXPECT_TRUE(window_->isMaximized());
    EXPECT_TRUE(area.contains(window_->frameGeometry()));
    window_->ShowWindow(DUI::kSwRestore);
    QTest::qWait(10);
    EXPECT_FALSE(window_->isMaximized());
    EXPECT_EQ(window_->size(), design);
    EXPECT_TRUE(area.contains(window_->frameGeometry()));
}

// On the 1366 x 768 and 1280 x 720 screens at 100 % the toolkit's layout scale takes the whole
// fit: the window fits the screen, and every text of every page and dialog still fits its
// control in every language, no control leaving its view.
TEST_F(TextFit, OnScreensAtFullScaleTheLayoutScaleFitsTheWindowAndItsTexts) {
    Settle();
    AddMacroOfEveryEventKind(store_);
    window_->RefreshPage(ui::RouteTarget::kMacro);
    const QSize design(ui::DeviceMainDlg::kWidth, ui::DeviceMainDlg::kHeight);
    DUI::DisplayFit fit(design);
    for (const char* name : {"laptop", "small"}) {
        SCOPED_TRACE(name);
        QScreen* screen = ScreenNamed(name);
        if (screen == nullptr) {
            GTEST_SKIP() << "the platform lacks the test screens";
        }
        window_->move(screen->availableGeometry().topLeft());
        QTest::qWait(20); // the move, the screen change, and the scale taken there
        ASSERT_EQ(window_->screen(), screen);
        EXPECT_EQ(fit.ScaleOf(screen), 1.0);
        EXPECT_LT(DUI::LayoutScale(), 1.0);
        EXPECT_EQ(DUI::LayoutScale(), fit.LayoutScaleOf(screen));
        const QRect area = screen->availableGeometry();
        EXPECT_TRUE(area.contains(window_->frameGeometry()))
            << "window " << window_->width() << " x " << window_->height() << " on an area of "
            << area.width() << " x " << area.height();
        for (int id : {frame::kBottomBar, frame::kClose}) {
            DUI::MControl* control = window_->GetControl(id);
            const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
            EXPECT_TRUE(area.contains(global)) << "control " << id << " is off the screen";
        }

        std::vector<QString> faults;
        VisitViewsIn(
            *window_, [this] { return Idle(); },
            [&](QWidget& view, const QString& viewName) {
                const std::vector<QString> found = FitFaults(view, viewName);
                faults.insert(faults.end(), found.begin(), found.end());
            },
            EveryLanguage());
        for (const QString& fault : faults) {
            ADD_FAILURE() << fault.toStdString();
        }
    }
}

// A fit is shared: the display scale takes what the screen's device pixels allow, the layout
// scale the rest, each in hundredths rounded down and the layout never below its smallest.
TEST(DisplayFitScale, TheLayoutScaleTakesWhatTheDisplayScaleCannot) {
    const QSizeF design(1300, 788);
    struct Case {
        QSizeF area;
        double ratio;
        bool displayScale; // Qt lets the program set the screen's scale
        double display;
        double layout;
    };
    const Case cases[] = {
        {{1920, 1080}, 1.0, true, 1.0, 1.0},  {{1366, 740}, 1.0, true, 1.0, 0.93},
        {{1280, 720}, 1.5, true, 0.91, 1.0},  {{1093, 614}, 1.25, true, 0.8, 0.96},
        {{1280, 720}, 1.5, false, 1.0, 0.91}, {{1024, 576}, 1.0, true, 1.0, 0.85},
    };
    for (const Case& c : cases) {
        const DUI::FitParts parts = DUI::SplitFit(design, c.area, c.ratio, c.displayScale);
        EXPECT_DOUBLE_EQ(parts.display, c.display) << c.area.width() << " x " << c.area.height();
        EXPECT_DOUBLE_EQ(parts.layout, c.layout) << c.area.width() << " x " << c.area.height();
    }
}

// A window that fits keeps the scale of 1; one that does not takes the largest hundredth that
// fits, never less than the smallest legible scale nor one device pixel per toolkit pixel.
TEST(DisplayFitScale, LargestHundredthThatFitsWithinTheLegibleRange) {
    const QSizeF design(1300, 788);
    struct Case {
        QSizeF area;
        double ratio; // device pixels per toolkit pixel
        double scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 1.0, 1.0}, {{1300, 788}, 1.0, 1.0},  {{1280, 720}, 1.5, 0.91},
        {{1024, 576}, 2.0, 0.75},  {{1366, 740}, 1.0, 1.0},
        {{1093, 614}, 1.25, 0.8},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DUI::FitScale(design, c.area, 1.0 / c.ratio), c.scale)
            << c.area.width() << " x " << c.area.height() << " at " << c.ratio;
    }
}
