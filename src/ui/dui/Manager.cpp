#include "ui/dui/Manager.h"

#include <QStringList>

#include <mutex>

namespace DUI {

namespace {
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::string& DeviceName() {
    static std::string name = "Gaming Mouse";
    return name;
}
std::string& Theme() {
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
} // namespace

void* Manager::instance_ = nullptr;
uint32_t Manager::m_select_color = 0xFF2F8CFF;

void Manager::SetDeviceName(const std::string& name) {
    std::lock_guard<std::mutex> guard(Lock());
    DeviceName() = name;
}

std::string Manager::GetDeviceName() {
    std::lock_guard<std::mutex> guard(Lock());
    return DeviceName();
}

std::string Manager::GetTheme() {
    std::lock_guard<std::mutex> guard(Lock());
    return Theme();
}

void Manager::SetTheme(const std::string& theme) {
    std::lock_guard<std::mutex> guard(Lock());
    Theme() = theme;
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
    font.setFamilies({QString::fromStdString(GetFontName()), QStringLiteral("Noto Sans"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans Arabic"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize > 0 ? pixelSize : 14);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QColor Manager::SelectColor() {
    return QColor::fromRgba(m_select_color);
}

void Manager::SetTimerScale(double scale) {
    std::lock_guard<std::mutex> guard(Lock());
    Scale() = scale > 0 ? scale : 1.0;
}

double Manager::TimerScale() {
    std::lock_guard<std::mutex> guard(Lock());
    return Scale();
}

} // namespace DUI
