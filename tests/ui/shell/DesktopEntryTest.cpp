// The desktop entry `make run` installs: valid for the desktop, listing every
// movie and audio type the app opens, with an Exec line that survives an
// unusual build path, and the icon the window also uses.

#include <gtest/gtest.h>

#include <QIcon>
#include <QMimeDatabase>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/intake/KnownExtensions.h"
#include "app/panels/FileTypes.h"
#include "ingest/IngestFiles.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the text after "key=" on the first line that starts with it, or an empty string. rfind
// at position 0 is a prefix test, and including "=" keeps "Icon" from matching "IconName=…". For
// example, "Icon=quillmark" gives "quillmark".
std::string entryValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

// Installs the entry for a binary at `binary` into a private data folder.
struct InstalledEntry {
    // A temporary folder that holds the private data home for the script's output.
    QTemporaryDir home;
    fs::path dataHome;
    std::string text;
    test::ToolRun run;

    // Points XDG_DATA_HOME at the private folder only while the install script runs, then restores
    // the earlier value, or unsets it if there was none. This way neither the real data folder nor
    // later tests are affected.
    explicit InstalledEntry(const fs::path& binary) {
        dataHome = fs::path(home.path().toStdString()) / "data";
        const char* old = std::getenv("XDG_DATA_HOME");
        const std::string saved = old ? old : "";
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        run = test::runTool("bash", {std::string(QM_TEST_SOURCE_DIR) + "/../scripts/install-desktop-entry.sh",
                                     binary.string()});
        old ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
        // The text is read after the environment is restored. If the script failed, this may be
        // empty, and the tests assert the exit code first.
        text = readText(entryPath());
    }
    fs::path entryPath() const { return dataHome / "applications" / "quillmark.desktop"; }
};

} // namespace

TEST(DesktopEntry, InstallsAValidEntryWhoseExecSurvivesAnUnusualPath) {
    QTemporaryDir folder;
    // The build folder name holds a space, a literal $HOME and double quotes, all of which need
    // escaping in the Exec line. The binary only has to exist.
    const fs::path binary = fs::path(folder.path().toStdString()) / "build $HOME \"x\"" / "quillmark";
    fs::create_directories(binary.parent_path());
    std::ofstream(binary) << "#!/bin/sh\n";

    InstalledEntry installed(binary);
    ASSERT_EQ(installed.run.exitCode, 0) << installed.run.errors;
    EXPECT_EQ(entryValue(installed.text, "StartupNotify"), "false");
    EXPECT_EQ(entryValue(installed.text, "Icon"), "quillmark");
    EXPECT_TRUE(fs::is_regular_file(installed.dataHome / "icons/hicolor/scalable/apps/quillmark.svg"));
    // Quoted, with ", ` and $ escaped once for the argument and every
    // backslash doubled for the file's string escaping.
    const std::string exec = entryValue(installed.text, "Exec");
    // Looks for the escaped path fragment followed by the %F field code anywhere in the Exec
    // value.
    EXPECT_NE(exec.find(R"(build \\$HOME \\"x\\"/quillmark" %F)"), std::string::npos) << exec;

    // Validation runs last and is skipped when the validator is missing, so the earlier checks
    // still count.
    if (!test::toolAvailable("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed.";
    const test::ToolRun check = test::runTool("desktop-file-validate", {installed.entryPath().string()});
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
    EXPECT_EQ(check.output, "");
}

TEST(DesktopEntry, ListsTheTypeOfEveryMovieAndAudioExtensionTheAppOpens) {
    // /usr/bin/true serves as the binary because only the MimeType line matters here.
    InstalledEntry installed("/usr/bin/true");
    ASSERT_EQ(installed.run.exitCode, 0) << installed.run.errors;
    std::set<QString> listed;
    for (const QString& type :
         QString::fromStdString(entryValue(installed.text, "MimeType")).split(';', Qt::SkipEmptyParts))
        listed.insert(type);

    // Unites the extension lists from the intake and from the file panels, for movies and audio.
    // The set drops duplicates.
    std::set<std::string> extensions(knownVideoExtensions().begin(), knownVideoExtensions().end());
    extensions.insert(knownSongExtensions().begin(), knownSongExtensions().end());
    for (FileType type : {FileType::movie, FileType::audio})
        extensions.insert(fileExtensions(type).begin(), fileExtensions(type).end());

    const QMimeDatabase database;
    for (const std::string& extension : extensions) {
        // MatchExtension makes the lookup use only the file name "clip.<ext>", never any contents.
        const QMimeType type = database.mimeTypeForFile(QString::fromStdString("clip." + extension),
                                                        QMimeDatabase::MatchExtension);
        const QString name = type.name();
        // Extensions the system maps to no media type (".m4" is a macro file there) cannot be offered.
        if (!name.startsWith("video/") && !name.startsWith("audio/") && name != "application/mxf")
            continue;
        // The entry may list either the canonical type or one of its aliases.
        bool found = listed.contains(name);
        for (const QString& alias : type.aliases())
            found = found || listed.contains(alias);
        EXPECT_TRUE(found) << "." << extension << " is " << name.toStdString();
    }
}

TEST(DesktopEntry, TheWindowIconIsBuiltIn) {
    // Loads the icon from the Qt resource compiled into the binary, so this test does not depend
    // on the installed entry.
    const QIcon icon(QStringLiteral(":/quillmark.svg"));
    ASSERT_FALSE(icon.isNull());
    const QPixmap pixmap = icon.pixmap(64, 64);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.width(), 64);
    // When QM_VIEW_SHOTS names a folder, a 256-pixel render is saved there for viewing. Otherwise
    // nothing is written.
    if (const char* shots = std::getenv("QM_VIEW_SHOTS"))
        icon.pixmap(256, 256).save(QString::fromLocal8Bit(shots) + "/quillmark-icon.png");
}
