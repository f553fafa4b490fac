/*
 * Tests reading launch arguments and hand-off messages into file paths. Arguments may be absolute
 * paths, file URLs or paths relative to the launch folder, while options and empty strings are
 * skipped. Hand-off messages round-trip any path and yield only file URLs.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/drops/OpenedFiles.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

TEST(OpenedFilesTest, ArgumentsNameFilesFromTheLaunchFolder) {
    const std::vector<std::string> arguments{
        "/media/a.mp4", "file:///media/My%20Song.mp3", "take.mov", "../up.wav", "--verbose", ""};
    // "../up.wav" resolves against /home/user/work to /home/user/up.wav.
    EXPECT_EQ(openedFileURLs(arguments, "/home/user/work"),
              (std::vector<fs::path>{"/media/a.mp4", "/media/My Song.mp3", "/home/user/work/take.mov",
                                     "/home/user/up.wav"}));
}

TEST(OpenedFilesTest, HandOffMessagesCarryAnyPathIntact) {
    const std::vector<fs::path> files{"/media/line\nbreak.mp4", "/media/a#b 100%.wav",
                                      "/media/caf\u00e9.mov"};
    const std::string message = handOffMessage(files);
    // There are three newlines for three files although one path holds a newline of its own, so
    // each path is encoded inside the message.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 3);
    EXPECT_EQ(handOffFiles(message), files);
    EXPECT_TRUE(handOffFiles("").empty());
    // Only file URLs are taken from a message.
    EXPECT_EQ(handOffFiles("/etc/passwd\nhttps://example.com/x.mp4\nfile:///m/x.mp4\n"),
              std::vector<fs::path>{"/m/x.mp4"});
}

} // namespace
} // namespace quillmark
