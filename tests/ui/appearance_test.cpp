// Light and dark: the desktop's preference read from the settings portal (on a private bus with a
// stand-in portal) and followed when it changes, the user's choice over it, and the two palettes'
// legibility.

#include "TestDialog.h"
#include "app/DesktopAppearance.h"
#include "ui/dui/Manager.h"
#include "ui/dui/Scheme.h"
#include "ui/dui/Theme.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests how the desktop's light or dark preference is read and followed, and whether the resulting
// colours stay legible. The portal tests run against a message bus of their own: the fixture
// starts the daemon, FakePortal answers on one connection and DesktopAppearance listens on
// another. The scheme tests feed the desktop's value and the user's choice into DUI::Manager and
// look at the scheme and colours that come out. That state is shared by the whole process, so
// their fixture resets it after each test.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// The class info of FakePortal repeats this text, because the macro takes a literal. The two have
// to stay equal, or calls to this interface would not reach the object.
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// A settings portal that knows one value. An older portal has no "ReadOne" and wraps the answer
// of "Read" in a second variant.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Replies carry the variant with the type stored here, so the tests keep an unsigned 32-bit
    // number in it: 1u for dark, 2u for light.
    QVariant value = QVariant::fromValue(1u);
    bool older = false;

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key) {
        if (older) {
            // After an error reply Qt sends no second answer for the call, so the empty value
            // returned next never reaches the caller.
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne here"));
            return {};
        }
        return Answer(group, key);
    }
    QDBusVariant Read(const QString& group, const QString& key) {
        // Answer already returns a variant, and this puts another around it: a value of 2 travels
        // as a variant holding a variant holding 2.
        return QDBusVariant(QVariant::fromValue(Answer(group, key)));
    }

private:
    QDBusVariant Answer(const QString& group, const QString& key) {
        // Shared by both slots. The error can be sent from this helper because it still runs
        // inside the D-Bus call that the slot is handling.
        if (group != kAppearance || key != kColorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such setting"));
            return {};
        }
        return QDBusVariant(value);
    }
};

// A private message bus for one test, with a client connection and a portal connection.
class PortalBus : public ::testing::Test {
protected:
    // Skipping here leaves out the test body, but TearDown still runs, which is why it asks
    // whether the daemon is running before killing it.
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/install-deps.sh installs it)";
        }
        // --nofork keeps the daemon as the direct child of bus_, so killing that process really
        // ends the bus. The address is printed to standard output, from which it is read below.
        bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus_.waitForStarted(5000));
        // Waits for a complete line, since reading earlier could return part of the address. The
        // daemon picks a new address for every start, so it cannot be fixed beforehand.
        ASSERT_TRUE(QTest::qWaitFor([this] { return bus_.canReadLine(); }, 5000));
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty());
    }
    void TearDown() override {
        // Qt keeps connections by name for the whole process. Without this, the next test would
        // get the old connection back under the same name, still tied to a daemon that is gone.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        if (bus_.state() != QProcess::NotRunning) {
            bus_.kill();
            // Waits until the daemon has ended, so that the process object is not destroyed while
            // its program still runs.
            bus_.waitForFinished(5000);
        }
    }
    // The first call opens the connection and later calls with the same name return that one, so
    // both helpers can be called again at no cost.
    QDBusConnection Client() { return QDBusConnection::connectToBus(address_, QStringLiteral("client")); }
    QDBusConnection Portal() { return QDBusConnection::connectToBus(address_, QStringLiteral("portal")); }
    void Offer(FakePortal& portal) {
        QDBusConnection connection = Portal();
        // The object is registered before the service name is claimed, so whoever sees the name
        // can already call the object. The test keeps ownership of the portal.
        ASSERT_TRUE(connection.registerObject(kPortalPath, &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(connection.registerService(kPortalService));
    }
    void Announce(const QString& group, const QString& key, const QVariant& value) {
        QDBusMessage signal =
            QDBusMessage::createSignal(kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"));
        // The extra wrapping makes the third argument a D-Bus variant; the bare number would be
        // sent as a plain unsigned integer and give the signal another signature.
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        // Sent over the connection that Offer used, so the signal comes from the owner of the
        // portal's service name.
        ASSERT_TRUE(Portal().send(signal));
    }

    QProcess bus_;
    QString address_;
};

TEST_F(PortalBus, ReadsThePreferenceAtStartAndFollowsItsChanges) {
    FakePortal portal;
    portal.value = QVariant::fromValue(2u); // light
    Offer(portal);
    DesktopAppearance appearance(Client());
    // Connected before Start, so the value read at the start is recorded as well as the later
    // change.
    std::vector<uint32_t> seen;
    QObject::connect(&appearance, &DesktopAppearance::ColorSchemeChanged,
                     [&](uint32_t value) { seen.push_back(value); });
    ASSERT_TRUE(appearance.Start(5000));
    EXPECT_EQ(appearance.ColorScheme(), std::optional<uint32_t>(2));

    // Another setting, then a value that is no number: both are ignored.
    Announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"),
             QVariant::fromValue(1u));
    Announce(kAppearance, kColorScheme, QStringLiteral("dark"));
    Announce(kAppearance, kColorScheme, QVariant::fromValue(1u));
    // The read at the start gives the first entry, 2, so the wait is for a second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 2; }, 5000));
    EXPECT_EQ(seen, (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(appearance.ColorScheme(), std::optional<uint32_t>(1));
}

TEST_F(PortalBus, AnOlderPortalIsReadThroughRead) {
    FakePortal portal;
    portal.older = true;
    portal.value = QVariant::fromValue(2u);
    Offer(portal);
    DesktopAppearance appearance(Client());
    ASSERT_TRUE(appearance.Start(5000));
    // The first answer (an error) ends the wait; the second comes a little later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.ColorScheme().has_value(); }, 5000));
    EXPECT_EQ(appearance.ColorScheme(), std::optional<uint32_t>(2));
}

TEST_F(PortalBus, WithoutAPortalThereIsNoPreference) {
    DesktopAppearance appearance(Client());
    // Start succeeds on a working bus even if nobody offers the portal; the preference is then
    // simply absent. It fails for a connection that was never made, as checked below.
    ASSERT_TRUE(appearance.Start(5000));
    EXPECT_FALSE(appearance.ColorScheme().has_value());

    DesktopAppearance unconnected(QDBusConnection(QStringLiteral("never connected")));
    EXPECT_FALSE(unconnected.Start(100));
}

TEST(PortalValue, TheNumberInsideAnyWrappingOrNone) {
    // The two shapes a portal's answer can take: one variant from ReadOne, two from the older
    // Read.
    const QVariant once = QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u)));
    const QVariant twice = QVariant::fromValue(QDBusVariant(once));
    struct Case {
        QVariant value;
        std::optional<uint32_t> number;
    } cases[] = {
        {QVariant::fromValue(2u), 2},
        {QVariant::fromValue(0), 0},
        {once, 1},
        {twice, 1},
        {QVariant::fromValue(-1), std::nullopt},
        {QVariant::fromValue(qlonglong(1) << 40), std::nullopt},
        {QStringLiteral("1"), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Numbers have to fit an unsigned 32-bit value: 0 passes, while -1 and 2 to the power of
        // 40 (1099511627776, above 4294967295) give nothing. The text "1" gives nothing either,
        // although it could be converted.
        EXPECT_EQ(PortalNumber(c.value), c.number) << c.value.typeName();
    }
}

// Global state of the toolkit: back to the dark scheme after each test.
class SchemeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Both inputs are reset, because a remembered desktop value would decide the scheme again
        // as soon as the choice goes back to 0.
        DUI::Manager::SetDesktopColorScheme(std::nullopt);
        DUI::Manager::SetColorSchemeChoice(0);
    }
};

TEST_F(SchemeTest, TheChoiceWinsOverTheDesktopAndFollowingTheDesktopTracksIt) {
    using DUI::Theme::CurrentScheme;
    using DUI::Theme::Scheme;
    // Choice 0 follows the desktop, 1 forces dark and 2 forces light; the desktop's own values are
    // 1 for dark and 2 for light.
    DUI::Manager::SetColorSchemeChoice(0);
    EXPECT_EQ(CurrentScheme(), Scheme::kDark); // nothing known: the program's own dark look
    DUI::Manager::SetDesktopColorScheme(2u);
    EXPECT_EQ(CurrentScheme(), Scheme::kLight);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), DUI::Theme::LightPalette().window);
    DUI::Manager::SetColorSchemeChoice(1);
    EXPECT_EQ(CurrentScheme(), Scheme::kDark);
    // The desktop turns dark while the choice is in force. Choice 2 still gives light, and going
    // back to 0 then shows that the desktop's latest value was remembered.
    DUI::Manager::SetDesktopColorScheme(1u);
    DUI::Manager::SetColorSchemeChoice(2);
    EXPECT_EQ(CurrentScheme(), Scheme::kLight);
    DUI::Manager::SetColorSchemeChoice(0);
    EXPECT_EQ(CurrentScheme(), Scheme::kDark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), DUI::Theme::DarkPalette().window);
}

// Every text role reads on every surface it is drawn on, in both schemes (WCAG AA: 4.5:1; the
// disabled text is exempt).
TEST(Schemes, TextsReadOnEverySurface) {
    using DUI::Theme::Palette;
    using Role = QColor Palette::*;
    // Pointers to members let one list of surfaces serve both palettes. A new surface that carries
    // text has to be added here to be checked.
    const Role surfaces[] = {&Palette::window, &Palette::panel,  &Palette::content,
                             &Palette::caption, &Palette::card,  &Palette::raised,
                             &Palette::field,  &Palette::menu,   &Palette::listRow};
    for (const Palette* palette : {&DUI::Theme::DarkPalette(), &DUI::Theme::LightPalette()}) {
        for (Role surface : surfaces) {
            EXPECT_GE(DUI::Theme::Contrast(palette->text, palette->*surface), 4.5)
                << (palette->*surface).name().toStdString();
            EXPECT_GE(DUI::Theme::Contrast(palette->textDim, palette->*surface), 4.5)
                << (palette->*surface).name().toStdString();
        }
    }
}

// The mark of keyboard focus stands out from what was drawn there before (3:1 at least) on the
// controls whose mark was a faint halo, and on the others, in both schemes.
TEST_F(SchemeTest, TheFocusMarkStandsOutOnEveryControlInBothSchemes) {
    for (const int choice : {kSchemePreferDark, kSchemePreferLight}) {
        // Set before the dialog is built, so its controls are created under the scheme being
        // tested.
        DUI::Manager::SetColorSchemeChoice(choice);
        TestDialog dialog;
        std::vector<DUI::MControl*> controls = {
            dialog.CreateAs<DUI::DPISlider>("DPISlider", 117, QRect(10, 10, 400, 72)),
            dialog.CreateAs<DUI::CRadioButton>("CRadioButton", 129, QRect(10, 100, 150, 28), "Low"),
            dialog.CreateAs<DUI::CCheckButton>("CCheckButton", 134, QRect(10, 140, 150, 28), "Wake"),
            dialog.CreateAs<DUI::MButton>("MButton", 57, QRect(10, 180, 150, 40), "Reset"),
            dialog.CreateAs<DUI::MComboBox>("MComboBox", 145, QRect(10, 240, 150, 36)),
        };
        // The cast relies on the slider being the first entry of the list above.
        static_cast<DUI::DPISlider*>(controls[0])->SetProgress(200);
        dialog.activateWindow();
        // A widget gets keyboard focus only in the active window, so without this wait the two
        // pictures could be the same.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 2000));
        // Marks the window as being used by keyboard, the state in which Qt styles show focus
        // marks that they may hide from mouse users.
        dialog.setAttribute(Qt::WA_KeyboardFocusChange);
        for (DUI::MControl* control : controls) {
            const QImage quiet = control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QImage marked = control->grab().toImage();
            double strongest = 0;
            for (int y = 0; y < quiet.height(); ++y) {
                for (int x = 0; x < quiet.width(); ++x) {
                    // Compares the pixels at the same place before and after focus. An unchanged
                    // pixel gives 1:1, so the largest value comes from the mark, and one pixel of
                    // 3:1 is enough to pass.
                    strongest = std::max(strongest, DUI::Theme::Contrast(quiet.pixelColor(x, y),
                                                                         marked.pixelColor(x, y)));
                }
            }
            EXPECT_GE(strongest, 3.0) << control->metaObject()->className() << " in scheme " << choice;
            control->clearFocus();
        }
    }
}

// Pages choose their text and line colours against the dark scheme; the light scheme shows
// each of them readable, keeping the hue of coloured ones, and transparency stays.
TEST_F(SchemeTest, PageColoursChosenForDarkReadInTheLightScheme) {
    const QColor chosen[] = {QColor(Qt::white),          QColor(0xE6, 0xE8, 0xEB),
                             QColor(0x96, 0x9C, 0xA6),   QColor(0x00, 0xC8, 0x00),
                             QColor(0xFF, 0xE0, 0x66),   QColor(0x2F, 0x8C, 0xFF),
                             QColor(0xFF, 0x00, 0xFF)};
    // Runs before the scheme is switched, so it covers the dark scheme, where Ink has to hand the
    // colour back unchanged.
    for (const QColor& colour : chosen) {
        EXPECT_EQ(DUI::Theme::Ink(colour), colour) << "the dark scheme shows it as chosen";
    }
    DUI::Manager::SetColorSchemeChoice(2);
    const QColor raised = DUI::Theme::LightPalette().raised;
    for (const QColor& colour : chosen) {
        const QColor shown = DUI::Theme::Ink(colour);
        // Measured against the raised surface of the light palette, with the 4.5:1 that the
        // palettes' own texts have to reach.
        EXPECT_GE(DUI::Theme::Contrast(shown, raised), 4.5) << colour.name().toStdString();
        // Greys have no dependable hue. On Qt's scale of 0 to 255 the white and the two greys in
        // the list have saturations of 0, 28 and 21, while the coloured entries reach 255.
        if (colour.hslSaturation() > 60) {
            // The 2 degrees allow for rounding to 8-bit channels. A plain difference works since
            // no hue in the list lies near 0, where the scale wraps round; a red added there could
            // give 359 against 0.
            EXPECT_NEAR(shown.hslHue(), colour.hslHue(), 2) << colour.name().toStdString();
        }
    }
    QColor faint(Qt::white);
    faint.setAlpha(40);
    EXPECT_EQ(DUI::Theme::Ink(faint).alpha(), 40);
    // A dark panel fill becomes a light surface; a coloured fill stays.
    EXPECT_EQ(DUI::Theme::Surface(DUI::Theme::DarkPalette().panel), DUI::Theme::LightPalette().panel);
    EXPECT_EQ(DUI::Theme::Surface(QColor(0xEF, 0x6B, 0x00)), QColor(0xEF, 0x6B, 0x00));
}

} // namespace

#include "appearance_test.moc"
