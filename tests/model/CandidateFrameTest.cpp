/*
 * Tests CandidateFrame's JSON form, its derived values and the two enums it uses. Decoding needs
 * six keys, fills every other field with a fallback, and refuses wrong types and unknown enum
 * texts. Encoding leaves out an absent duplicate group. timecode, manualCrop and hasRescuedFile
 * are checked on plain frames, and cropPixelSize across frame sizes and scales.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "model/CandidateFrame.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

// The smallest frame JSON that reads: only the required keys.
Json minimalFrame() {
    // The scores omit eyesOpen, lumaMean and smileLift, so the first test reads their fallbacks.
    return Json{
        {"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
        {"timestamp", 75.5},
        {"thumbnailPath", "/tmp/t.jpg"},
        {"scores",
         {{"sharpness", 0.5},
          {"exposure", 0.5},
          {"faceQuality", 0.0},
          {"saliency", 0.5},
          {"motion", 0.1},
          {"aesthetic", 0.4},
          {"duplicatePenalty", 0.0},
          {"transitionPenalty", 0.0}}},
        {"isSelected", true},
        {"isHero", false},
    };
}

TEST(CandidateFrame, ReadsMissingOptionalKeysWithTheirFallbacks) {
    const auto frame = minimalFrame().get<CandidateFrame>();
    EXPECT_EQ(frame.id.toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(frame.timestamp, 75.5);
    EXPECT_TRUE(frame.isSelected);
    EXPECT_FALSE(frame.duplicateGroup);
    EXPECT_EQ(frame.lyric, "");
    EXPECT_EQ(frame.visualAction, VisualAction::establishing);
    EXPECT_EQ(frame.audioEnergy, 0.0);
    EXPECT_EQ(frame.cropMode, FrameCropMode::autoCrop);
    EXPECT_TRUE(frame.tags.empty() && frame.personIDs.empty() && frame.facePrints.empty());
    EXPECT_FALSE(frame.isFresh);
    EXPECT_TRUE(frame.manualCrops.empty());
    EXPECT_EQ(frame.rescuedPath, "");
    EXPECT_FALSE(frame.rescueAccepted);
    // Omitted scores fall back to 1.0 for eyesOpen and 0.48 for lumaMean, not to zero.
    EXPECT_EQ(frame.scores.eyesOpen, 1.0);
    EXPECT_EQ(frame.scores.lumaMean, 0.48);
}

TEST(CandidateFrame, RoundTripsEveryFieldAndLeavesOutAnAbsentGroup) {
    CandidateFrame frame = minimalFrame().get<CandidateFrame>();
    Json json = frame;
    // A missing group and an unset smileLift are left out instead of written as null, while both
    // enums are written as their text.
    EXPECT_FALSE(json.contains("duplicateGroup"));
    EXPECT_FALSE(json["scores"].contains("smileLift"));
    EXPECT_EQ(json["cropMode"], "Auto crop");
    EXPECT_EQ(json["visualAction"], "Establishing");

    frame.duplicateGroup = -3;
    frame.lyric = "Hold me — closer";
    frame.visualAction = VisualAction::faceCloseup;
    frame.audioEnergy = 0.75;
    frame.cropMode = FrameCropMode::story;
    frame.tags = {"sunset", "warm"};
    frame.personIDs = {Uuid::random(), Uuid::random()};
    // Face prints are written as base64, so bytes 0, 1, 2, 255 become "AAEC/w==" and an empty
    // print "".
    frame.facePrints = {{0, 1, 2, 255}, {}};
    frame.isFresh = true;
    // Manual crops are keyed by crop-mode text, each window an object of x, y, width and height.
    frame.manualCrops = {{"9:16", {0.1, 0.2, 0.3, 0.4}}, {"1:1", {0, 0, 1, 1}}};
    frame.rescuedPath = "/tmp/r.jpg";
    frame.rescueAccepted = true;
    frame.scores.smileLift = 0.06;
    json = frame;
    EXPECT_EQ(json["duplicateGroup"], -3);
    EXPECT_EQ(json["facePrints"], Json::array({"AAEC/w==", ""}));
    EXPECT_EQ(json["manualCrops"]["9:16"], (Json{{"x", 0.1}, {"y", 0.2}, {"width", 0.3}, {"height", 0.4}}));
    EXPECT_EQ(json["visualAction"], "Face close-up");
    EXPECT_EQ(json["cropMode"], "9:16");
    EXPECT_EQ(parseJson(encodePretty(json)).get<CandidateFrame>(), frame);
}

TEST(CandidateFrame, RejectsMissingRequiredKeysWrongTypesAndUnknownChoices) {
    // Each required key fails both when missing and when null.
    for (const char* key : {"id", "timestamp", "thumbnailPath", "scores", "isSelected", "isHero"}) {
        Json json = minimalFrame();
        json.erase(key);
        EXPECT_THROW(json.get<CandidateFrame>(), DecodingError) << key;
        json = minimalFrame();
        json[key] = nullptr;
        EXPECT_THROW(json.get<CandidateFrame>(), DecodingError) << key;
    }
    struct Case {
        const char* key;
        Json value;
    };
    // Enum texts must match exactly, case included, so "auto" and "establishing" fail; face prints
    // must be base64, a window needs all four sides, and duplicateGroup must be an integer.
    for (const Case& c : {
             Case{"cropMode", "2:3"},
             Case{"cropMode", "auto"},
             Case{"visualAction", "establishing"},
             Case{"id", "not-a-uuid"},
             Case{"isHero", "yes"},
             Case{"tags", "sunset"},
             Case{"facePrints", Json::array({"%%"})},
             Case{"manualCrops", Json{{"1:1", {{"x", 0}, {"y", 0}, {"width", 1}}}}},
             Case{"scores", Json::object()},
             Case{"duplicateGroup", 1.5},
             Case{"duplicateGroup", "2"},
         }) {
        Json json = minimalFrame();
        json[c.key] = c.value;
        EXPECT_THROW(json.get<CandidateFrame>(), DecodingError) << c.key << " = " << c.value.dump();
    }
}

TEST(CandidateFrame, Timecode) {
    struct Case {
        double timestamp;
        const char* text;
    };
    // Times print as MM:SS.mmm with unbounded minutes; 59.9996 rounds up and carries into the
    // minutes, while the exact half 5.0625 gives .062.
    for (const Case& c :
         {Case{75.5, "01:15.500"}, Case{3725.25, "62:05.250"}, Case{0, "00:00.000"},
          Case{59.9996, "01:00.000"}, Case{3599.9996, "60:00.000"}, Case{5.0625, "00:05.062"}}) {
        CandidateFrame frame;
        frame.timestamp = c.timestamp;
        EXPECT_EQ(frame.timecode(), c.text) << c.timestamp;
    }
}

TEST(CandidateFrame, ManualCropOnlyForBoxedModes) {
    CandidateFrame frame;
    frame.manualCrops = {
        {"1:1", {0.1, 0.1, 0.5, 0.5}}, {"Auto crop", {0, 0, 1, 1}}, {"Source", {0, 0, 1, 1}}};
    EXPECT_EQ(frame.manualCrop(FrameCropMode::square), (FrameCropWindow{0.1, 0.1, 0.5, 0.5}));
    EXPECT_FALSE(frame.manualCrop(FrameCropMode::portrait));
    EXPECT_FALSE(frame.manualCrop(FrameCropMode::story));
    EXPECT_FALSE(frame.manualCrop(FrameCropMode::autoCrop));
    EXPECT_FALSE(frame.manualCrop(FrameCropMode::source));
}

TEST(CandidateFrame, RescuedFileMustBeOnDisk) {
    test::TempDir dir;
    const auto file = test::writeTextFile(dir.path() / "rescued.jpg", "x");
    CandidateFrame frame;
    // An empty path is false, and each call checks the disk, so a missing file is false too.
    EXPECT_FALSE(frame.hasRescuedFile());
    frame.rescuedPath = file.string();
    EXPECT_TRUE(frame.hasRescuedFile());
    frame.rescuedPath = (dir.path() / "gone.jpg").string();
    EXPECT_FALSE(frame.hasRescuedFile());
    frame.rescuedPath = dir.path().string(); // a folder is not a rescued file
    EXPECT_FALSE(frame.hasRescuedFile());
}

TEST(VisualAction, TitlesAreTheStoredTextsInOrder) {
    std::vector<std::string_view> titles;
    for (auto action : allCases<VisualAction>()) {
        titles.push_back(title(action));
        // Reading a case's raw value back through Json gives the same case, and the titles checked
        // here match the texts stored in JSON.
        EXPECT_EQ(Json(rawValue(action)).get<VisualAction>(), action);
    }
    EXPECT_EQ(titles, (std::vector<std::string_view>{"Face close-up", "Performance", "Motion burst",
                                                     "Cinematic hold", "Transition", "Establishing"}));
}

TEST(FrameCropMode, RawValuesOrderAndPixelSizes) {
    std::vector<std::string_view> raw;
    for (auto mode : allCases<FrameCropMode>())
        raw.push_back(rawValue(mode));
    EXPECT_EQ(raw, (std::vector<std::string_view>{"Auto crop", "Source", "1:1", "4:5", "9:16"}));

    struct Case {
        FrameCropMode mode;
        int width, height;
        double scale;
        std::optional<FrameCropSize> size;
    };
    // Boxed modes take the largest box of their ratio: 1080 × 4/5 = 864, 1080 × 9/16 = 607.5
    // rounded to 608, and a 1080×1920 frame bounds 4:5 by width, 1080 × 5/4 = 1350. Scale
    // multiplies, so source at 2 is 3840×2160; a one-pixel side, a zero, negative or NaN scale,
    // and 1e300 give nullopt.
    for (const Case& c : {
             Case{FrameCropMode::square, 1920, 1080, 1, FrameCropSize{1080, 1080}},
             Case{FrameCropMode::portrait, 1920, 1080, 1, FrameCropSize{864, 1080}},
             Case{FrameCropMode::story, 1920, 1080, 1, FrameCropSize{608, 1080}},
             Case{FrameCropMode::autoCrop, 1920, 1080, 1, FrameCropSize{1920, 1080}},
             Case{FrameCropMode::source, 1920, 1080, 2, FrameCropSize{3840, 2160}},
             Case{FrameCropMode::portrait, 1080, 1920, 1, FrameCropSize{1080, 1350}},
             Case{FrameCropMode::square, 1080, 1920, 2, FrameCropSize{2160, 2160}},
             Case{FrameCropMode::square, 1, 1080, 1, std::nullopt},
             Case{FrameCropMode::square, 1080, 1, 1, std::nullopt},
             Case{FrameCropMode::square, 1920, 1080, 0, std::nullopt},
             Case{FrameCropMode::square, 1920, 1080, -1, std::nullopt},
             Case{FrameCropMode::square, 1920, 1080, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
             Case{FrameCropMode::source, 1920, 1080, 1e300, std::nullopt},
         })
        EXPECT_EQ(cropPixelSize(c.mode, c.width, c.height, c.scale), c.size)
            << rawValue(c.mode) << " " << c.width << "x" << c.height << " @" << c.scale;
}

} // namespace
} // namespace quillmark
