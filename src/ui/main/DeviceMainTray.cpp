// The tray icon, its menu, and the ways the process ends from it.

#include "ui/main/DeviceMainDlg.h"

#include "i18n/LanguageText.h"
#include "platform/Utf8.h"
#include "ui/UiTexts.h"
#include "ui/dui/DUI.h"
#include "ui/main/WindowMessages.h"
#include "ui/notify/BatteryBadge.h"
#include "ui/notify/BatteryTexts.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace ui {

std::string TrayTipFor(const std::string& deviceName) {
    return utf8::Left(deviceName, kTrayTipLength);
}

void DeviceMainDlg::AddTray() {
    trayTip_ = TrayTipFor(DUI::Manager::GetDeviceName());
    if (tray_ == nullptr) {
        tray_ = new QSystemTrayIcon(this);
        connect(tray_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick) {
                        SendMessage(kWmTrayCallback, kTrayIconId, kTrayLeftDown);
                    } else if (reason == QSystemTrayIcon::Context) {
                        SendMessage(kWmTrayCallback, kTrayIconId, kTrayRightUp);
                    }
                });
    }
    tray_->setToolTip(QString::fromStdString(trayTip_));
    tray_->setIcon(DUI::Theme::AppIcon());
    if (trayLevel_ >= 0) {
        ShowTrayBattery(trayLevel_, trayCharging_);
    }
    // Shown even without a tray running: the platform adds the icon when a tray appears.
    tray_->show();
    trayPresent_ = true;
}

void DeviceMainDlg::ShowTrayBattery(int level, bool charging) {
    trayLevel_ = level;
    trayCharging_ = charging;
    const std::string name = DUI::Manager::GetDeviceName();
    BatteryEstimate estimate;
    if (level >= 0) {
        if (trayBattery_.estimate) {
            estimate = trayBattery_.estimate(level, charging);
        } else {
            estimate.kind = charging ? BatteryEstimate::Kind::kCharging : BatteryEstimate::Kind::kTooFewSamples;
            estimate.level = level;
        }
    }
    trayTip_ = TrayTipWithBattery(name, estimate);
    if (tray_ == nullptr) {
        return;
    }
    const auto [low, critical] = trayBattery_.lowAndCritical ? trayBattery_.lowAndCritical() : std::pair{20, 5};
    tray_->setToolTip(QString::fromStdString(trayTip_));
    tray_->setIcon(BatteryBadgeIcon(DUI::Theme::AppIcon(), level, charging, low, critical));
}

void DeviceMainDlg::ShowTrayNotice(const std::string& title, const std::string& body, bool critical) {
    if (tray_ == nullptr || !trayPresent_) {
        return;
    }
    tray_->showMessage(QString::fromStdString(title), QString::fromStdString(body),
                       critical ? QSystemTrayIcon::Critical : QSystemTrayIcon::Information);
}

bool DeviceMainDlg::TrayIconShown() const {
    return tray_ != nullptr && tray_->isVisible();
}

void DeviceMainDlg::RemoveTray() {
    if (tray_ != nullptr) {
        tray_->hide();
    }
    trayPresent_ = false;
}

void DeviceMainDlg::EndProcess() {
    RemoveTray();
    exit_(0);
}

void DeviceMainDlg::RestoreFromTray() {
    ShowWindow(DUI::kSwShowNormal);
    raise();
    activateWindow();
    update();
}

void DeviceMainDlg::ShowTrayMenu() {
    if (trayMenu_ == nullptr) {
        trayMenu_ = new QMenu(this);
    }
    trayMenu_->setStyleSheet(DUI::Theme::MenuStyleSheet(6));
    trayMenu_->clear();
    QAction* quit = trayMenu_->addAction(QString::fromStdString(LanguageText(ui_text::kQuit)));
    connect(quit, &QAction::triggered, this, [this] { PostMessage(kWmCommand, kCommandQuit, 0); });
    trayMenu_->popup(QCursor::pos());
}

} // namespace ui
