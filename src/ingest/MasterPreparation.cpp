#include "ingest/MasterPreparation.h"

#include <system_error>

#include "platform/system/XdgFolders.h"
#include "log/StudioLog.h"
#include "ingest/AudioRepair.h"
#include "ingest/CacheKey.h"
#include "ingest/MasterClassification.h"
#include "ingest/MasterOpenErrors.h"
#include "ingest/MatroskaConversion.h"
#include "ingest/MediaChecks.h"
#include "ingest/MovieAudioInspection.h"
#include "ingest/Mp4Atoms.h"
#include "ingest/PictureConvertFailures.h"
#include "ingest/PrepareGate.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark::MasterOpen {

namespace {

void report(const StageProgress& progress, const PreparationStage& stage, double fraction) {
    if (progress)
        progress(stage, fraction);
}

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::string stepOf(const std::string& modeWord) {
    return modeWord == "copy" ? "remux" : modeWord == "encode" ? "reencode" : "audio";
}

[[noreturn]] void recordAndThrow(const std::string& step, const std::filesystem::path& master,
                                 std::exception_ptr error) {
    if (!error)
        throw StudioLog::recordFailure(step, master, nullptr);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        throw StudioLog::recordFailure(step, master, &failure);
    }
}

struct ProxyRequest {
    std::string modeWord;
    PreparationStage stage;
    bool checksAudio = false;
    Converter converter;
};

std::filesystem::path prepareProxy(const std::filesystem::path& master,
                                   const std::optional<std::filesystem::path>& cacheFolder,
                                   const ProxyRequest& request, const StageProgress& progress) {
    const std::filesystem::path proxy = proxyURL(master, cacheFolder, request.modeWord);
    if (isUsableProxy(proxy, request.checksAudio))
        return proxy;

    std::optional<std::string> key; // picture conversions only
    if (request.modeWord != "audio") {
        try {
            key = cacheKey(master);
        } catch (const std::exception&) {
        }
        if (key && PictureConvertFailures::priorCount(*key, master) > 1)
            throw PictureConvertLimit::useVLC();
    }
    report(progress, request.stage, 0.0);
    try {
        request.converter(master, proxy, [&](double fraction) { report(progress, request.stage, fraction); });
    } catch (const Cancelled&) {
        removeQuietly(proxy);
        throw Cancelled();
    } catch (const MovieAudioRepairError&) {
        removeQuietly(proxy);
        throw;
    } catch (const std::exception&) {
        const std::exception_ptr error = std::current_exception();
        removeQuietly(proxy);
        if (key && PictureConvertFailures::record(*key) > 1)
            throw PictureConvertLimit::useVLC();
        recordAndThrow(stepOf(request.modeWord), master, error);
    }
    if (isUsableProxy(proxy, request.checksAudio)) {
        if (key)
            PictureConvertFailures::clear(*key);
        return proxy;
    }
    removeQuietly(proxy);
    if (request.checksAudio) {
        if (const auto moov = MovieAudioRepair::readMovieHeader(master)) {
            const MovieAudioInspection inspection = MovieAudioRepair::inspectAudio(*moov, master);
            if (inspection.track)
                throw MovieAudioRepairError::unreadable(inspection.track->name);
        }
    }
    if (key && PictureConvertFailures::record(*key) > 1)
        throw PictureConvertLimit::useVLC();
    recordAndThrow(stepOf(request.modeWord), master, nullptr);
}

std::filesystem::path repairAudioIfNeeded(const std::filesystem::path& master,
                                          const std::optional<std::filesystem::path>& cacheFolder,
                                          const StageProgress& progress, const Converters& converters) {
    if (audioDecodes(master))
        return master;
    const auto moov = MovieAudioRepair::readMovieHeader(master);
    if (!moov)
        return master;
    const MovieAudioInspection inspection = MovieAudioRepair::inspectAudio(*moov, master);
    if (!inspection.track)
        return master;
    const MovieAudioTrack& track = *inspection.track;
    switch (track.kind.kind) {
    case MovieAudioKind::Case::absent:
        return master;
    case MovieAudioKind::Case::unsupported:
        report(progress, PreparationStage::audioUnplayable(track.name), 1.0);
        return master;
    case MovieAudioKind::Case::mpeg:
    case MovieAudioKind::Case::aac:
        break;
    }
    if (!converters.repairAudio) {
        report(progress, PreparationStage::audioUnplayable(track.name), 1.0);
        return master;
    }
    std::filesystem::path proxy;
    try {
        proxy = prepareProxy(master, cacheFolder,
                             {"audio", PreparationStage::repairingAudio(), true, converters.repairAudio},
                             progress);
    } catch (const MovieAudioRepairError& error) {
        if (error.kind() == MovieAudioRepairError::Case::failed)
            recordAndThrow("audio", master, std::current_exception());
        // The picture is read from the master itself.
        report(progress, PreparationStage::audioUnplayable(error.detail()), 1.0);
        return master;
    }
    report(progress, PreparationStage::audioRepaired(), 1.0);
    return proxy;
}

std::filesystem::path prepareMaster(const std::filesystem::path& master,
                                    const std::optional<std::filesystem::path>& cacheFolder,
                                    const StageProgress& progress, const Converters& converters) {
    const MasterClassification classification = classify(master);
    switch (classification.mode()) {
    case PreparationMode::asIs:
        return repairAudioIfNeeded(master, cacheFolder, progress, converters);
    case PreparationMode::copy:
        return prepareProxy(master, cacheFolder,
                            {"copy", PreparationStage::copying(), false, converters.remux}, progress);
    case PreparationMode::encode:
        return prepareProxy(master, cacheFolder,
                            {"encode", PreparationStage::encoding(), false, converters.reencode}, progress);
    case PreparationMode::container:
        break;
    }
    recordAndThrow("container", master, classification.openError);
}

} // namespace

Converters Converters::standard() {
    Converters converters;
    converters.remux = [](const std::filesystem::path& master, const std::filesystem::path& proxy,
                          const std::function<void(double)>& progress) {
        MatroskaAccess::remux(master, proxy, progress);
    };
    converters.reencode = [](const std::filesystem::path& master, const std::filesystem::path& proxy,
                             const std::function<void(double)>& progress) {
        MatroskaAccess::reencode(master, proxy, progress);
    };
    converters.repairAudio = [](const std::filesystem::path& master, const std::filesystem::path& proxy,
                                const std::function<void(double)>& progress) {
        MovieAudioRepair::repair(master, proxy, progress);
    };
    return converters;
}

std::filesystem::path proxyURL(const std::filesystem::path& master,
                               const std::optional<std::filesystem::path>& cacheFolder,
                               const std::string& modeWord) {
    const std::filesystem::path folder = cacheFolder.value_or(quillmarkCacheFolder()) / "Proxies";
    ensureDirectory(folder);
    return folder / (cacheKey(master) + "-" + modeWord + ".mp4");
}

std::filesystem::path readableURL(const std::filesystem::path& master,
                                  const std::optional<std::filesystem::path>& cacheFolder,
                                  const StageProgress& progress, const Converters& converters,
                                  std::stop_token stop) {
    const std::string key = cacheKey(master);
    return PrepareGate::shared().prepare(
        key,
        [master, cacheFolder, progress, converters] {
            return prepareMaster(master, cacheFolder, progress, converters);
        },
        stop);
}

} // namespace quillmark::MasterOpen
