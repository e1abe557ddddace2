#include "app/InstanceHandOver.h"

#include "platform/DebugLog.h"
#include "platform/PeerCredentials.h"
#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {
const QByteArray kShowRequest = "show\n";
const QByteArray kShownReply = "shown\n";
} // namespace

QString InstanceHandOver::ServerName(const std::string& deviceName) {
    return QString::fromStdString(SingleInstance::SocketPathFor(deviceName));
}

bool InstanceHandOver::AskRunningCopy(const std::string& deviceName, int timeoutMs) {
    const QString name = ServerName(deviceName);
    if (name.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    if (!PeerIsThisUser(static_cast<int>(socket.socketDescriptor()))) {
        DebugLog(2, "hand-over: the socket belongs to another user");
        socket.abort();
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
    const QString name = ServerName(deviceName);
    if (name.isEmpty()) {
        DebugLog(2, "hand-over: no private runtime folder, a second start cannot reach this one");
        return false;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        // A socket left by a copy that crashed: we hold the lock, so it is stale.
        QLocalServer::removeServer(name);
        if (!server_->listen(name)) {
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
                DebugLog(2, "hand-over: refused a connection from another user");
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->readAll().startsWith("show")) {
                    if (show_) {
                        show_();
                    }
                    socket->write(kShownReply);
                    socket->flush();
                }
            });
        }
    });
    return true;
}
