/*
 * Checks the preference store that UserDefaults keeps in an INI file under the current config
 * home: where the file lives, how typed values read back, and what non-finite reals and values of
 * the wrong kind read as. Each test runs under a fresh temporary home from TempHomeTest, so the
 * standard file starts out absent. Two handles on one file see each other's writes at once, which
 * the tests use to show that no value is held back between them.
 */
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include <QSettings>
#include <QVariantMap>
#include <gtest/gtest.h>

#include "platform/system/UserDefaults.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

// Supplies `temp`, the temporary home whose config folder the standard store is resolved against.
class UserDefaultsTest : public test::TempHomeTest {};

TEST_F(UserDefaultsTest, StandardStoreLivesInTheConfigFolderOfTheMoment) {
    // The file path is taken from whatever config home is in force when standardFile is called.
    EXPECT_EQ(UserDefaults::standardFile(), temp.configHome() / "Quillmark" / "preferences.ini");
    UserDefaults::standard().setString("quillMark.appearance", "dark");
    // Writing one value is enough to create the file and its folders.
    EXPECT_TRUE(std::filesystem::exists(temp.configHome() / "Quillmark" / "preferences.ini"));

    {
        // While this second home is in force, standard() resolves against it. Once it goes out of
        // scope the first home is back, and the value written there still reads "dark".
        test::TempHome other; // a second home: nothing of the first is seen
        EXPECT_FALSE(UserDefaults::standard().contains("quillMark.appearance"));
    }
    EXPECT_EQ(UserDefaults::standard().stringValue("quillMark.appearance"), "dark");
}

// Two separate handles on the standard file: everything the writer stores must show up through the
// reader without reopening it.
TEST_F(UserDefaultsTest, ValuesReadBackByTypeAndNothingIsCached) {
    UserDefaults writer = UserDefaults::standard();
    const UserDefaults reader = UserDefaults::standard();

    EXPECT_FALSE(reader.contains("quillmark.masterPlaybackVolume"));
    // An absent key reads as 0.0, false, or nullopt. Only the optional readers can tell absence
    // apart from a stored zero or false.
    EXPECT_EQ(reader.doubleValue("quillmark.masterPlaybackVolume"), 0.0);
    EXPECT_FALSE(reader.boolValue("quillmark.masterPlaybackMuted"));
    EXPECT_EQ(reader.stringValue("quillMark.appearance"), std::nullopt);
    EXPECT_EQ(reader.stringDictionary("quillmark.deskNoticeDismissals"), std::nullopt);

    writer.setDouble("quillmark.masterPlaybackVolume", 0.2);
    writer.setBool("quillmark.masterPlaybackMuted", true);
    // Commas, quotes, an equals sign, a semicolon and a non-ASCII letter all carry meaning in INI
    // text, yet the string must come back unchanged.
    writer.setString("quillMark.appearance", "Dark mode, \"quoted\" = ; and ü");
    // Keys containing '|' and an empty value must both survive the round trip.
    const std::map<std::string, std::string> dismissed{{"A|pathCard", "clip.mov|1920x1080"},
                                                       {"B|fourKUpscale", ""}};
    writer.setStringDictionary("quillmark.deskNoticeDismissals", dismissed);

    EXPECT_EQ(reader.doubleValue("quillmark.masterPlaybackVolume"), 0.2);
    EXPECT_TRUE(reader.boolValue("quillmark.masterPlaybackMuted"));
    EXPECT_EQ(reader.stringValue("quillMark.appearance"), "Dark mode, \"quoted\" = ; and ü");
    EXPECT_EQ(reader.stringDictionary("quillmark.deskNoticeDismissals"), dismissed);
    // Keys differ by case.
    EXPECT_FALSE(reader.contains("quillmark.appearance"));

    // Overwriting with false and removing the key are both seen at once by the other handle.
    writer.setBool("quillmark.masterPlaybackMuted", false);
    EXPECT_FALSE(reader.boolValue("quillmark.masterPlaybackMuted"));
    writer.remove("quillmark.masterPlaybackVolume");
    EXPECT_FALSE(reader.contains("quillmark.masterPlaybackVolume"));
    // Removing a key that was never stored must not throw.
    writer.remove("never.stored");
}

// For NaN and for infinity, the key is still stored (contains is true), but it reads back as 0.0.
TEST_F(UserDefaultsTest, NonFiniteRealsAreStoredAsZero) {
    UserDefaults defaults = UserDefaults::standard();
    for (double stray : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        defaults.setDouble("quillmark.masterPlaybackVolume", stray);
        EXPECT_TRUE(defaults.contains("quillmark.masterPlaybackVolume"));
        EXPECT_EQ(defaults.doubleValue("quillmark.masterPlaybackVolume"), 0.0);
    }
}

// The file is written by hand so that each key holds text of the wrong kind.
TEST_F(UserDefaultsTest, ValuesOfAnotherKindReadAsAbsent) {
    const auto file =
        test::writeTextFile(UserDefaults::standardFile(), "[General]\n"
                                                          "quillmark.masterPlaybackVolume=loud\n"
                                                          "quillmark.deskNoticeDismissals=not a dictionary\n"
                                                          "list=a, b\n");
    // The store can also be opened on an explicit file rather than the standard one.
    const UserDefaults defaults(file);
    // The key exists but holds "loud", so doubleValue gives the same 0.0 as an absent key.
    EXPECT_TRUE(defaults.contains("quillmark.masterPlaybackVolume"));
    EXPECT_EQ(defaults.doubleValue("quillmark.masterPlaybackVolume"), 0.0);
    EXPECT_EQ(defaults.stringDictionary("quillmark.deskNoticeDismissals"), std::nullopt);
    // QSettings reads the unquoted "a, b" in an INI file as a list, and stringValue refuses
    // anything that is not a single string.
    EXPECT_EQ(defaults.stringValue("list"), std::nullopt);

    // A dictionary holding anything but text is no dictionary of texts.
    {
        // The inner scope destroys this QSettings, which writes the map to disk before the store
        // reads it below.
        QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
        settings.setValue("quillmark.deskNoticeDismissals",
                          QVariantMap{{"A|pathCard", QString("x")}, {"B|fourKUpscale", 3}});
    }
    EXPECT_EQ(defaults.stringDictionary("quillmark.deskNoticeDismissals"), std::nullopt);
}

} // namespace
} // namespace quillmark
