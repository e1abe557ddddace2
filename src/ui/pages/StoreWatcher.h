#pragma once
// Notices what another program (mousectl, another window) committed to the open store. The
// system reports every change to a file of the store folder (the database and its write-ahead
// log) with no polling; SQLite's data_version then tells whether a commit of another
// connection is behind it, so the window's own writes never count.

#include <QFileSystemWatcher>
#include <QTimer>

#include <functional>
#include <string>

class ConfigStore;

namespace ui {

class StoreWatcher {
public:
    // folder: the one that holds the store's files ("<user data>/db/"); changed runs on the
    // window's thread after another program's commit.
    StoreWatcher(ConfigStore& store, std::string folder, std::function<void()> changed);
    StoreWatcher(const StoreWatcher&) = delete;
    StoreWatcher& operator=(const StoreWatcher&) = delete;

private:
    // Watches the folder and every file in it (files come and go: a log is made and removed).
    void Rearm();
    void Check();

    ConfigStore& store_;
    std::string folder_;
    std::function<void()> changed_;
    QFileSystemWatcher watcher_;
    QTimer settle_; // one check for a burst of file events
    std::string path_;
    long long version_ = -1;
};

} // namespace ui
