#pragma once
// The single-instance hand-over between two starts of the program: the first start listens on a
// local socket beside its lock, in the user's private runtime folder; a second start asks it to
// show its window. Each side talks only to a peer of the same user. Plain Unix sockets watched by
// the event loop, so the program needs no network library.

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

class InstanceHandOver : public QObject {
    Q_OBJECT
public:
    InstanceHandOver();
    ~InstanceHandOver() override;
    InstanceHandOver(const InstanceHandOver&) = delete;
    InstanceHandOver& operator=(const InstanceHandOver&) = delete;

    // The socket's full path for a device name; empty when the user has no private runtime
    // folder (then there is no hand-over).
    static QString ServerName(const std::string& deviceName);
    // Second start: asks the running copy to show itself; true when it answered.
    static bool AskRunningCopy(const std::string& deviceName, int timeoutMs = 2000);

    // First start: listens and calls `show` for each request from this user.
    bool Listen(const std::string& deviceName, std::function<void()> show);

private:
    void Accept();
    void Answer(int fd);
    void Drop(int fd);

    int listenFd_ = -1;
    std::string path_; // the socket file, removed when this copy stops listening
    std::unique_ptr<QSocketNotifier> listening_;
    std::map<int, std::unique_ptr<QSocketNotifier>> peers_; // connections by descriptor
    std::function<void()> show_;
};
