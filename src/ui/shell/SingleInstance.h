#pragma once

// One running Quillmark per user. A second launch hands the files it was
// opened with to the running one over a local socket in the user's private
// runtime folder, and quits; the running one routes them like a drop.

#include <filesystem>
#include <vector>

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace quillmark {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // The socket of the current user's running instance.
    static QString defaultServerName();

    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);

    // Hands the files to an instance that is already running; false when
    // none answers (this process is then the one to run).
    bool handOff(const std::vector<std::filesystem::path>& files);

    // Starts answering later launches; false when the socket cannot be made.
    bool listen();

  signals:
    // Files a later launch was opened with (possibly none: it was only started again).
    void filesReceived(std::vector<std::filesystem::path> files);

  private:
    void accept();

    QString serverName_;
    QLocalServer* server_ = nullptr;
};

} // namespace quillmark
