/*
 * Builds a single clip export: a file name from the project's artist or title, the start time and
 * the requested formats; a request that captures everything the worker needs from the project; the
 * status texts; and the write itself, run with the master opened through the request's grant.
 * clipExportRequest derives the suggested name and the gif-only and source-only flags from the
 * same plan, so the name's ending and the flags agree.
 */
#include "app/actions/ClipExport.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/actions/ExportSources.h"
#include "model/DisplayTexts.h"
#include "platform/foundation/UnicodeText.h"

namespace quillmark {

namespace {

// Marks are excluded even though isLetterMarkOrNumber accepts them, so a combining mark left after
// folding turns into "-".
bool isLetterOrDigit(char32_t scalar) {
    return isLetterMarkOrNumber(scalar) && !isMarkScalar(scalar);
}

// "Café & Co" → "cafe--co"; "clip" when nothing is left.
std::string clipSlug(const std::string& base) {
    // E.g. "Café & Co" folds to "cafe & co", the space, "&" and space each become "-" to give
    // "cafe---co", and the pair fold below leaves "cafe--co".
    std::string safe;
    for (const char32_t scalar : unicodeScalars(foldedCaseAndDiacritics(base)))
        safe += fileSafeCharacter(scalar,
                                  [](char32_t c) { return isLetterOrDigit(c) || c == U'-' || c == U'_'; });
    // One pass from the left: a run of three hyphens leaves two.
    std::string folded;
    for (std::size_t i = 0; i < safe.size();) {
        if (safe.compare(i, 2, "--") == 0) {
            folded += '-';
            i += 2;
        } else {
            folded += safe[i++];
        }
    }
    // An empty result, or one made only of hyphens, falls back to "clip".
    const auto first = folded.find_first_not_of('-');
    if (first == std::string::npos)
        return "clip";
    // Folding has already lowered the case.
    return folded.substr(first, folded.find_last_not_of('-') - first + 1);
}

std::string socialEnding(SocialFormat format) {
    // " / " collapses into a single "-" before the remaining spaces become "-", so "a / b" gives
    // "a-b" rather than "a---b".
    std::string text = foldedCaseAndDiacritics(title(format));
    for (std::string::size_type at; (at = text.find(" / ")) != std::string::npos;)
        text.replace(at, 3, "-");
    std::replace(text.begin(), text.end(), ' ', '-');
    return text;
}

} // namespace

std::string fileSafeCharacter(char32_t scalar, const std::function<bool(char32_t)>& allowed) {
    // Each disallowed scalar becomes exactly one hyphen; an allowed one is written as UTF-8.
    return allowed(scalar) ? utf8Text(std::u32string(1, scalar)) : std::string("-");
}

std::string clipFileName(const QuillmarkProject* project, const MotionCandidate& motion,
                         const std::optional<ClipExportPlan>& plan) {
    std::string base = "clip";
    // A non-empty artist wins over the title; a null project keeps "clip".
    if (project != nullptr)
        base = project->artist.empty() ? project->title() : project->artist;
    // The plan's start is preferred over the clip's own; colons are swapped for hyphens so the
    // time is usable in a file name, e.g. "01:23" becomes "01-23".
    std::string time = clockText(plan ? plan->start : motion.start);
    std::replace(time.begin(), time.end(), ':', '-');
    std::string name = clipSlug(base) + "-motion-" + time;
    // A single social format with nothing else is named after that format; a GIF alone ends
    // ".gif"; every other mix, several outputs included, ends ".mp4".
    if (plan && plan->socialFormats.size() == 1 && !plan->includeSourceMP4 && !plan->includeGIF)
        return name + "-" + socialEnding(plan->socialFormats.front()) + ".mp4";
    if (plan && plan->includeGIF && !plan->includeSourceMP4 && plan->socialFormats.empty())
        return name + ".gif";
    return name + ".mp4";
}

ClipExportRequest clipExportRequest(const QuillmarkProject& project, const MotionCandidate& motion,
                                    const ClipExportKindSet& kinds, const ExportOptions& options,
                                    const std::filesystem::path& cacheFolder) {
    ClipExportRequest request;
    request.projectID = project.id;
    request.plan = ClipExportPlan(motion, kinds);
    request.suggestedName = clipFileName(&project, motion, request.plan);
    request.gifOnly =
        request.plan.includeGIF && !request.plan.includeSourceMP4 && request.plan.socialFormats.empty();
    // sourceOnly holds only when the requested kinds are exactly the set holding the source MP4.
    request.sourceOnly =
        request.plan.includeSourceMP4 && kinds == ClipExportKindSet{ClipExportKind::sourceMP4()};
    // A project without a bookmark gets an empty grant.
    request.masterGrant = project.sourceBookmark.value_or(std::vector<std::uint8_t>{});
    request.motion = motion;
    request.transcript = project.transcript;
    request.options = options;
    request.cacheFolder = cacheFolder;
    return request;
}

std::string clipWritingText(const ClipExportRequest& request) {
    return request.sourceOnly ? "Writing high-resolution clip" : "Writing selected clip formats";
}

std::string clipSavedText(std::size_t count, const std::filesystem::path& destination) {
    const std::string name = destination.filename().string();
    // Zero files also get the singular text.
    if (count < 2)
        return fmt::format("Clip saved to {}.", name);
    return fmt::format("Saved {} clip files next to {}.", count, name);
}

std::vector<std::filesystem::path> writeClipExport(const ClipExportRequest& request,
                                                   const std::filesystem::path& destination,
                                                   std::stop_token stop,
                                                   const MediaExporter::PlannedClipWriters& writers) {
    // The export runs inside the callback, which receives the master's path resolved from the
    // grant, so the master stays open for the whole write.
    return withSecurityScopedBookmark(request.masterGrant, [&](const std::filesystem::path& master) {
        return MediaExporter::exportPlannedClip(master, request.motion, request.transcript, request.options,
                                                destination, request.plan, request.cacheFolder, writers,
                                                stop);
    });
}

} // namespace quillmark
