/*
 * Wraps one pocketsphinx decoder built from the fixed model folder. State owns the library config
 * and decoder, and keeps the cepstral means the model started with. Those means are copied at
 * construction and written back at every startStream, so each stream starts alike. The calls go in
 * the order startStream, startUtterance, then process, inSpeech and words, then endUtterance. The
 * pool keeps returned decoders in a mutex-guarded list, and a Lease's deleter hands each decoder
 * back to its pool.
 */
#include "platform/speech/SphinxDecoder.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/speech/SpeechRecognizer.h"

extern "C" {
#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/logmath.h>
}

namespace quillmark::speech {

namespace {

constexpr const char* modelFolderPath = "/usr/share/pocketsphinx/model/en-us";

std::filesystem::path acousticModel() {
    return englishModelFolder() / "en-us";
}
std::filesystem::path languageModel() {
    return englishModelFolder() / "en-us.lm.bin";
}
std::filesystem::path dictionary() {
    return englishModelFolder() / "cmudict-en-us.dict";
}

// The library logs every setting and utterance to standard error by default.
void quietLibraryLog() {
    // The log is switched off once for the process, even when decoders are built on several
    // threads at the same time.
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

// Silence, sentence marks and noises: "<s>", "</s>", "<sil>", "[NOISE]", "[SPEECH]".
bool isFiller(const std::string& word) {
    // A null spelling, turned into an empty word, is dropped as well.
    return word.empty() || word.front() == '<' || word.front() == '[' || word.front() == '+';
}

// "the(2)" names the second pronunciation of "the".
std::string withoutPronunciationNumber(std::string word) {
    const auto open = word.find('(');
    // open > 0 keeps a word that starts with '(' whole, and the closing ')' must end the word:
    // "the(2)" becomes "the", while "(2)" stays as it is.
    if (open != std::string::npos && open > 0 && word.back() == ')')
        word.erase(open);
    return word;
}

} // namespace

std::filesystem::path englishModelFolder() {
    return modelFolderPath;
}

// The error_code overloads make a missing or unreadable file count as not installed instead of
// throwing; the acoustic model is checked through its mdef file.
bool englishModelInstalled() {
    std::error_code error;
    return std::filesystem::is_regular_file(acousticModel() / "mdef", error) &&
           std::filesystem::is_regular_file(languageModel(), error) &&
           std::filesystem::is_regular_file(dictionary(), error);
}

struct SphinxDecoder::State {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    std::vector<mfcc_t> initialMeans;
    bool utteranceOpen = false;

    // The decoder is freed before the config it was built from.
    ~State() {
        if (decoder)
            ps_free(decoder);
        if (config)
            cmd_ln_free_r(config);
    }

    cmn_t* means() const {
        feat_t* features = ps_get_feat(decoder);
        return features ? features->cmn_struct : nullptr;
    }
};

SphinxDecoder::SphinxDecoder() : state_(std::make_unique<State>()) {
    quietLibraryLog();
    const std::string hmm = acousticModel().string();
    const std::string lm = languageModel().string();
    const std::string dict = dictionary().string();
    // With strict parsing (TRUE), an argument pocketsphinx does not know makes cmd_ln_init fail
    // and return null.
    state_->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict",
                                 dict.c_str(), nullptr);
    if (!state_->config)
        throw SpeechError("The speech model settings could not be read.");
    state_->decoder = ps_init(state_->config);
    if (!state_->decoder)
        throw SpeechError("The speech model could not be loaded from " + englishModelFolder().string() + ".");
    // Left empty when the decoder has no feature normalisation, and then startStream restores
    // nothing.
    if (cmn_t* means = state_->means())
        state_->initialMeans.assign(means->cmn_mean, means->cmn_mean + means->veclen);
}

SphinxDecoder::~SphinxDecoder() = default;

void SphinxDecoder::startStream() {
    // A recognition that was stopped half-way leaves its utterance open; the
    // decoder refuses a new stream until it is closed.
    if (state_->utteranceOpen) {
        ps_end_utt(state_->decoder);
        state_->utteranceOpen = false;
    }
    if (ps_start_stream(state_->decoder) < 0)
        throw SpeechError("The speech decoder could not start.");
    // Puts back the means copied at construction, replacing what earlier streams adapted.
    if (cmn_t* means = state_->means(); means && !state_->initialMeans.empty())
        cmn_live_set(means, state_->initialMeans.data());
}

void SphinxDecoder::startUtterance() {
    if (ps_start_utt(state_->decoder) < 0)
        throw SpeechError("The speech decoder could not start an utterance.");
    // Set only after ps_start_utt succeeds, so startStream closes only an utterance that really
    // opened.
    state_->utteranceOpen = true;
}

void SphinxDecoder::process(std::span<const std::int16_t> samples) {
    if (samples.empty())
        return;
    // Both flags are FALSE, so the search runs on each block as one piece of a continuing
    // utterance.
    if (ps_process_raw(state_->decoder, samples.data(), samples.size(), FALSE, FALSE) < 0)
        throw SpeechError("The speech decoder could not process the audio.");
}

bool SphinxDecoder::inSpeech() const {
    return ps_get_in_speech(state_->decoder) != 0;
}

void SphinxDecoder::endUtterance() {
    // Cleared before ps_end_utt, so a failed end is not tried again by the next startStream.
    state_->utteranceOpen = false;
    if (ps_end_utt(state_->decoder) < 0)
        throw SpeechError("The speech decoder could not finish an utterance.");
}

std::vector<SphinxWord> SphinxDecoder::words() const {
    std::vector<SphinxWord> words;
    logmath_t* logmath = ps_get_logmath(state_->decoder);
    for (ps_seg_t* segment = ps_seg_iter(state_->decoder); segment; segment = ps_seg_next(segment)) {
        const char* spelled = ps_seg_word(segment);
        std::string word = spelled ? spelled : "";
        if (isFiller(word))
            continue;
        SphinxWord entry;
        entry.word = withoutPronunciationNumber(std::move(word));
        ps_seg_frames(segment, &entry.startFrame, &entry.endFrame);
        const int32 posterior = ps_seg_prob(segment, nullptr, nullptr, nullptr);
        // The segment's log posterior becomes a probability through the decoder's logmath, clamped
        // into 0…1.
        entry.confidence = std::clamp(logmath_exp(logmath, posterior), 0.0, 1.0);
        words.push_back(std::move(entry));
    }
    return words;
}

struct SphinxDecoderPool::State {
    std::mutex mutex;
    std::vector<std::unique_ptr<SphinxDecoder>> idle;
};

SphinxDecoderPool::SphinxDecoderPool() : state_(std::make_shared<State>()) {}

SphinxDecoderPool& SphinxDecoderPool::shared() {
    // Never destroyed: a recognition nobody waits for may still hold a
    // decoder while the process exits.
    static auto* pool = new SphinxDecoderPool();
    return *pool;
}

SphinxDecoderPool::Lease SphinxDecoderPool::acquire() {
    {
        // The lock covers only the idle list, so a new decoder loads its model without blocking
        // other acquires and returns.
        std::lock_guard lock(state_->mutex);
        if (!state_->idle.empty()) {
            // The decoder is released before pop_back, so removing the list entry does not destroy
            // it.
            SphinxDecoder* decoder = state_->idle.back().release();
            state_->idle.pop_back();
            return Lease(decoder, Return{this});
        }
    }
    return Lease(new SphinxDecoder(), Return{this});
}

void SphinxDecoderPool::giveBack(SphinxDecoder* decoder) {
    std::unique_ptr<SphinxDecoder> owned(decoder);
    // One decoder per core at most is worth keeping (each holds the whole model).
    const std::size_t keep = std::max(1U, std::thread::hardware_concurrency());
    // owned is declared before the lock, so a decoder that is not kept is destroyed after the lock
    // is released.
    std::lock_guard lock(state_->mutex);
    if (state_->idle.size() < keep)
        state_->idle.push_back(std::move(owned));
}

void SphinxDecoderPool::Return::operator()(SphinxDecoder* decoder) const {
    pool->giveBack(decoder);
}

} // namespace quillmark::speech
