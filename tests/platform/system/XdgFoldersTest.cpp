/*
 * Checks the folder helpers. tildePath shortens a path under the home folder so that it starts
 * with '~'. logsFolder follows XDG_STATE_HOME only when that variable is set to an absolute path,
 * and otherwise falls back to ~/.local/state. ensureDirectory creates nested folders and returns
 * its argument even when it cannot create them.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/system/XdgFolders.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

TEST(StandardFolders, TildePathWritesTheHomeFolderAsTilde) {
    struct Case {
        std::string path, home, expected;
    };
    for (const Case& c : {
             // A trailing slash on either argument makes no difference. "/home/ana2" shares the
             // home's text but not a whole path component, so it stays as it is.
             Case{"/home/ana", "/home/ana", "~"},
             Case{"/home/ana/", "/home/ana", "~"},
             Case{"/home/ana/Videos/a.mov", "/home/ana", "~/Videos/a.mov"},
             Case{"/home/ana/Videos", "/home/ana/", "~/Videos"},
             Case{"/home/ana2/Videos", "/home/ana", "/home/ana2/Videos"},
             Case{"/srv/media/a.mov", "/home/ana", "/srv/media/a.mov"},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tildePath(c.path, c.home), c.expected);
    }
}

TEST(StandardFolders, LogsFolderFollowsXdgStateHome) {
    test::TempHome temp;
    EXPECT_EQ(homeFolder(), temp.home());
    EXPECT_EQ(logsFolder(), temp.stateHome() / "Quillmark");
    // Both an empty value and a relative one are set aside in favour of the fallback.
    for (const char* unusable : {"", "relative/state"}) {
        ::setenv("XDG_STATE_HOME", unusable, 1);
        EXPECT_EQ(logsFolder(), temp.home() / ".local/state/Quillmark");
    }
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(logsFolder(), temp.home() / ".local/state/Quillmark");

    const fs::path deep = temp.home() / "a" / "b" / "c";
    EXPECT_EQ(ensureDirectory(deep), deep);
    EXPECT_TRUE(fs::is_directory(deep));
    // writeTextFile returns the path of the file it made, and "child" beneath a regular file can
    // never be created.
    const fs::path blocked = test::writeTextFile(temp.home() / "file", "x") / "child";
    EXPECT_EQ(ensureDirectory(blocked), blocked); // the error is ignored
}

} // namespace
} // namespace quillmark
