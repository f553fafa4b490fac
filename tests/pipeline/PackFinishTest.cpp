/*
 * Checks the one-line summary and the fresh-filter flag that packFinishNote returns when a pack
 * pass ends. Each table row starts from the same covered project and may drop its stills for a
 * song-only run. It then applies its own tweak and hands packFinishNote either the project or a
 * null pointer, together with the job flags, the song-only and usable-stems flags and an optional
 * stem notice. The rows cover no-audio, song-only, short-picture, timeline, clip, stem, find-more,
 * social-version and deleted-project outcomes, and compare both the message text and
 * clearsFreshFilter.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/PackFinish.h"
#include "support/TranscriptBuilders.h"

namespace quillmark {
namespace {

// A 60-s project with a master and four stills that cover the whole master.
QuillmarkProject coveredProject() {
    QuillmarkProject project;
    project.sourceBookmark = std::vector<std::uint8_t>{1};
    project.sourceDuration = 60;
    // Stills at 5, 20, 35 and 50 s are the four stills counted in the Ready notes below; their
    // flags stay default, so none is fresh or a hero until a case sets one.
    for (double time : {5.0, 20.0, 35.0, 50.0}) {
        CandidateFrame frame;
        frame.timestamp = time;
        project.frames.push_back(frame);
    }
    return project;
}

// Builds a job from default flags and lets the lambda switch on only the ones a case needs, so
// each row shows its flags inline.
PackJob jobWith(const std::function<void(PackJob&)>& set) {
    PackJob job;
    set(job);
    return job;
}

// Appends count motions starting at 0, 5, 10 ... s and marks only the first fresh of them as new;
// for example count 7, fresh 3 gives seven clips, three of which count as added.
void addMotions(QuillmarkProject& project, int count, int fresh) {
    for (int i = 0; i < count; ++i) {
        MotionCandidate motion;
        motion.start = i * 5.0;
        motion.isFresh = i < fresh;
        project.motions.push_back(motion);
    }
}

TEST(PackFinishTest, TheSummaryNoteSaysWhatThePassMadeOrWhyItMadeNothing) {
    // Rows are aggregate-initialised by position, so clearsFilter and deleted keep their false
    // defaults unless a row lists every field up to them.
    struct Case {
        const char* name;
        PackJob job;
        std::function<void(QuillmarkProject&)> adjust;
        bool songOnly = false;
        bool usableStems = false;
        std::optional<std::string> notice;
        std::string note;
        bool clearsFilter = false;
        bool deleted = false;
    };
    // No-op tweak for rows that use the covered project, or the emptied song-only project,
    // unchanged.
    const auto keep = [](QuillmarkProject&) {};
    // The stem rows show the notice rules. After a failed split the notice is appended, but not
    // when it is empty or when, as with "split stems", its text already appears in the failure
    // sentence. A made split and the plain Ready note leave the notice out.
    const std::vector<Case> cases{
        {"no audio wins over the timeline note",
         jobWith([](PackJob& j) { j.transcribe = j.timeline = j.picture = true; }),
         [](QuillmarkProject& p) { p.transcriptStatus = TranscriptStatus::noAudio; }, false, false,
         std::nullopt, "This file has no audio Quillmark can hear, so lyrics cannot be transcribed."},
        {"no audio with a failed split", jobWith([](PackJob& j) { j.transcribe = j.stems = true; }),
         [](QuillmarkProject& p) { p.transcriptStatus = TranscriptStatus::noAudio; }, false, false,
         "Stem split skipped.",
         "This file has no audio Quillmark can hear, so lyrics cannot be transcribed. Stem split skipped."},
        {"song only with every part", jobWith([](PackJob& j) { j.stems = j.transcribe = true; }),
         [](QuillmarkProject& p) {
             p.transcript = {test::line(1, 2, "la")};
             // Three motions, none fresh: the song-only note counts all audio moments, not only
             // new ones.
             addMotions(p, 3, 0);
         },
         true, true, std::nullopt,
         "1 lyric line, stems, 3 audio moments. Lyrics, stems, and best-moment markers are ready. Drop a "
         "video master to cut clips at those moments."},
        {"song only with one moment and lines", jobWith([](PackJob& j) { j.transcribe = true; }),
         [](QuillmarkProject& p) {
             // Two lines and one motion give the plural "lines" and the singular "moment".
             p.transcript = {test::line(1, 2, "la"), test::line(4, 2, "da")};
             addMotions(p, 1, 1);
         },
         true, false, std::nullopt,
         "2 lyric lines, 1 audio moment. Lyrics, stems, and best-moment markers are ready. Drop a video "
         "master to cut clips at those moments."},
        {"song only with nothing", jobWith([](PackJob& j) { j.stems = true; }), keep, true, false,
         std::nullopt,
         "Lyrics, stems, and best-moment markers are ready. Drop a video master to cut clips at those "
         "moments."},
        {"picture short of the range, one new still", jobWith([](PackJob& j) { j.picture = true; }),
         [](QuillmarkProject& p) {
             // Keeping two stills, the later at 12.4 s, leaves the furthest still short of the 60
             // s master; the note prints it as 00:12. This picture-only job leaves
             // clearsFreshFilter false even though one still is new.
             p.frames.resize(2);
             p.frames[0].timestamp = 2;
             p.frames[1].timestamp = 12.4;
             p.frames[1].isFresh = true;
         },
         false, false, std::nullopt,
         "Picture only reached 00:12 of 01:00. Click Analyze best moments to continue. Added 1 new still."},
        {"picture short of the range, two new stills", jobWith([](PackJob& j) { j.findMore = true; }),
         [](QuillmarkProject& p) {
             // resize keeps the stills at 5 and 20 s, so the reach is 00:20; under findMore both
             // fresh stills are counted and the fresh filter is cleared.
             p.frames.resize(2);
             p.frames[0].isFresh = p.frames[1].isFresh = true;
         },
         false, false, std::nullopt,
         "Picture only reached 00:20 of 01:00. Click Analyze best moments to continue. Added 2 new stills.",
         true},
        {"timeline without stills", jobWith([](PackJob& j) { j.timeline = true; }),
         [](QuillmarkProject& p) { p.frames.clear(); }, false, false, std::nullopt,
         "Timeline is empty: generate heroes or stills first so action can be mapped."},
        {"timeline without lyrics", jobWith([](PackJob& j) { j.timeline = true; }), keep, false, false,
         std::nullopt,
         "Timeline has picture action, but no lyrics yet. Transcribe lyrics or split stems with "
         "transcription."},
        {"timeline without groups", jobWith([](PackJob& j) { j.timeline = true; }),
         [](QuillmarkProject& p) { p.transcript = {test::line(1, 2, "la")}; }, false, false, std::nullopt,
         "Timeline found no lyric or action groups."},
        {"one new clip", jobWith([](PackJob& j) { j.writeMotionFiles = true; }),
         [](QuillmarkProject& p) { addMotions(p, 7, 1); }, false, false, std::nullopt, "Added 1 clip.", true},
        {"three new clips", jobWith([](PackJob& j) { j.writeMotionFiles = true; }),
         [](QuillmarkProject& p) { addMotions(p, 7, 3); }, false, false, std::nullopt, "Added 3 clips.",
         true},
        {"clips, none new", jobWith([](PackJob& j) { j.writeMotionFiles = true; }),
         [](QuillmarkProject& p) { addMotions(p, 7, 0); }, false, false, std::nullopt, "Ready: 7 clips."},
        {"no clips", jobWith([](PackJob& j) { j.writeMotionFiles = true; }), keep, false, false, std::nullopt,
         "No clips yet. Generate stills first, or Generate clips to scan the master."},
        {"replaced versions", jobWith([](PackJob& j) { j.socialReplace = true; }),
         [](QuillmarkProject& p) {
             // One of the four stills becomes a hero and two social versions exist, giving the
             // counts 1, 4 and 2 in the Ready note.
             p.frames[1].isHero = true;
             p.socialVersions.resize(2);
         },
         false, false, std::nullopt, "Ready: 1 heroes, 4 stills, 2 social clips."},
        {"stems made", jobWith([](PackJob& j) { j.stems = true; }),
         [](QuillmarkProject& p) { p.vocalStemPath = "/stems/vocals.wav"; }, false, true,
         "Stem split skipped.", "Stems ready. Reveal Vocals or Instrumental from the project menu."},
        {"stems failed with a notice", jobWith([](PackJob& j) { j.stems = true; }), keep, false, false,
         "Demucs is not installed, so stems cannot be split.",
         "Could not split stems from this file. Demucs is not installed, so stems cannot be split."},
        {"stems failed, notice already shown", jobWith([](PackJob& j) { j.stems = true; }), keep, false,
         false, "split stems", "Could not split stems from this file."},
        {"stems failed, empty notice", jobWith([](PackJob& j) { j.stems = true; }), keep, false, false, "",
         "Could not split stems from this file."},
        {"plain ready", PackJob{}, [](QuillmarkProject& p) { addMotions(p, 2, 2); }, false, false,
         "Stem split skipped.", "Ready: 0 heroes, 4 stills, 2 clips."},
        {"find more, two new stills", jobWith([](PackJob& j) { j.findMore = j.picture = true; }),
         [](QuillmarkProject& p) { p.frames[0].isFresh = p.frames[3].isFresh = true; }, false, false,
         std::nullopt, "Added 2 new stills.", true},
        {"find more, nothing, with clips asked",
         jobWith([](PackJob& j) { j.findMore = j.writeMotionFiles = true; }), keep, false, false,
         std::nullopt, "No new clips this pass."},
        {"find more, nothing", jobWith([](PackJob& j) { j.findMore = true; }), keep, false, false,
         std::nullopt, "No new stills this pass."},
        {"added versions with everything", jobWith([](PackJob& j) { j.socialAdd = true; }),
         [](QuillmarkProject& p) {
             // One fresh still, two fresh of four motions and twelve fresh versions: the note
             // counts only the new items, 1, 2 and 12.
             p.frames[2].isFresh = true;
             addMotions(p, 4, 2);
             p.socialVersions.resize(12);
             for (auto& version : p.socialVersions)
                 version.isFresh = true;
         },
         false, false, std::nullopt, "Added 1 new still, 2 new clips, 12 new verticals.", true},
        {"deleted project, plain", PackJob{}, keep, false, false, std::nullopt,
         "Ready: 0 heroes, 0 stills, 0 clips.", false, true},
        {"deleted project, stems with a notice", jobWith([](PackJob& j) { j.stems = true; }), keep, false,
         true, "Stem split skipped.", "Could not split stems from this file. Stem split skipped.", false,
         true},
        {"deleted project, song only", jobWith([](PackJob& j) { j.stems = true; }), keep, true, true,
         std::nullopt,
         "Lyrics, stems, and best-moment markers are ready. Drop a video master to cut clips at those "
         "moments.",
         false, true},
    };
    // A new project per row keeps one row's tweaks from reaching the next.
    for (const Case& c : cases) {
        QuillmarkProject project = coveredProject();
        // Song-only rows drop the stills before the tweak runs, so the tweak can still add lines
        // and motions.
        if (c.songOnly)
            project.frames.clear();
        c.adjust(project);
        const PackFinishNote note =
            packFinishNote(c.job, c.deleted ? nullptr : &project, c.songOnly, c.usableStems, c.notice);
        // The row name is streamed into each failure so a broken row can be found in the table.
        EXPECT_EQ(note.statusMessage, c.note) << c.name;
        EXPECT_EQ(note.clearsFreshFilter, c.clearsFilter) << c.name;
    }
}

} // namespace
} // namespace quillmark
