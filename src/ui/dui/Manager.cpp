/*
 * Holds the toolkit's process-wide settings in function-local statics and turns them into fonts,
 * timer scaling and a colour scheme. Names, folders and the timer scale are read and written under
 * one mutex, and getters return copies. The two scheme setters store their value without that lock
 * and then run ApplyScheme, which touches widgets, so they belong on the UI thread.
 */
#include "ui/dui/Manager.h"
#include "i18n/LanguageText.h"
#include "ui/dui/FontFamilies.h"
#include "ui/dui/LayoutScale.h"

#include "ui/dui/Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <mutex>

namespace DUI {

namespace {
// Function-local statics are built on first use, so the settings work even when another file's
// static initialiser asks for them. The mutex is not recursive: code holding it must not call
// another Manager method that locks.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::string& DeviceName() {
    static std::string name = "Gaming Mouse";
    return name;
}
std::string& ThemeFolder() {
    static std::string theme = "default/";
    return theme;
}
std::string& SkinDir() {
    static std::string dir;
    return dir;
}
std::string& FontName() {
    static std::string name = "Noto Sans";
    return name;
}
double& Scale() {
    static double scale = 1.0;
    return scale;
}
int& SchemeChoice() {
    static int choice = 0;
    return choice;
}
std::optional<uint32_t>& DesktopScheme() {
    static std::optional<uint32_t> preference;
    return preference;
}

// Qt's own widgets (tooltips, menus, text fields) in the colours of the scheme.
QPalette QtPalette(const Theme::Palette& colors, const QColor& accent) {
    QPalette palette;
    palette.setColor(QPalette::Window, colors.window);
    palette.setColor(QPalette::WindowText, colors.text);
    palette.setColor(QPalette::Base, colors.field);
    palette.setColor(QPalette::AlternateBase, colors.content);
    palette.setColor(QPalette::Text, colors.text);
    palette.setColor(QPalette::PlaceholderText, colors.textDim);
    palette.setColor(QPalette::Button, colors.raised);
    palette.setColor(QPalette::ButtonText, colors.text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, colors.onAccent);
    palette.setColor(QPalette::ToolTipBase, colors.menu);
    palette.setColor(QPalette::ToolTipText, colors.text);
    palette.setColor(QPalette::Link, accent);
    // Setting a role without a group covers active, inactive and disabled alike, so the disabled
    // text colours have to come after the general ones or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, colors.textDisabled);
    }
    return palette;
}

// Draws everything in the scheme the choice and the desktop give.
void ApplyScheme() {
    // The scheme is set first because Theme::Colors() is read for the palette below.
    Theme::SetScheme(ChooseColorScheme(SchemeChoice(), DesktopScheme()));
    // Without a widget application there is no palette to set or window to repaint; the scheme is
    // still in force for later drawing.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    QApplication::setPalette(QtPalette(Theme::Colors(), Theme::Accent()));
    // Controls that paint with Theme colours, as MDialog does, do not depend on the Qt palette, so
    // each widget is asked to repaint. update() only queues the paint.
    for (QWidget* widget : QApplication::allWidgets()) {
        widget->update();
    }
}
} // namespace

void* Manager::instance_ = nullptr;
uint32_t Manager::m_select_color = 0xFF2F8CFF;

void Manager::SetDeviceName(const std::string& name) {
    std::lock_guard<std::mutex> guard(Lock());
    DeviceName() = name;
}

std::string Manager::GetDeviceName() {
    std::lock_guard<std::mutex> guard(Lock());
    // The copy is made while the guard is still held, so a caller never sees a string that another
    // thread is changing.
    return DeviceName();
}

std::string Manager::GetTheme() {
    std::lock_guard<std::mutex> guard(Lock());
    return ThemeFolder();
}

void Manager::SetTheme(const std::string& theme) {
    std::lock_guard<std::mutex> guard(Lock());
    ThemeFolder() = theme;
}

void Manager::SetSkinDir(const std::string& folder) {
    std::lock_guard<std::mutex> guard(Lock());
    SkinDir() = folder;
}

std::string Manager::GetSkinDir() {
    std::lock_guard<std::mutex> guard(Lock());
    return SkinDir();
}

void Manager::SetFontName(const std::string& name) {
    std::lock_guard<std::mutex> guard(Lock());
    FontName() = name;
}

std::string Manager::GetFontName() {
    std::lock_guard<std::mutex> guard(Lock());
    return FontName();
}

QFont Manager::Font(int pixelSize, bool bold) {
    QFont font;
    // GetFontName takes and releases the lock itself, so no lock may be held here. The family list
    // is built on each call and so follows a change of language or font name.
    font.setFamilies(FontFamiliesFor(CurrentLanguageId(), QString::fromStdString(GetFontName())));
    // Zero or a negative size falls back to 14 before scaling, as Qt accepts only pixel sizes
    // above zero.
    font.setPixelSize(ScaledFontSize(pixelSize > 0 ? pixelSize : 14));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QColor Manager::SelectColor() {
    // Keeps the alpha byte: 0xFF2F8CFF gives opaque red 47, green 140, blue 255.
    return QColor::fromRgba(m_select_color);
}

void Manager::SetColorSchemeChoice(int choice) {
    SchemeChoice() = choice;
    ApplyScheme();
}

int Manager::GetColorSchemeChoice() {
    return SchemeChoice();
}

void Manager::SetDesktopColorScheme(std::optional<uint32_t> preference) {
    // Stored whatever the user's choice is, so a later return to following the desktop finds the
    // latest preference.
    DesktopScheme() = preference;
    ApplyScheme();
}

std::optional<uint32_t> Manager::GetDesktopColorScheme() {
    return DesktopScheme();
}

void Manager::SetTimerScale(double scale) {
    std::lock_guard<std::mutex> guard(Lock());
    // Zero, negative and NaN scales become 1.0. MWindow::SetTimer reads the scale when it starts a
    // timer, so those already running keep their interval.
    Scale() = scale > 0 ? scale : 1.0;
}

double Manager::TimerScale() {
    std::lock_guard<std::mutex> guard(Lock());
    return Scale();
}

} // namespace DUI
