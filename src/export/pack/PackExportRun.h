#pragma once

// The state of one content-pack export, shared by its phases: the staging
// folder and pack folders, the lists every phase appends to, the step counter
// and its progress rule, the cancellation check and the master the phases
// read. One run owns one of these; nothing in it is shared with another run.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "export/clips/ContactSheet.h"
#include "export/clips/Manifests.h"
#include "export/clips/PackFileHelpers.h"
#include "export/pack/PackExportEntryPoints.h"
#include "export/pack/PackOrderedPass.h"
#include "export/pack/PackResult.h"
#include "model/CandidateFrame.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/MotionCandidate.h"
#include "model/PackFolder.h"
#include "model/QuillmarkProject.h"
#include "model/SocialFormat.h"
#include "model/StudioProfile.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Uuid.h"

namespace quillmark::MediaExporter {

// Called on the export thread with a message and a fraction; returns before
// the export goes on. A caller that hops to the main thread does so inside.
using PackProgress = std::function<void(const std::string& message, double fraction)>;

struct PackExportRun {
    // The routine's own copies.
    QuillmarkProject project;
    StudioProfile studio;
    ExportOptions options;
    LibraryLocations locations;

    // Fixed at the start.
    std::vector<CandidateFrame> stills;   // framesForExport, in export order
    std::vector<MotionCandidate> motions; // motionsForExport

    std::string packName;
    std::filesystem::path destination;
    std::filesystem::path packURL;                       // destination / packName, made only by the commit
    std::optional<StagingFolder> staging;                // set once the staging folder exists
    std::map<PackFolder, std::filesystem::path> folders; // all eight, made or not
    std::filesystem::path clipsMP4Folder;                // clips / "MP4"
    std::filesystem::path clipsGIFFolder;                // clips / "GIF"

    // The master as the caller named it (the manifest's source name, the
    // verticals' picture and sound), and as the phases read it.
    std::filesystem::path master;
    std::filesystem::path readableMaster;
    bool hasVideoTrack = false;
    double masterDuration = 0; // the export duration

    // Shared lists, only ever appended to, in writing order.
    std::vector<std::filesystem::path> files;
    std::vector<ExportManifestRecord> records;
    std::vector<ContactImage> contactImages;
    std::vector<std::pair<std::string, std::string>> proofFigures; // file name, caption

    std::vector<SocialFormat> stillSocialFormats;
    std::vector<SocialFormat> clipSocialFormats;
    std::vector<CandidateFrame> printStills;
    std::unordered_set<Uuid> printStillIDs;
    std::unordered_map<Uuid, QImage> printPictures;
    std::optional<QImage> studioLogo;

    // Counts of the still pass, read by the result.
    std::int64_t savedStillFallbackCount = 0;
    // Of those, the stills whose master frame was read and failed.
    std::int64_t masterFrameFailureCount = 0;
    // Still files and creative versions written; read by the check that ends the still pass.
    std::int64_t stillFilesWritten = 0;

    // Units left out after a failure, by kind; read by the result.
    PackSkippedUnits skipped;

    // Counts of the later passes, read by the delivery notes.
    std::int64_t verticalsWritten = 0;
    std::int64_t stemsCopied = 0;

    std::int64_t done = 0;
    std::int64_t total = 1;

    PackExportEntryPoints entry;
    // How many motions, or verticals, are written side by side.
    std::size_t clipWorkers = packClipWorkerCount();
    PackProgress progress; // may be empty
    std::stop_token stop;

    std::filesystem::path stagingPath() const { return staging ? staging->path() : std::filesystem::path{}; }
    const std::filesystem::path& folder(PackFolder which) const { return folders.at(which); }
    // The master the caller named; the readable one when none was set.
    const std::filesystem::path& givenMaster() const { return master.empty() ? readableMaster : master; }
    // The first part of every clip, stem and vertical name: the artist's
    // slug, else the title's.
    std::string filePrefix() const { return slug(project.artist.empty() ? project.title() : project.artist); }
    double fraction() const { return static_cast<double>(done) / static_cast<double>(total); }

    // A finished unit: the counter rises by `units`, then the report goes out.
    void reportProgress(const std::string& message, std::int64_t units = 1) {
        done += units;
        report(message);
    }
    // A report at the unchanged counter.
    void report(const std::string& message) const {
        if (progress)
            progress(message, fraction());
    }
    void throwIfCancelled() const { checkStop(stop); }

    // Appends a written file (and its record, when it has one).
    void addFile(const std::filesystem::path& file) { files.push_back(file); }
    void addRecord(ExportManifestRecord record) { records.push_back(std::move(record)); }
};

} // namespace quillmark::MediaExporter
