/*
 * Turns a master into a file the media stack can read. readableURL runs prepareMaster through a
 * process-wide gate keyed by the master's cache key. prepareMaster classifies the master and then
 * repairs its audio, remuxes it, re-encodes it into a cached MP4 proxy, or throws the logged
 * container failure. prepareProxy reuses a usable proxy, counts failed picture conversions per
 * key, and refuses with PictureConvertLimit once the count passes one. A failed or cancelled
 * conversion removes its partial proxy.
 */
#include "ingest/MasterPreparation.h"

#include <system_error>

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
#include "log/StudioLog.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/system/XdgFolders.h"

namespace quillmark::MasterOpen {

namespace {

void report(const StageProgress& progress, const PreparationStage& stage, double fraction) {
    if (progress)
        progress(stage, fraction);
}

// The mode word is also the proxy file's suffix, and through this mapping the step under which
// failures are logged. Any word other than copy and encode is logged as audio.
std::string stepOf(const std::string& modeWord) {
    return std::string(modeWord == "copy"     ? PictureConvertFailures::remuxStep
                       : modeWord == "encode" ? PictureConvertFailures::reencodeStep
                                              : "audio");
}

// Throws whatever StudioLog::recordFailure returns; a null error is recorded without details.
[[noreturn]] void recordAndThrow(const std::string& step, const std::filesystem::path& master,
                                 std::exception_ptr error) {
    if (!error)
        throw StudioLog::recordFailure(step, master, nullptr);
    try {
        // Rethrowing is the only way to reach the std::exception inside an exception_ptr; an error
        // not derived from std::exception leaves unchanged.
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
                                   const ProxyRequest& request, const StageProgress& progress,
                                   std::stop_token stop) {
    const std::filesystem::path proxy = proxyURL(master, cacheFolder, request.modeWord);
    // A proxy from an earlier run is reused when it passes the check, so no conversion happens.
    if (isUsableProxy(proxy, request.checksAudio))
        return proxy;

    std::optional<std::string> key; // picture conversions only
    if (request.modeWord != "audio") {
        // A failed key lookup only turns off failure counting for this conversion.
        try {
            key = cacheKey(master);
        } catch (const std::exception&) {
        }
        // More than one recorded failure for this key refuses the conversion up front, before any
        // work starts.
        if (key && PictureConvertFailures::priorCount(*key, master) > 1)
            throw PictureConvertLimit::useVLC();
    }
    checkStop(stop);
    report(progress, request.stage, 0.0);
    try {
        request.converter(
            master, proxy, [&](double fraction) { report(progress, request.stage, fraction); }, stop);
    } catch (const Cancelled&) {
        removeQuietly(proxy);
        // Cancellation is rethrown as a fresh Cancelled and is neither counted nor logged.
        throw Cancelled();
    } catch (const MovieAudioRepairError&) {
        removeQuietly(proxy);
        checkStop(stop); // a read cut short by the stop is a stop, not a failure to count or log
        throw;
    } catch (const std::exception&) {
        const std::exception_ptr error = std::current_exception();
        removeQuietly(proxy);
        // The stop check comes before counting, so a failure caused by a stop request surfaces as
        // Cancelled.
        checkStop(stop);
        // record returns the new count, so the second failure for a key already throws the limit
        // error instead of the logged failure.
        if (key && PictureConvertFailures::record(*key) > 1)
            throw PictureConvertLimit::useVLC();
        recordAndThrow(stepOf(request.modeWord), master, error);
    }
    // A converter that returned without error may still leave an unusable file, which is then
    // treated as a failure below.
    if (isUsableProxy(proxy, request.checksAudio)) {
        if (key)
            PictureConvertFailures::clear(*key);
        return proxy;
    }
    removeQuietly(proxy);
    if (request.checksAudio) {
        // For audio repair, an unusable proxy is blamed on a named audio track when the movie
        // header shows one. The caller then reports that track as unplayable.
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
                                          const StageProgress& progress, const Converters& converters,
                                          std::stop_token stop) {
    // Audio that already decodes, a missing movie header, or no audio track each leave the master
    // in use as is.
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
    // Audio kinds without a repair path are only reported; the picture is still read from the
    // master.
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
                             progress, stop);
    } catch (const MovieAudioRepairError& error) {
        // Only a failed repair is logged and thrown; any other repair error falls back to the
        // master.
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
                                    const StageProgress& progress, const Converters& converters,
                                    std::stop_token stop) {
    const MasterClassification classification = classify(master, systemClock(), stop);
    checkStop(stop);
    switch (classification.mode()) {
    case PreparationMode::asIs:
        return repairAudioIfNeeded(master, cacheFolder, progress, converters, stop);
    case PreparationMode::copy:
        return prepareProxy(master, cacheFolder,
                            {"copy", PreparationStage::copying(), false, converters.remux}, progress, stop);
    case PreparationMode::encode:
        return prepareProxy(master, cacheFolder,
                            {"encode", PreparationStage::encoding(), false, converters.reencode}, progress,
                            stop);
    case PreparationMode::container:
        break;
    }
    // A container master ends here, with the probe's error, if any, attached to the logged
    // failure.
    recordAndThrow("container", master, classification.openError);
}

// The process's gate, made after what a preparation still touches while it
// winds down (the failure log's memory and its key filter), so that at exit
// the gate is destroyed first and stops and joins its workers while those
// still stand.
PrepareGate& preparationGate() {
    static PrepareGate& gate = []() -> PrepareGate& {
        StudioLog::memoryLines();
        StudioLog::redactingApiKeys("");
        return PrepareGate::shared();
    }();
    return gate;
}

} // namespace

Converters Converters::standard() {
    Converters converters;
    converters.remux = [](const std::filesystem::path& master, const std::filesystem::path& proxy,
                          const std::function<void(double)>& progress, std::stop_token stop) {
        MatroskaAccess::remux(master, proxy, progress, std::move(stop));
    };
    converters.reencode = [](const std::filesystem::path& master, const std::filesystem::path& proxy,
                             const std::function<void(double)>& progress, std::stop_token stop) {
        MatroskaAccess::reencode(master, proxy, progress, std::move(stop));
    };
    converters.repairAudio = [](const std::filesystem::path& master, const std::filesystem::path& proxy,
                                const std::function<void(double)>& progress, std::stop_token stop) {
        MovieAudioRepair::repair(master, proxy, progress, std::move(stop));
    };
    return converters;
}

std::filesystem::path proxyURL(const std::filesystem::path& master,
                               const std::optional<std::filesystem::path>& cacheFolder,
                               const std::string& modeWord) {
    // Proxies live in a Proxies subfolder, created if missing, named from the cache key and mode
    // word, for example <key>-copy.mp4.
    const std::filesystem::path folder = cacheFolder.value_or(quillmarkCacheFolder()) / "Proxies";
    ensureDirectory(folder);
    return folder / (cacheKey(master) + "-" + modeWord + ".mp4");
}

std::filesystem::path readableURL(const std::filesystem::path& master,
                                  const std::optional<std::filesystem::path>& cacheFolder,
                                  const StageProgress& progress, const Converters& converters,
                                  std::stop_token stop) {
    const std::string key = cacheKey(master);
    // The gate is keyed by the cache key, so preparations of the same master share one entry. The
    // work lambda captures copies because the gate runs it on its workers.
    return preparationGate().prepare(
        key,
        [master, cacheFolder, converters](std::stop_token workStop, const StageProgress& relay) {
            return prepareMaster(master, cacheFolder, relay, converters, std::move(workStop));
        },
        progress, std::move(stop));
}

} // namespace quillmark::MasterOpen
