/*
 * Tests deliveryNotes, which builds the plain-text notes for an export from the project, studio,
 * counts, options and library locations. The tests compare whole texts or fragments, so any change
 * in wording must be matched here. The four counts in braces come out in order as stills, motion
 * moments, verticals and stems. The fixture holds a UtcZone, so the noon release time prints as
 * June 5 on any test machine.
 */
#include "export/clips/DeliveryNotes.h"

#include <chrono>

#include <gtest/gtest.h>

#include "support/UtcZone.h"

namespace quillmark {
namespace {

using namespace std::chrono;

// Three social formats give the "plus 3 social sizes" wording. includeProofs adds both the proof
// gallery line and the proofs folder entry.
class DeliveryNotes : public ::testing::Test {
  protected:
    DeliveryNotes() {
        project.artist = "Nova & The Tide";
        project.song = "Glass Hours";
        project.releaseDate = sys_days{year{2024} / 6 / 5} + hours{12};
        studio.name = "Lumen Works";
        studio.email = "hello@lumen.example";
        studio.website = "lumen.example";
        options.socialFormats = {SocialFormat::igFeed, SocialFormat::igStory, SocialFormat::tiktok};
        options.includeProofs = true;
    }

    test::UtcZone zone;
    QuillmarkProject project;
    StudioProfile studio;
    ExportOptions options;
    LibraryLocations locations;
};

TEST_F(DeliveryNotes, ReleaseWording) {
    // The proofs folder name appears both in the gallery line and as a folder entry.
    project.proofsFolder = "Review";
    EXPECT_EQ(
        MediaExporter::deliveryNotes(project, studio, {12, 3, 4, 2}, options, locations),
        "Nova & The Tide — Glass Hours\n"
        "Artist: Nova & The Tide\n"
        "Release: June 5, 2024\n"
        "\nCONTENTS\n"
        "• 12 named source-resolution JPEG stills plus 3 social sizes\n"
        "• 3 selected motion moments as H.264 MP4 and GIF — original plus lyric burn-in when Add lyrics is "
        "on; 2 clip sizes in Social/\n"
        "• 4 captioned 9:16 verticals\n"
        "• 2 audio stems\n"
        "• JSON and CSV source-timestamp manifests\n"
        "• Branded PDF contact sheet\n"
        "• Timed transcript (SRT/VTT) and action map\n"
        "• Announcement print: square, story, and 11×17 one-sheets with artist name\n"
        "• Watermarked proof gallery (drop Review on Drive and share the folder link)\n"
        "\nFOLDERS\n"
        "01_Hero_Selects — named hero stills\n"
        "02_Social_Library — named still library and social sizes (IG, YouTube, Spotify, Apple, headers)\n"
        "03_Motion — short-form MP4 and GIF assets\n"
        "04_Delivery — manifests, captions, action map, contact sheet, and these notes\n"
        "05_Verticals — captioned 9:16 MP4s\n"
        "06_Stems — vocal and instrumental\n"
        "08_Print — announcement square, story, and one-sheet\n"
        "Review — watermarked review stills and index.html. Not for publication.\n"
        "\n\nDelivered by Lumen Works\n"
        "hello@lumen.example\n"
        "lumen.example");
}

// The wedding preset changes the headings to Couple, Venue and Wedding date. It renames folders,
// drops the lyric burn-in wording and switches to the couple's print items. With no song, the
// title is the artist alone. No venue is set, so Venue shows a dash. StillFormat::png shows as
// "PNG".
TEST_F(DeliveryNotes, WeddingWording) {
    project.preset = PackPreset::wedding;
    project.song = "";
    options.stillFormat = StillFormat::png;
    options.includeMP4 = false;
    options.includeContactSheet = false;
    options.includeTranscript = false;
    options.includeProofs = false;
    // Counts are 40 stills, 1 motion moment, 0 verticals and 0 stems. A zero vertical count is
    // still listed. A zero stem count drops the stems line, and dropping the options removes the
    // contact sheet, transcript and proofs lines.
    EXPECT_EQ(MediaExporter::deliveryNotes(project, studio, {40, 1, 0, 0}, options, locations),
              "Nova & The Tide\n"
              "Couple: Nova & The Tide\n"
              "Venue: —\n"
              "Wedding date: June 5, 2024\n"
              "\nCONTENTS\n"
              "• 40 named source-resolution PNG stills plus 3 social sizes\n"
              "• 1 selected motion moments and GIF; 2 clip sizes in Social/\n"
              "• 0 captioned 9:16 verticals\n"
              "• JSON and CSV source-timestamp manifests\n"
              "• Save the date, thank-you, and 11×17 one-sheets with the couple’s names\n"
              "\nFOLDERS\n"
              "01_Hero_Selects — named hero stills\n"
              "02_Gallery — gallery stills and social sizes\n"
              "03_Clips — highlight clips\n"
              "04_Delivery — manifests, captions, action map, contact sheet, and these notes\n"
              "05_Stories — Story / Reels cuts\n"
              "08_Print — save the date, thank-you, and one-sheet\n"
              "\n\nDelivered by Lumen Works\n"
              "hello@lumen.example\n"
              "lumen.example");
}

// Clearing the artist and the studio still keeps each heading line in place.
TEST_F(DeliveryNotes, EmptyFieldsKeepTheirPlaces) {
    project.artist = "";
    options.socialFormats = {};
    options.includeMP4 = false;
    options.includePrint = false;
    options.includeProofs = false;
    studio = StudioProfile{};
    studio.name = "";
    const std::string notes = MediaExporter::deliveryNotes(project, studio, {1, 2, 0, 0}, options, locations);
    // An empty artist prints as an em dash, and the title is then the song alone.
    EXPECT_NE(notes.find("Glass Hours\nArtist: —\n"), std::string::npos);
    EXPECT_NE(
        notes.find(
            "• 1 named source-resolution JPEG stills\n"
            "• 2 selected motion moments and GIF — original plus lyric burn-in when Add lyrics is on\n"),
        std::string::npos);
    EXPECT_EQ(notes.find("stems"), std::string::npos);
    EXPECT_EQ(notes.find("08_Print"), std::string::npos);
    // With no studio name, the notes say "the production studio". The empty email and website
    // lines still end in their newlines, which gives the two trailing newlines.
    EXPECT_TRUE(notes.ends_with("captioned 9:16 MP4s\n\n\nDelivered by the production studio\n\n")) << notes;
}

} // namespace
} // namespace quillmark
