#include "app/AppIdentity.h"

#include <QGuiApplication>

void ApplyAppIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("mousecfg"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MOUSECFG_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(MOUSECFG_APP_ID));
}
