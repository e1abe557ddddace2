#include "appswitch/ShellReport.h"

#include <charconv>

ActiveApp ActiveAppFromShell(const std::string& appId, const std::string& wmClass, const std::string& wmInstance,
                             const std::string& pid, const std::string& procRoot) {
    ActiveApp app;
    app.appId = CleanAppName(appId);
    app.wmClass = CleanAppName(wmClass);
    app.wmInstance = CleanAppName(wmInstance);
    int number = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), number);
    if (error == std::errc() && end == pid.data() + pid.size() && number > 0) {
        app.pid = number;
        app.executable = ExecutableOfPid(number, procRoot);
    }
    return app;
}
