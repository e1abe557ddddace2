#include "ui/pages/StoreWatcher.h"

#include "store/ConfigStore.h"

#include <QDir>

#include <cstdlib>
#include <mutex>

namespace ui {

namespace {

// A commit touches the log and the index a few times; one check after they settle.
constexpr int kSettleMs = 30;

int TakeNumber(void* out, int columns, char** values, char**) {
    if (columns > 0 && values[0] != nullptr) {
        *static_cast<long long*>(out) = std::atoll(values[0]);
    }
    return 0;
}

} // namespace

StoreWatcher::StoreWatcher(ConfigStore& store, std::string folder, std::function<void()> changed)
    : store_(store), folder_(std::move(folder)), changed_(std::move(changed)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    QObject::connect(&settle_, &QTimer::timeout, [this] { Check(); });
    auto changedOnDisk = [this] {
        if (!settle_.isActive()) {
            settle_.start();
        }
    };
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, changedOnDisk);
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this, changedOnDisk] {
        Rearm();
        changedOnDisk();
    });
    Rearm();
}

void StoreWatcher::Rearm() {
    const QString folder = QString::fromStdString(folder_);
    // The folder is made with the first store; watching starts with it.
    QDir().mkpath(folder);
    if (!watcher_.directories().contains(folder)) {
        watcher_.addPath(folder);
    }
    const QDir dir(folder);
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QString file = dir.filePath(name);
        if (!watcher_.files().contains(file)) {
            files << file;
        }
    }
    if (!files.isEmpty()) {
        watcher_.addPaths(files);
    }
}

void StoreWatcher::Check() {
    long long version = -1;
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> hold(store_.Lock());
        if (!store_.IsOpen()) {
            return;
        }
        path = store_.Path();
        store_.Database().Execute("PRAGMA data_version", &TakeNumber, &version);
    }
    if (version < 0) {
        return;
    }
    // Another store now open (another mouse chosen): whatever it holds is shown anew.
    const bool changed = path != path_ || version != version_;
    path_ = path;
    version_ = version;
    if (changed) {
        changed_();
    }
}

} // namespace ui
