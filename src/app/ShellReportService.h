#pragma once
// The D-Bus object our KWin script and GNOME Shell extension call when a window becomes active:
// method Activated(s app_id, s wm_class, s wm_instance, s pid) on the interface named in
// appswitch/ShellReport.h. Its texts are untrusted; the handler cleans them.

#include <QObject>
#include <QString>

#include <functional>

class ShellReportService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mousecfg.configurator.ActiveWindow")
public:
    using Handler = std::function<void(const QString&, const QString&, const QString&, const QString&)>;
    explicit ShellReportService(Handler handler) : handler_(std::move(handler)) {}

public slots:
    void Activated(const QString& appId, const QString& wmClass, const QString& wmInstance,
                             const QString& pid) {
        handler_(appId, wmClass, wmInstance, pid);
    }

private:
    Handler handler_;
};
