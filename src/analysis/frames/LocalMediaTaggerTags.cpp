/*
 * Tags a picture on a shared thread pool, racing the tag work against a time-out on the shared
 * deadline timer. Whichever side calls TagResume::finish first takes the continuation; the later
 * call finds it empty and does nothing. searchTags blocks on a promise fed by that continuation.
 * The tags themselves merge cleaned scene labels with tone words and colour names.
 */
#include "analysis/frames/LocalMediaTagger.h"

#include <algorithm>
#include <array>
#include <future>
#include <set>
#include <string_view>

#include <QChar>
#include <QString>
#include <QThreadPool>

#include "analysis/frames/LocalMediaTaggerDeadlines.h"
#include "analysis/frames/SceneColorTags.h"
#include "platform/foundation/Text.h"

namespace quillmark::LocalMediaTagger {

namespace {

constexpr int sceneTagLimit = 5;
constexpr int colourNameLimit = 3;
constexpr double lowestConfidence = 0.25;
constexpr double shortestWait = 0.05;
constexpr std::size_t longestTag = 48;

constexpr std::array<std::string_view, 6> stopWords{"object", "entity", "thing", "unknown", "other", "image"};

// The tag tasks of every search share one pool, sized to the machine; a
// search never waits for the pool beyond its own time limit.
QThreadPool& tagPool() {
    static QThreadPool pool;
    return pool;
}

bool onlyNumbersAndSpaces(const std::string& text) {
    const QString qtext = QString::fromStdString(text);
    // Checks Unicode code points, so digits of any script count as numbers.
    for (char32_t c : qtext.toUcs4()) {
        if (!QChar::isNumber(c) && c != U' ')
            return false;
    }
    return true;
}

} // namespace

void TagResume::finish(std::vector<std::string> tags) {
    TagContinuation taken;
    {
        std::lock_guard guard(lock);
        // The continuation is taken under the lock and called outside it, so only the first caller
        // runs it and the lock is not held during the call.
        taken = std::move(continuation);
        continuation = nullptr;
    }
    if (taken)
        taken(std::move(tags));
}

void startTagTask(TagContinuation continuation, const std::shared_ptr<TagResume>& resume,
                  const QImage& picture, double limit, const vision::KnownFaces& faces,
                  TagDeadlines& deadlines) {
    {
        // The continuation is stored before either task starts, so neither task can finish against
        // an empty slot by racing ahead.
        std::lock_guard guard(resume->lock);
        resume->continuation = std::move(continuation);
    }
    // The task holds its own copies of the picture, the faces and the shared resume, so it may
    // outlive the search; finish drops its result when the time-out came first.
    tagPool().start([resume, picture, faces] { resume->finish(imageTags(picture, faces)); });
    // NaN and limits below 0.05 s both wait 0.05 s.
    const double wait = std::isnan(limit) ? shortestWait : std::max(limit, shortestWait);
    deadlines.after(wait, [resume] { resume->finish({}); });
}

std::vector<std::string> searchTags(const QImage& picture, double within, const vision::KnownFaces& faces) {
    auto promise = std::make_shared<std::promise<std::vector<std::string>>>();
    std::future<std::vector<std::string>> result = promise->get_future();
    // The promise is set once, because finish hands the continuation to a single caller.
    startTagTask([promise](std::vector<std::string> tags) { promise->set_value(std::move(tags)); },
                 std::make_shared<TagResume>(), picture, within, faces);
    // Blocks until either the tags or the time-out's empty list arrive.
    return result.get();
}

void waitForTagTasks() {
    tagPool().waitForDone();
}

std::vector<std::string> imageTags(const QImage& picture, const vision::KnownFaces& faces) {
    const std::vector<std::string> scene = sceneTags(picture, sceneTagLimit, faces);
    const ColorTags::ToneMetrics tone = ColorTags::toneMetrics(picture);
    const std::vector<std::string> toneWords =
        ColorTags::toneWords(scene, tone.brightness, tone.warmth, tone.contrast);
    const std::vector<std::string> colours = ColorTags::colorNames(picture, colourNameLimit);
    return ColorTags::merge(scene, toneWords, colours);
}

std::vector<std::string> sceneTags(const QImage& picture, int limit, const vision::KnownFaces& faces) {
    const std::optional<std::vector<vision::SceneClassification>> observations =
        vision::classifyScene(picture, faces);
    if (!observations)
        return {};
    return sceneTags(*observations, limit);
}

std::vector<std::string> sceneTags(const std::vector<vision::SceneClassification>& observations, int limit) {
    std::vector<std::string> tags;
    if (limit <= 0)
        return tags;
    // The sort by descending confidence is stable, so the classifier's order holds among equal
    // confidences.
    std::vector<vision::SceneClassification> ordered = observations;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.confidence > b.confidence; });
    std::set<std::string> seen;
    for (const vision::SceneClassification& observation : ordered) {
        // The comparison is negated so that a NaN confidence is skipped too.
        if (!(observation.confidence >= lowestConfidence))
            continue;
        std::optional<std::string> tag = cleanTag(observation.identifier);
        // A tag that repeats after cleaning keeps only its first, highest-confidence occurrence,
        // and repeats do not count toward the limit.
        if (!tag || !seen.insert(*tag).second)
            continue;
        tags.push_back(std::move(*tag));
        if (static_cast<int>(tags.size()) >= limit)
            break;
    }
    return tags;
}

std::optional<std::string> cleanTag(const std::string& identifier) {
    std::string text = trimmed(identifier);
    // Identifiers containing a dot or a slash are rejected whole.
    if (text.empty() || text.find_first_of("./") != std::string::npos)
        return std::nullopt;
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '_' || c == '-'; }, ' ');
    // For example, " Sky_Blue--scene " is trimmed, has its underscores and dashes turned into
    // spaces, is lowercased, and has its runs of spaces collapsed, giving "sky blue scene".
    const std::string tag = joined(splitOnWhitespace(lowercased(text)), " ");
    const std::size_t length = characterCount(tag);
    // Length is counted in characters, not bytes. Tags made only of numbers and spaces, such as
    // "42" or "3 4", are rejected.
    if (length < 2 || length > longestTag || onlyNumbersAndSpaces(tag))
        return std::nullopt;
    // Stop words are compared after cleaning, so "Other_" is rejected as "other".
    if (std::find(stopWords.begin(), stopWords.end(), tag) != stopWords.end())
        return std::nullopt;
    return tag;
}

} // namespace quillmark::LocalMediaTagger
