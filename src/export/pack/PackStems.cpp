/*
 * Copies the project's vocal and instrumental stems into the stems folder. Each stem goes first to
 * a hidden scratch name with a random suffix, and is renamed to its final name only if that name
 * is free. Any error, from a missing source to a taken name, is logged and counted as a skipped
 * stem without stopping the export.
 */
#include "export/pack/PackStems.h"

#include <exception>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ScratchFile.h"
#include "platform/foundation/Uuid.h"

namespace quillmark::MediaExporter {

namespace {

namespace fs = std::filesystem;

struct StemKind {
    const char* suffix; // after the prefix in the file name
    const char* kind;   // the record's kind
    const char* reason;
};

// The two stems differ only in these three strings; copyStem does the rest.
constexpr StemKind kVocals{"-vocals.wav", "vocal_stem", "Vocal stem"};
constexpr StemKind kInstrumental{"-instrumental.wav", "instrumental_stem", "Instrumental stem"};

// The error_code overload makes an unreadable path yield false instead of throwing.
bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Copies the stem under its own name; throws when it does not lie there complete.
void copyStemFile(const fs::path& source, const fs::path& target) {
    // The scratch file sits in the target's own folder, so the final rename stays within one
    // folder.
    const ScratchFile partial(target.parent_path() /
                              ("." + target.filename().string() + ".part-" + Uuid::random().toString()));
    // copy_options::none makes the copy fail if something already has the scratch name, rather
    // than overwriting it.
    fs::copy_file(source, partial.path(), fs::copy_options::none);
    if (!renameNoReplace(partial.path(), target))
        throw std::runtime_error("Another file already has the stem's name.");
}

void copyStem(PackExportRun& run, const std::string& storedPath, const std::string& prefix,
              const StemKind& stem) {
    // An empty stored path means the project has no stem of this kind; it is neither skipped nor
    // counted.
    if (storedPath.empty())
        return;
    const fs::path target = run.folder(PackFolder::stems) / (prefix + stem.suffix);
    try {
        if (!isRegularFile(storedPath))
            throw std::runtime_error(
                fmt::format("The separated stem “{}” is not a file any more.", storedPath));
        copyStemFile(storedPath, target);
    } catch (const std::exception& error) {
        logSkippedUnit(target, error);
        ++run.skipped.stems;
        return;
    }
    run.addFile(target);
    // A stem spans the whole track, so it carries the master's duration with a zero timestamp and
    // score.
    run.addRecord({.kind = stem.kind,
                   .file = relativePath(target, run.stagingPath()),
                   .sourceTimestamp = 0,
                   .duration = run.masterDuration,
                   .score = 0,
                   .reason = stem.reason,
                   .lyric = std::nullopt,
                   .action = std::nullopt});
    ++run.stemsCopied;
}

} // namespace

void copyStems(PackExportRun& run) {
    const std::string prefix = run.filePrefix();
    // Reset so the count covers this call only.
    run.stemsCopied = 0;
    copyStem(run, run.project.vocalStemPath, prefix, kVocals);
    copyStem(run, run.project.instrumentalStemPath, prefix, kInstrumental);
}

} // namespace quillmark::MediaExporter
