#include "app/LanguageWatch.h"

#include "i18n/LanguageFileCheck.h"
#include "i18n/LanguageText.h"

#include <QDir>
#include <QFileSystemWatcher>

namespace {

// The folder and every language file in it: an edit in place changes a file, a save by rename
// or a new file changes the folder.
void WatchAll(QFileSystemWatcher& watcher, const QString& folder) {
    if (!watcher.files().isEmpty()) {
        watcher.removePaths(watcher.files());
    }
    if (watcher.directories().isEmpty()) {
        watcher.addPath(folder);
    }
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.lan")}, QDir::Files)) {
        files.append(folder + QLatin1Char('/') + name);
    }
    if (!files.isEmpty()) {
        watcher.addPaths(files);
    }
}

} // namespace

void WatchLanguageFiles(QObject& owner) {
    const QString folder = QString::fromStdString(LanguageFolder());
    if (folder.isEmpty() || !QDir(folder).exists()) {
        return; // nothing to watch: keep looking at every lookup
    }
    auto* watcher = new QFileSystemWatcher(&owner);
    const QString clean = QDir::cleanPath(folder);
    WatchAll(*watcher, clean);
    const auto changed = [watcher, clean] {
        LanguageFilesChanged();
        WatchAll(*watcher, clean);
    };
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, &owner, changed);
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, &owner, changed);
    SetLanguageFileCheck(LanguageFileCheck::kWhenTold);
    LanguageFilesChanged();
}
