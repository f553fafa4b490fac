/*
 * Checks how a pack folder name is chosen. A project's custom name wins first. The wedding preset
 * then supplies its own names for three folders, and the library's configured names fill the rest.
 * A fresh LibraryLocations supplies the numbered default names.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ProjectPackRules.h"

namespace quillmark {
namespace {

TEST(ProjectPackRules, FolderNamesFromProjectPresetAndLibrary) {
    LibraryLocations library;
    library.heroFolder = "A_Heroes";
    library.stillsFolder = "B_Stills";
    library.clipsFolder = "C_Clips";
    library.deliveryFolder = "D_Delivery";
    library.verticalsFolder = "E_Verticals";
    // Left empty so the test can see an empty library name passed through as it is, not replaced
    // by a default.
    library.stemsFolder = "";
    library.proofsFolder = "G_Proofs";
    library.printFolder = "H_Print";

    const std::vector<std::string> libraryNames{"A_Heroes",    "B_Stills", "C_Clips",  "D_Delivery",
                                                "E_Verticals", "",         "G_Proofs", "H_Print"};
    // Wedding differs only for the stills, clips and verticals folders; the other five still come
    // from the library.
    const std::vector<std::string> weddingNames{"A_Heroes",   "02_Gallery", "03_Clips", "D_Delivery",
                                                "05_Stories", "",           "G_Proofs", "H_Print"};
    const auto folders = allCases<PackFolder>();
    // Both expected-name vectors are indexed by this order, so there must be exactly eight
    // folders.
    ASSERT_EQ(folders.size(), 8u);

    for (PackPreset preset : allCases<PackPreset>()) {
        SCOPED_TRACE(title(preset));
        QuillmarkProject project;
        project.preset = preset;
        const auto& expected = preset == PackPreset::wedding ? weddingNames : libraryNames;
        for (std::size_t i = 0; i < folders.size(); ++i)
            EXPECT_EQ(folderName(project, folders[i], library), expected[i]) << rawValue(folders[i]);

        // A custom name wins for every folder and preset, blanks and all.
        for (PackFolder folder : folders) {
            QuillmarkProject named = project;
            const std::string custom = "  My " + std::string(rawValue(folder)) + " ";
            // A custom name comes back with its spaces unchanged and leaves every other folder's
            // name as it was.
            named.setFolderName(custom, folder);
            EXPECT_EQ(folderName(named, folder, library), custom);
            for (PackFolder other : folders) {
                if (other != folder) {
                    EXPECT_EQ(folderName(named, other, library), folderName(project, other, library));
                }
            }
        }
        QuillmarkProject blank = project;
        // Even a single space counts as a custom name, so it is kept rather than treated as unset.
        blank.setFolderName(" ", PackFolder::stills);
        EXPECT_EQ(folderName(blank, PackFolder::stills, library), " ");
    }

    // The fresh library defaults.
    QuillmarkProject project;
    std::vector<std::string> fresh;
    for (PackFolder folder : folders)
        fresh.push_back(folderName(project, folder, LibraryLocations{}));
    EXPECT_EQ(fresh,
              (std::vector<std::string>{"01_Hero_Selects", "02_Social_Library", "03_Motion", "04_Delivery",
                                        "05_Verticals", "06_Stems", "07_Proofs", "08_Print"}));
}

} // namespace
} // namespace quillmark
