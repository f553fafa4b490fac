/*
 * Builds the DELIVERY.txt cover note as one string, appended section by section: a heading block,
 * a CONTENTS list, a FOLDERS list and the studio's sign-off. The project's preset picks wedding or
 * release wording throughout, and the export options decide which optional lines appear. Folder
 * names come from folderName with the project and library locations, so the note names the folders
 * as that function resolves them. Social and clip sizes come from the options' resolved social
 * formats.
 */
#include "export/clips/DeliveryNotes.h"

#include <fmt/format.h>

#include "export/clips/LongDate.h"
#include "model/ProjectPackRules.h"
#include "model/SocialFormat.h"

namespace quillmark::MediaExporter {

namespace {

// Fills an empty field with an em dash so a heading line never ends in a bare "Artist: ".
std::string orDash(const std::string& text) {
    return text.empty() ? "—" : text;
}

} // namespace

std::string deliveryNotes(const QuillmarkProject& project, const StudioProfile& studio,
                          const DeliveryCounts& counts, const ExportOptions& options,
                          const LibraryLocations& locations) {
    // Computed once; every wording choice below branches on it.
    const bool wedding = project.preset == PackPreset::wedding;
    // An empty studio name falls back to a generic phrase for the sign-off line.
    const std::string studioName = studio.name.empty() ? "the production studio" : studio.name;
    // Captures project and locations by reference so each folder line only passes which folder it
    // wants.
    const auto folder = [&](PackFolder which) { return folderName(project, which, locations); };
    const std::vector<SocialFormat> socialFormats = options.resolvedSocialFormats();
    // Clip sizes are whatever clipFormats derives from the resolved formats; an empty result drops
    // the Social/ clause below.
    const std::vector<SocialFormat> clipSizes = clipFormats(socialFormats);

    std::string text = project.title() + "\n";
    if (wedding) {
        text += "Couple: " + orDash(project.artist) + "\n";
        // For a wedding the artist field carries the couple and the song field the venue.
        text += "Venue: " + orDash(project.song) + "\n";
        text += "Wedding date: " + longDateText(project.releaseDate) + "\n";
    } else {
        text += "Artist: " + orDash(project.artist) + "\n";
        text += "Release: " + longDateText(project.releaseDate) + "\n";
    }

    // For example 40 PNG stills with 3 social sizes reads "• 40 named source-resolution PNG stills
    // plus 3 social sizes".
    text += fmt::format("\nCONTENTS\n• {} named source-resolution {} stills", counts.stills,
                        options.stillFormat == StillFormat::png ? "PNG" : "JPEG");
    if (!socialFormats.empty())
        text += fmt::format(" plus {} social sizes", socialFormats.size());
    text += fmt::format("\n• {} selected motion moments", counts.motions);
    // The motion line is built from fragments, so with MP4 and GIF both off it ends straight after
    // "motion moments".
    if (options.includeMP4)
        text += " as H.264 MP4";
    if (options.includeGIF)
        text += " and GIF";
    if (!wedding)
        text += " — original plus lyric burn-in when Add lyrics is on";
    if (!clipSizes.empty())
        text += fmt::format("; {} clip sizes in Social/", clipSizes.size());
    text += fmt::format("\n• {} captioned 9:16 verticals\n", counts.verticals);
    // The stems line, and its folder line below, appear only when at least one stem was written.
    if (counts.stems >= 1)
        text += fmt::format("• {} audio stems\n", counts.stems);
    text += "• JSON and CSV source-timestamp manifests\n";
    if (options.includeContactSheet)
        text += "• Branded PDF contact sheet\n";
    if (options.includeTranscript)
        text += "• Timed transcript (SRT/VTT) and action map\n";
    if (options.includePrint)
        text += wedding ? "• Save the date, thank-you, and 11×17 one-sheets with the couple’s names\n"
                        : "• Announcement print: square, story, and 11×17 one-sheets with artist name\n";
    if (options.includeProofs)
        text += "• Watermarked proof gallery (drop " + folder(PackFolder::proofs) +
                " on Drive and share the folder link)\n";

    text += "\nFOLDERS\n";
    text += folder(PackFolder::heroes) + " — named hero stills\n";
    text += folder(PackFolder::stills) + " — " +
            (wedding ? "gallery stills and social sizes"
                     : "named still library and social sizes (IG, YouTube, Spotify, Apple, headers)") +
            "\n";
    text += folder(PackFolder::clips) + " — " +
            (wedding ? "highlight clips" : "short-form MP4 and GIF assets") + "\n";
    text +=
        folder(PackFolder::delivery) + " — manifests, captions, action map, contact sheet, and these notes\n";
    text += folder(PackFolder::verticals) + " — " + (wedding ? "Story / Reels cuts" : "captioned 9:16 MP4s") +
            "\n";
    if (counts.stems >= 1)
        text += folder(PackFolder::stems) + " — vocal and instrumental\n";
    if (options.includePrint)
        text += folder(PackFolder::print) + " — " +
                (wedding ? "save the date, thank-you, and one-sheet"
                         : "announcement square, story, and one-sheet") +
                "\n";
    if (options.includeProofs)
        text += folder(PackFolder::proofs) +
                " — watermarked review stills and index.html. Not for publication.\n";

    // Two line feeds leave a blank line before the sign-off; an empty email still gives its own
    // empty line, and the website goes last with no line feed after it.
    text += "\n\nDelivered by " + studioName + "\n";
    text += studio.email + "\n";
    text += studio.website;
    return text;
}

} // namespace quillmark::MediaExporter
