/*
 * Writes a proxy movie from Matroska samples in one of two modes. It either copies the compressed
 * video into an MP4 or MOV track, or, when the job carries a picture decoder, decodes each video
 * block into an H.264 track. Audio, when present, is copied as AAC in both modes. Samples come
 * from the job's reader if it has one, otherwise from its source. Output goes to a ".partial.mp4"
 * file that replaces the destination only after the writer finishes and is removed on any earlier
 * exit. Copied video passes through DecodeTimeline and a queue of held samples, so each sample
 * gets its settled decode and presentation times.
 */
#include "ingest/ProxyWriter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <system_error>

#include "ingest/ConversionMessage.h"
#include "ingest/DecodeTimeline.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/NalUnits.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieWriter.h"

namespace quillmark::MatroskaAccess {

namespace {

// These are video track ticks: microseconds() rounds, so 0.0333334 s becomes 33333.
constexpr int videoTimescale = 1000000; // microseconds
// Progress is reported whenever the appended count is a multiple of 12; that includes 0, so every
// sample skipped before the first append also reports.
constexpr std::size_t progressEvery = 12;

std::int64_t microseconds(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * videoTimescale));
}

// Each parameter set is given a 4-byte start code, which forms the configuration used when no
// stored record exists.
std::vector<std::uint8_t> startCodeParameterSets(const VideoFormatDescription& format) {
    std::vector<std::uint8_t> bytes;
    for (const auto& set : format.parameterSets) {
        bytes.insert(bytes.end(), {0, 0, 0, 1});
        bytes.insert(bytes.end(), set.begin(), set.end());
    }
    return bytes;
}

struct VideoInput {
    media::PassthroughVideo description;
    media::MovieFileType fileType = media::MovieFileType::mp4;
    bool lengthPrefixed = false; // samples carry NAL lengths, converted from start codes when stored so
    bool proRes = false;
};

VideoInput videoInput(const MatroskaTrack& track, const VideoFormatDescription& format) {
    VideoInput input;
    auto& video = input.description;
    video.width = format.width;
    video.height = format.height;
    video.timescale = videoTimescale;
    const std::uint32_t code = format.codecType;
    const bool avc = code == fourCharCode("avc1") || code == fourCharCode("avc3");
    const bool hevc = code == fourCharCode("hvc1") || code == fourCharCode("hev1");
    if (avc || hevc) {
        video.codec = avc ? "h264" : "hevc";
        // Both HEVC sample entry types are written as hvc1.
        if (hevc)
            video.fourCC = fourCharCode("hvc1");
        // A stored configuration record goes in as it is and the samples get
        // its NAL lengths; without one, the parameter sets go in with start
        // codes and the muxer converts the start-code samples itself.
        if (!track.codecPrivate.empty() && track.codecPrivate.front() == 1) {
            // A first byte of 1 is taken to mark a configuration record, and only then are the
            // samples converted to length-prefixed form in writeProxy.
            video.configuration = track.codecPrivate;
            input.lengthPrefixed = true;
        } else {
            video.configuration = startCodeParameterSets(format);
        }
    } else if (code == fourCharCode("av01")) {
        video.codec = "av1";
        // Without an av1C atom, the configuration stays empty.
        if (auto found = format.extensionAtoms.find("av1C"); found != format.extensionAtoms.end())
            video.configuration = found->second;
    } else {
        // Every codec type other than AVC, HEVC and AV1 is handled as ProRes and keeps its own
        // four-character code.
        video.codec = "prores";
        video.fourCC = code;
        input.fileType = media::MovieFileType::mov; // MP4 does not carry ProRes
        input.proRes = true;
    }
    return input;
}

int frequencyIndex(int rate) {
    static constexpr int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                    22050, 16000, 12000, 11025, 8000,  7350};
    // A rate missing from the table falls back to index 4, which is 44100.
    for (int i = 0; i < 13; ++i)
        if (rates[i] == rate)
            return i;
    return 4;
}

media::PassthroughAudio audioInput(const MatroskaTrack& track, const AudioFormatDescription& format) {
    media::PassthroughAudio audio;
    audio.codec = "aac";
    audio.sampleRate = static_cast<int>(std::lround(format.sampleRate));
    audio.channels = static_cast<int>(format.channelsPerFrame);
    audio.timescale = audio.sampleRate;
    if (!track.codecPrivate.empty()) {
        audio.configuration = track.codecPrivate;
    } else {
        // AAC-LC configuration from the rate and channel count.
        const int index = frequencyIndex(audio.sampleRate);
        // The two bytes hold object type 2 in the top five bits, then the four-bit frequency index
        // split across both bytes, then the channel count. 48000 Hz stereo gives index 3 and the
        // bytes 0x11 0x90.
        audio.configuration = {
            static_cast<std::uint8_t>((2 << 3) | (index >> 1)),
            static_cast<std::uint8_t>(((index & 1) << 7) | ((audio.channels & 0x0F) << 3))};
    }
    return audio;
}

// Matroska stores ProRes frames without the frame header a movie keeps in
// front of each one (its size and "icpf"); the header is put back.
std::vector<std::uint8_t> proResSample(std::vector<std::uint8_t> data) {
    static constexpr std::uint8_t mark[] = {'i', 'c', 'p', 'f'};
    // A frame that already has the mark at offset 4 is kept as it is.
    if (data.size() >= 8 && std::equal(std::begin(mark), std::end(mark), data.begin() + 4))
        return data;
    // The stored size includes the 8 header bytes, so a 1000-byte frame gets the header 00 00 03
    // F0; a frame too large for 32 bits stays unframed.
    const std::uint64_t size = data.size() + 8;
    if (size > 0xFFFFFFFFu)
        return data;
    std::vector<std::uint8_t> framed{static_cast<std::uint8_t>(size >> 24),
                                     static_cast<std::uint8_t>(size >> 16),
                                     static_cast<std::uint8_t>(size >> 8),
                                     static_cast<std::uint8_t>(size),
                                     'i',
                                     'c',
                                     'p',
                                     'f'};
    framed.insert(framed.end(), data.begin(), data.end());
    return framed;
}

// A video sample waiting for its decode time.
struct HeldVideo {
    std::vector<std::uint8_t> data;
    std::int64_t duration = 0;
    bool keyframe = false;
};

} // namespace

// The extension is always replaced: "/p/clip.mkv" gives "/p/clip.partial.mp4".
std::filesystem::path partialURL(const std::filesystem::path& destination) {
    std::filesystem::path partial = destination;
    partial.replace_extension();
    partial += ".partial.mp4";
    return partial;
}

// Eight bits per pixel, clamped to 8–80 Mbit/s: 1920x1080 gives 16,588,800, while 640x480 gives
// 2,457,600, which is raised to 8,000,000.
std::int64_t averageBitRate(int width, int height) {
    const double bits = static_cast<double>(width) * static_cast<double>(height) * 8.0;
    return static_cast<std::int64_t>(std::clamp(bits, 8000000.0, 80000000.0));
}

// The start is counted in samples at the rounded rate, and the duration in whole 1024-sample
// packets, at least one. At 48000 Hz, a start of 0.5 s and a duration of 0.043 s give 24000 and 2
// packets, so 2048.
AudioTiming audioTiming(double seconds, double duration, double sampleRate) {
    const double start = std::max(seconds, 0.0);
    const double rate = std::round(sampleRate);
    const auto packets =
        std::max<std::int64_t>(1, std::llround(std::max(duration, 0.0001) * sampleRate / 1024.0));
    return {static_cast<std::int64_t>(std::llround(start * rate)), packets * 1024};
}

void writeProxy(ProxyJob& job, std::stop_token stop) {
    const std::filesystem::path partial = partialURL(job.destination);
    // Any existing partial file is removed, so the writer starts from nothing.
    removeQuietly(partial);
    bool done = false;
    // CleanUp removes the partial file on every exit, exceptions included, until done is set after
    // the rename.
    struct CleanUp {
        const std::filesystem::path& partial;
        bool& done;
        ~CleanUp() {
            if (!done)
                removeQuietly(partial);
        }
    } cleanUp{partial, done};

    if (job.destination.has_parent_path())
        std::filesystem::create_directories(job.destination.parent_path());
    // A decoder in the job selects encode mode; copy mode needs the video format description and
    // fails as unreadable without it.
    const bool encode = job.decoder != nullptr;
    if (!encode && !job.videoFormat)
        throw Failure::unreadable();
    // Encode mode uses the default VideoInput, so its file type is MP4.
    const VideoInput video = encode ? VideoInput{} : videoInput(job.videoTrack, *job.videoFormat);

    std::optional<media::MovieWriter> writer;
    int videoTrack = 0;
    std::optional<int> audioTrack;
    try {
        writer.emplace(partial, video.fileType);
        if (encode) {
            media::H264Settings settings;
            settings.width = job.width;
            settings.height = job.height;
            settings.bitRate = averageBitRate(job.width, job.height);
            videoTrack = writer->addH264(settings);
        } else {
            videoTrack = writer->addVideo(video.description);
        }
        if (job.audioTrack && job.audioFormat)
            audioTrack = writer->addAudio(audioInput(*job.audioTrack, *job.audioFormat));
        writer->start();
    } catch (const media::MediaError& error) {
        // Setup errors become a Failure with conversionMessage text, with the media error nested
        // inside.
        std::throw_with_nested(Failure(conversionMessage(std::string_view(error.what()))));
    }

    auto append = [&](int track, std::span<const std::uint8_t> data, std::int64_t presentation,
                      std::int64_t decode, std::int64_t duration, bool keyframe) {
        try {
            writer->write(track, data, presentation, decode, duration, keyframe);
        } catch (const media::MediaError& error) {
            // Errors from copied writes keep the writer's own text, without conversionMessage.
            std::throw_with_nested(Failure(error.what()));
        }
    };

    DecodeTimeline timeline;
    std::deque<HeldVideo> held;
    std::size_t appended = 0;
    // Each settled time is paired with the oldest held sample, so held samples are written in the
    // order they were pushed.
    auto writeSettled = [&](const std::vector<TimedSample>& settled) {
        for (const TimedSample& times : settled) {
            HeldVideo sample = std::move(held.front());
            held.pop_front();
            append(videoTrack, sample.data, times.presentation, times.decode, sample.duration,
                   sample.keyframe);
            ++appended;
        }
    };

    // Encode mode: presentation times rise strictly by at least one tick.
    std::optional<std::int64_t> lastPicture;
    // A tick at or below the last one is raised to the last plus one: 40000 after 40000 becomes
    // 40001.
    auto decodeAndAppend = [&](const MatroskaSample& sample, double t) {
        std::int64_t ticks = microseconds(t);
        if (lastPicture && ticks <= *lastPicture)
            ticks = *lastPicture + 1;
        try {
            // Each sample gets a new picture buffer. A block that shows nothing returns before the
            // append, so neither lastPicture nor appended changes.
            media::PictureBuffer picture = writer->makePicture(videoTrack);
            const std::int32_t result = picture_decoder_decode(
                job.decoder, sample.data.data(), static_cast<std::int32_t>(sample.data.size()),
                picture.luma(), picture.lumaStride(), picture.chroma(), picture.chromaStride(), job.width,
                job.height);
            if (result == PICTURE_DECODER_NO_PICTURE)
                return;
            // A failed decode or a picture of the wrong size ends the whole proxy with the
            // decoder's message.
            if (result != PICTURE_DECODER_WRITTEN)
                throw Failure(conversionMessage(std::string_view(picture_decoder_message(job.decoder))));
            writer->appendPicture(videoTrack, std::move(picture), ticks);
        } catch (const media::MediaError& error) {
            std::throw_with_nested(Failure(conversionMessage(std::string_view(error.what()))));
        }
        lastPicture = ticks;
        ++appended;
    };

    // When the job has a reader, it takes precedence over the source for samples, byte count and
    // position.
    auto nextSample = [&job]() { return job.reader ? job.reader->nextSample() : job.source.next(); };
    const std::uint64_t byteCount = job.reader ? job.reader->byteCount() : job.source.byteCount;
    auto position = [&job]() { return job.reader ? job.reader->position() : job.source.position(); };
    // Everything before the first video keyframe, audio included, is skipped, and that keyframe's
    // time becomes base, so the proxy starts at 0.
    bool waiting = true;
    double lastVideo = -1.0;
    double base = 0;
    double lastAudio = -1.0;
    std::optional<std::int64_t> lastAudioTick;
    while (auto sample = nextSample()) {
        if (stop.stop_requested())
            throw Cancelled();
        if (job.progress && byteCount != 0 && appended % progressEvery == 0)
            job.progress(std::min(static_cast<double>(position()) /
                                      static_cast<double>(std::max<std::uint64_t>(byteCount, 1)),
                                  1.0));
        const bool isVideo = sample->trackNumber == job.videoTrack.number;
        if (waiting) {
            if (!isVideo || !sample->keyframe)
                continue;
            base = sample->seconds;
            waiting = false;
        }
        const double r = sample->seconds - base;
        // Samples more than a millisecond before base are dropped; those within the millisecond
        // are clamped to 0 below.
        if (r < -0.001)
            continue;
        if (isVideo && encode) {
            // Video times must rise: a time not above the last one becomes the last plus one
            // microsecond.
            const double t = r > lastVideo ? r : lastVideo + 0.000001;
            lastVideo = t;
            decodeAndAppend(*sample, std::max(t, 0.0));
        } else if (isVideo) {
            std::vector<std::uint8_t> data =
                video.lengthPrefixed ? lengthPrefixedNALUnits(sample->data, job.videoTrack.lengthSize)
                                     : std::move(sample->data);
            if (video.proRes)
                data = proResSample(std::move(data));
            // A sample left empty by conversion is skipped before it reaches the queue or the
            // timeline.
            if (data.empty())
                continue;
            // A zero duration falls back to the track default; if both are zero, the sample gets
            // 0.0001 s, which is 100 ticks.
            const double duration = sample->duration > 0 ? sample->duration : job.videoTrack.defaultDuration;
            held.push_back({std::move(data), microseconds(std::max(duration, 0.0001)), sample->keyframe});
            // The presentation time is pushed, and any samples whose times have now settled are
            // written.
            writeSettled(timeline.push(microseconds(std::max(r, 0.0))));
        } else if (audioTrack && sample->trackNumber == job.audioTrack->number && !sample->data.empty()) {
            // Audio times are kept rising in the same way as video times.
            const double ta = r > lastAudio ? r : lastAudio + 0.000001;
            lastAudio = ta;
            const double duration = sample->duration > 0 ? sample->duration : job.audioTrack->defaultDuration;
            const AudioTiming timing = audioTiming(ta, duration, job.audioTrack->sampleRate);
            // Every audio packet is written as a sync sample whose decode time equals its
            // presentation time.
            append(*audioTrack, sample->data, timing.presentation, timing.presentation, timing.duration,
                   true);
        }
    }
    // finish() releases the times the timeline still holds, so the last queued samples are
    // written.
    writeSettled(timeline.finish());
    // If no sample was appended in either mode, the run fails before finish, so no empty movie
    // replaces the destination.
    if (appended == 0)
        throw encode ? Failure(conversionMessage(std::string_view("No picture frames were decoded.")))
                     : Failure::unreadable();
    try {
        writer->finish();
    } catch (const media::MediaError& error) {
        std::throw_with_nested(encode ? Failure(conversionMessage(std::string_view(error.what())))
                                      : Failure(error.what()));
    }
    // The writer is released before the partial file is moved.
    writer.reset();
    // Any existing destination is removed first, then the partial file takes its name.
    removeQuietly(job.destination);
    std::filesystem::rename(partial, job.destination);
    done = true;
    // The final 1.0 is reported only after the rename has succeeded.
    if (job.progress)
        job.progress(1.0);
}

} // namespace quillmark::MatroskaAccess
