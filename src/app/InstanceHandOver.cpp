#include "app/InstanceHandOver.h"

#include "platform/Paths.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
const QByteArray kShowRequest = "show\n";
const QByteArray kShownReply = "shown\n";
} // namespace

QString InstanceHandOver::ServerName(const std::string& deviceName) {
    return QStringLiteral("%1-%2.show")
        .arg(QString::fromStdString(SafeFileName(deviceName)))
        .arg(static_cast<qulonglong>(getuid()));
}

bool InstanceHandOver::AskRunningCopy(const std::string& deviceName, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(ServerName(deviceName));
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kShowRequest);
    socket.waitForBytesWritten(timeoutMs);
    const bool answered = socket.waitForReadyRead(timeoutMs) && socket.readAll() == kShownReply;
    socket.disconnectFromServer();
    return answered;
}

bool InstanceHandOver::Listen(const std::string& deviceName, std::function<void()> show) {
    show_ = std::move(show);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ServerName(deviceName);
    if (!server_->listen(name)) {
        // A socket left by a copy that crashed: we hold the lock, so it is stale.
        QLocalServer::removeServer(name);
        if (!server_->listen(name)) {
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->readAll().startsWith("show")) {
                    if (show_) {
                        show_();
                    }
                    socket->write(kShownReply);
                    socket->flush();
                }
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}
