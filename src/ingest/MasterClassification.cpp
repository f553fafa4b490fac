/*
 * Decides a master's codec and whether the media stack opens it. Files named as Matroska go
 * straight to the Matroska reader. Other files are first probed by the media stack under a time
 * limit, and a sniff of the first mebibyte is the last fallback. The result drives preparationMode
 * through MasterClassification::mode.
 */
#include "ingest/MasterClassification.h"

#include "platform/foundation/Deadline.h"
#include "ingest/ContainerSniff.h"
#include "ingest/MasterOpenErrors.h"
#include "ingest/MatroskaReader.h"
#include "platform/foundation/Text.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/DecoderSupport.h"

namespace quillmark::MasterOpen {

namespace {

bool namedAsMatroska(const std::filesystem::path& url) {
    const std::string extension = lowercased(url.extension().string());
    return extension == ".mkv" || extension == ".mka" || extension == ".webm";
}

MasterCodec sniffedCodec(const std::filesystem::path& url) {
    return masterCodecForCodecID(sniffFirstMebibyte(url).codecID);
}

// The Matroska reader's codec; none when it cannot open the file.
std::optional<MasterCodec> readerCodec(const std::filesystem::path& url) {
    try {
        return MatroskaReader::videoCodec(url);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

VideoCodecProbe probeVideoCodec(const std::filesystem::path& url, const Clock& clock, std::stop_token stop) {
    // The probe stores its own exceptions in its result; an empty answer from the race is handled
    // below as the time-out.
    auto listed = raceWithDeadline(clock, probeTimeLimit, stop, [url](std::stop_token workStop) {
        VideoCodecProbe probe;
        try {
            const media::AssetInfo info = media::probeAsset(url, workStop);
            if (!info.videoTracks.empty())
                probe.codec = masterCodecForFourCC(info.videoTracks.front().fourCC);
        } catch (const std::exception&) {
            probe.error = std::current_exception();
        }
        return probe;
    });
    if (!listed)
        return {std::nullopt, std::make_exception_ptr(MediaCompatibilityError::probeTimedOut())};
    return *listed;
}

bool decodesAV1() {
    // A function-local static is initialised once, thread-safely, so the decoder query runs once
    // per process.
    static const bool decodes = media::hasAV1Decoder();
    return decodes;
}

MasterClassification classify(const std::filesystem::path& url, const Clock& clock, std::stop_token stop) {
    MasterClassification result;
    result.decodesAV1 = decodesAV1();
    if (namedAsMatroska(url)) {
        // value_or evaluates its argument eagerly, so the first mebibyte is sniffed even when the
        // reader answers.
        result.codec = readerCodec(url).value_or(sniffedCodec(url));
        return result;
    }
    const VideoCodecProbe probe = probeVideoCodec(url, clock, stop);
    if (probe.codec) {
        result.codec = *probe.codec;
        result.isMovieFile = true;
        return result;
    }
    const std::optional<MasterCodec> codec = readerCodec(url);
    // A reader answer of other gives way to the sniff here. The probe's error is kept so a
    // container failure can carry it.
    result.codec = codec && *codec != MasterCodec::other ? *codec : sniffedCodec(url);
    result.openError = probe.error;
    return result;
}

} // namespace quillmark::MasterOpen
