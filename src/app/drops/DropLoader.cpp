/*
 * Turns the data of a drag into local file paths. droppedProviders reads the entries out of the
 * QMimeData, and loadDroppedURL turns one entry into a path from its URL, from its file-URL item
 * or from a copy of its movie or sound bytes. loadDroppedURLs runs one such load per entry on the
 * global thread pool. Each result goes into its own slot of a shared vector, and the last load to
 * finish posts a single completion to the main thread, which is skipped if the context object is
 * gone by then.
 */
#include "app/drops/DropLoader.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include <QCoreApplication>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPointer>
#include <QThreadPool>

#include "app/drops/DroppedCopies.h"
#include "app/drops/DroppedFileKind.h"
#include "app/tasks/MainThread.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> bytesOf(const QByteArray& data) {
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// "video/" and "audio/" are prefixes checked through isMovieType and isAudioType, which also look
// at the types a type derives from. Any other wanted name must be the type itself or one it
// inherits from in Qt's MIME database. An unknown mimeType gives an invalid type, so false.
bool conforms(const std::string& mimeType, std::string_view wanted) {
    if (wanted == "video/")
        return isMovieType(mimeType);
    if (wanted == "audio/")
        return isAudioType(mimeType);
    const QMimeType type = QMimeDatabase().mimeTypeForName(QString::fromStdString(mimeType));
    return type.isValid() &&
           type.inherits(QString::fromUtf8(wanted.data(), static_cast<qsizetype>(wanted.size())));
}

// The offered bytes of the first wanted type, copied into the drops folder.
std::optional<fs::path> copyRepresentation(const std::vector<DroppedRepresentation>& representations) {
    // The order of this array is the priority: the outer loop runs over the wanted types, so an
    // offered "video/mp4" wins over an earlier "video/quicktime". Within one type the first
    // representation offered wins, and its copy result, none included, is returned at once.
    static constexpr std::array<std::string_view, 5> wantedTypes{"video/mp4", "video/quicktime", "video/",
                                                                 "audio/mp4", "audio/"};
    for (const auto wanted : wantedTypes) {
        for (const auto& representation : representations) {
            if (!conforms(representation.mimeType, wanted))
                continue;
            const QString suffix = QMimeDatabase()
                                       .mimeTypeForName(QString::fromStdString(representation.mimeType))
                                       .preferredSuffix();
            // For example "video/mp4" has the preferred suffix "mp4" and gives "Dropped.mp4"; a
            // type with no suffix gives plain "Dropped".
            const std::string name = suffix.isEmpty() ? "Dropped" : "Dropped." + suffix.toStdString();
            return copyDroppedData(representation.bytes, name);
        }
    }
    return std::nullopt;
}

} // namespace

// URLs, when present, are the whole result, one entry each; everything else in the drag data is
// then ignored.
std::vector<DroppedProvider> droppedProviders(const QMimeData& data) {
    std::vector<DroppedProvider> providers;
    for (const QUrl& url : data.urls())
        providers.push_back(DroppedProvider{url, std::nullopt, {}});
    if (!providers.empty())
        return providers;

    DroppedProvider provider;
    // The URL list bytes take precedence over the plain text, and only one of the two is kept.
    if (data.hasFormat(QStringLiteral("text/uri-list")))
        provider.fileURLItem = bytesOf(data.data(QStringLiteral("text/uri-list")));
    else if (data.hasText())
        provider.fileURLItem = data.text().toStdString();
    // The bytes of every movie or sound format are copied out now, so the workers that get these
    // providers by value never touch the QMimeData.
    for (const QString& format : data.formats()) {
        const std::string type = format.toStdString();
        if (isMovieType(type) || isAudioType(type))
            provider.representations.push_back({type, bytesOf(data.data(format))});
    }
    // An entry with neither an item nor media bytes is dropped, so a drop of only other types
    // gives an empty list.
    if (provider.fileURLItem || !provider.representations.empty())
        providers.push_back(std::move(provider));
    return providers;
}

std::optional<fs::path> loadDroppedURL(const DroppedProvider& provider) {
    if (provider.url)
        if (auto file = droppedItemURL(*provider.url))
            return file;
    if (provider.fileURLItem)
        if (auto file = droppedItemURL(*provider.fileURLItem))
            return file;
    return copyRepresentation(provider.representations);
}

void loadDroppedURLs(std::vector<DroppedProvider> providers, QObject* context,
                     std::function<void(std::vector<fs::path>)> completion, DroppedURLLoad load) {
    // Held through a shared_ptr that each task and the finish lambda copy, so it lives until the
    // last of them has run.
    struct Shared {
        std::mutex lock;
        // One place per entry, so "the first dropped folder" is the first the
        // user dragged, not the first whose load happened to end.
        std::vector<std::optional<fs::path>> loaded;
        // Counts the loads still running; the worker whose decrement reaches zero is the one that
        // posts the completion.
        std::atomic<std::size_t> remaining{0};
        QPointer<QObject> context;
        std::function<void(std::vector<fs::path>)> completion;
    };
    auto shared = std::make_shared<Shared>();
    // Sized before any task starts, so every index exists and each worker writes only its own
    // slot, under the lock.
    shared->loaded.resize(providers.size());
    shared->remaining = providers.size();
    shared->context = context;
    shared->completion = std::move(completion);

    // Posted to the application object, which outlives every drop; the
    // context is looked at only there, on the main thread.
    const auto finish = [shared] {
        postToMain(QCoreApplication::instance(), [shared] {
            if (!shared->context)
                return;
            std::vector<fs::path> urls;
            // For three entries where the second yields nothing, the list holds the first and
            // third paths in that order.
            for (auto& url : shared->loaded)
                if (url)
                    urls.push_back(std::move(*url));
            shared->completion(std::move(urls));
        });
    };
    // Without entries no load would ever reach zero, so the completion is posted directly with an
    // empty list.
    if (providers.empty()) {
        finish();
        return;
    }
    for (std::size_t index = 0; index < providers.size(); ++index) {
        QThreadPool::globalInstance()->start(
            [shared, finish, load, index, provider = std::move(providers[index])] {
                auto url = load(provider);
                {
                    std::lock_guard guard(shared->lock);
                    shared->loaded[index] = std::move(url);
                }
                // Each worker stores its result before decrementing, so when the count hits zero
                // every slot has been filled.
                if (--shared->remaining == 0)
                    finish();
            });
    }
}

} // namespace quillmark
