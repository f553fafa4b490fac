#include "ui/shell/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "app/drops/OpenedFiles.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr int connectWaitMilliseconds = 1000;
// Nobody opens this many files at once; a longer message is not a launch.
constexpr qsizetype maximumMessageBytes = 1 << 20;

// True when the other end of the connection runs as the current user.
bool peerIsCurrentUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    if (descriptor < 0 || getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

QString SingleInstance::defaultServerName() {
    // The runtime folder belongs to the user alone (mode 0700); without one
    // the name goes to the temporary folder, still per user.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("quillmark.socket"));
    return QStringLiteral("quillmark-%1").arg(getuid());
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {}

bool SingleInstance::handOff(const std::vector<fs::path>& files) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(connectWaitMilliseconds))
        return false;
    socket.write(QByteArray::fromStdString(handOffMessage(files)));
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(connectWaitMilliseconds)) {
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectWaitMilliseconds);
    return true;
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (server_->listen(serverName_))
        return true;
    // Left behind by an instance that did not end cleanly: no one answered
    // the hand-off, so the name is free to take.
    QLocalServer::removeServer(serverName_);
    return server_->listen(serverName_);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsCurrentUser(*socket)) {
            socket->abort();
            continue;
        }
        struct Message {
            QByteArray bytes;
            bool refused = false;
        };
        auto* received = new Message;
        connect(socket, &QObject::destroyed, [received] { delete received; });
        connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
            received->bytes += socket->readAll();
            if (received->bytes.size() > maximumMessageBytes) {
                received->refused = true;
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            if (received->refused)
                return;
            received->bytes += socket->readAll();
            emit filesReceived(handOffFiles(received->bytes.toStdString()));
        });
    }
}

} // namespace quillmark
