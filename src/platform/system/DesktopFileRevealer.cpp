#include "platform/system/DesktopFileRevealer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace quillmark {

namespace {

QUrl localUrl(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

// The folder that holds the first item (for a folder, the folder above it).
void openContainingFolder(const std::filesystem::path& first) {
    const auto parent = first.lexically_normal().parent_path();
    QDesktopServices::openUrl(localUrl(parent.empty() ? first : parent));
}

} // namespace

void DesktopFileRevealer::showItems(const std::vector<std::filesystem::path>& urls) {
    if (urls.empty())
        return;
    const auto first = urls.front();
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openContainingFolder(first);
        return;
    }
    QStringList uris;
    for (const auto& url : urls)
        uris << localUrl(url).toString(QUrl::FullyEncoded);
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // Asked without blocking the main thread; a bus error (no file manager
    // owns the name) falls back to opening the folder.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [first](QDBusPendingCallWatcher* done) {
        if (done->isError())
            openContainingFolder(first);
        done->deleteLater();
    });
}

} // namespace quillmark
