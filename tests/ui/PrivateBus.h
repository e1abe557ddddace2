#pragma once
// A private D-Bus session bus for one test: `dbus-daemon --session --print-address`, with two
// connections to it (one to offer services on, one to call them from). Skips the test when
// dbus-daemon is not installed.

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/install-deps.sh installs it)";
        }
        process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address")});
        ASSERT_TRUE(process.waitForStarted(5000));
        while (!process.canReadLine() && process.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(process.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty()) << "dbus-daemon printed no address";
        static int serial = 0;
        const QString tag = QString::number(++serial);
        server = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "server" + tag));
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "client" + tag));
        ASSERT_TRUE(server->isConnected());
        ASSERT_TRUE(client->isConnected());
    }
    void TearDown() override {
        if (server) {
            const QString serverName = server->name();
            const QString clientName = client->name();
            server.reset();
            client.reset();
            QDBusConnection::disconnectFromBus(serverName);
            QDBusConnection::disconnectFromBus(clientName);
        }
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(5000);
        }
    }
    // Calls from the client connection and runs the event loop until the answer is in (the
    // service answers on this thread).
    QDBusPendingCall CallAndWait(const QDBusMessage& call) {
        QDBusPendingCall pending = client->asyncCall(call, 5000);
        QDBusPendingCallWatcher watcher(pending);
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        if (!watcher.isFinished()) {
            finished.wait(6000);
        }
        return pending;
    }

    QProcess process;
    QString address;
    std::unique_ptr<QDBusConnection> server;
    std::unique_ptr<QDBusConnection> client;
};
