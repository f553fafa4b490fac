#pragma once

// The units of one still in the content-pack export, and the values of the
// still's iteration they read. Each unit has two halves: making its picture
// and encoding it in memory, which reads the run and the still only and so
// may run on any thread ahead of the export; and placing the encoded file,
// on the export thread in pack order, which writes under a temporary name in
// its folder, renames on success, appends its files and records to the run,
// and throws on a failed write after removing what it had started, so the
// pass can report the failure and go on. The write… functions do both.

#include <QImage>

#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "export/pack/PackExportRun.h"
#include "export/pack/PackUnitFiles.h"
#include "model/CandidateFrame.h"
#include "model/SocialFormat.h"
#include "model/StillUpscale.h"
#include "stills/pictures/StillCrop.h"

namespace quillmark::MediaExporter {

struct PackStill {
    CandidateFrame frame;
    std::size_t index = 0;          // position in the export list, from 0
    std::string openingText;        // "Exporting still 2 of 5"
    std::string openingMessage;     // with the saved-still note when it applies
    QImage picture;                 // as written as the still file (upscaled when that ran)
    double sourceTime = 0;          // the time the picture shows
    bool savedPicture = false;      // taken from a picture already saved for the still
    bool rescuedPicture = false;    // taken from the still's creative upscale file
    bool masterFrameFailed = false; // the master was read for it and gave no picture
    StillUpscale appliedUpscale = StillUpscale::original;
    std::filesystem::path stillFile; // set by writeStillFile
    // Where the picture's subject lies: found by the first social size and
    // reused by the others, since finding it reads the whole picture.
    mutable std::optional<StillPixels::PictureSubject> subject;
};

// A unit's encoded file made ahead of its turn, or the error making it met.
struct PreparedImage {
    std::optional<EncodedImage> image;
    std::exception_ptr error;
    // The encoded file; rethrows the error.
    const EncodedImage& get() const {
        if (error)
            std::rethrow_exception(error);
        return image.value();
    }
};

// Runs `make`, keeping what it returns or what it throws.
template <class Make> PreparedImage prepareImage(Make&& make) {
    PreparedImage prepared;
    try {
        prepared.image = make();
    } catch (...) {
        prepared.error = std::current_exception();
    }
    return prepared;
}

// The encoded still file: the still's picture in the export's still format.
EncodedImage stillFileImage(const PackExportRun& run, const PackStill& still);
// Places the still file `image` (encoded from still.picture) under the
// still's name: its contact-sheet cell and record; sets still.stillFile.
void placeStillFile(PackExportRun& run, PackStill& still, const EncodedImage& image);

// The encoded creative version, or none when the picture came from the
// creative file or the still has no readable creative upscale file.
std::optional<EncodedImage> creativeVersionImage(const PackExportRun& run, const PackStill& still);
// Places it beside the still file, and for a hero its copy in the social
// library (a failed copy is dropped).
void placeCreativeVersion(PackExportRun& run, const PackStill& still, const EncodedImage& image);

// The encoded watermarked proof: the picture reduced for review with the
// mark drawn; throws MediaExporterError cannotEncodeImage when the mark could
// not be drawn.
EncodedImage proofImage(const PackExportRun& run, const PackStill& still);
void placeWatermarkedProof(PackExportRun& run, const PackStill& still, const EncodedImage& image);

// One encoded social size: the picture cropped around its subject (found
// once per still) and resized to the format.
EncodedImage socialSizeImage(const PackExportRun& run, const PackStill& still, SocialFormat format);
void placeStillSocialSize(PackExportRun& run, const PackStill& still, SocialFormat format,
                          const std::filesystem::path& folder, const EncodedImage& image);

// The still file in the heroes or stills folder, its contact-sheet cell and record.
void writeStillFile(PackExportRun& run, PackStill& still);

// The still's creative version beside its still file, and for a hero its
// copy in the social library (a failed copy is dropped). False when the
// picture came from the creative file or the still has no readable creative
// upscale file; throws when one could not be written. Counts and reports
// nothing: true is one more written still for the pass.
bool writeCreativeVersion(PackExportRun& run, const PackStill& still);

// A hero select's copy in the social library, with its record; nothing for
// a still that is not a hero. A plain byte copy that never replaces an item
// at its name; throws when it could not be made. Counts and reports nothing.
void writeHeroSocialCopy(PackExportRun& run, const PackStill& still);

// The watermarked proof in the proofs folder, its gallery figure and record.
// Throws when the mark could not be drawn or the proof written
// (MediaExporterError::cannotEncodeImage for both). The pass checks for
// cancellation before it and counts and reports it ("Writing proofs").
void writeWatermarkedProof(PackExportRun& run, const PackStill& still);

// The social-size folder of `format` inside the stills folder, made when
// missing; throws the file error when it cannot be made (that ends the export).
std::filesystem::path socialSizeFolder(PackExportRun& run, SocialFormat format);

// One social size of the still in `folder`, with its record; throws when it
// could not be written. The pass checks for cancellation before it and
// counts and reports it ("Writing " + title).
void writeStillSocialSize(PackExportRun& run, const PackStill& still, SocialFormat format,
                          const std::filesystem::path& folder);

// The print pass: three one-sheets for each print still whose picture the
// still pass kept, each counted and reported on success; failures dropped.
void writePrintSheets(PackExportRun& run);

} // namespace quillmark::MediaExporter
