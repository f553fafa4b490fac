/*
 * Prepares the naming panel's picture and applies a naming to a project. The naming finds the
 * still by id, settles which print stands for the chosen face, renames or adds the matching
 * person, then tags the stills and clips that show that person. Every face comparison goes through
 * LocalMediaTagger's isSamePerson and matchPeople.
 */
#include "pipeline/LabelPerson.h"

#include <algorithm>

#include "model/FrameMotionLists.h"
#include "model/PeopleAndTags.h"

namespace quillmark {

namespace {

constexpr int namingPictureSide = 1600; // pixels, the longer side

} // namespace

NamingPicture namingPicture(const QImage& grabbed) {
    NamingPicture picture;
    // Faces are detected on the downscaled picture, the one the panel shows, so their positions
    // fit that image.
    picture.image = LocalMediaTagger::downscaled(grabbed, namingPictureSide);
    picture.faces = LocalMediaTagger::detectFaces(picture.image);
    return picture;
}

bool labelPerson(QuillmarkProject& project, const std::string& name, const Uuid& frameID,
                 const LocalMediaTagger::FacePrint& printData,
                 const std::vector<LocalMediaTagger::FacePrint>& facePrints) {
    const auto still = std::find_if(project.frames.begin(), project.frames.end(),
                                    [&](const CandidateFrame& frame) { return frame.id == frameID; });
    if (still == project.frames.end())
        return false;

    // The detected prints are stored only when the still has none yet, and empty prints are
    // dropped.
    if (still->facePrints.empty())
        std::copy_if(facePrints.begin(), facePrints.end(), std::back_inserter(still->facePrints),
                     [](const LocalMediaTagger::FacePrint& print) { return !print.empty(); });

    // The still's own print of the chosen face stands for the person.
    LocalMediaTagger::FacePrint reference = printData;
    const auto own = std::find_if(still->facePrints.begin(), still->facePrints.end(), [&](const auto& print) {
        return LocalMediaTagger::isSamePerson(printData, print);
    });
    // When one of the still's prints shows the same face, that print becomes the reference instead
    // of the chosen one. Otherwise the chosen print is added, so the still itself can later match
    // the person.
    if (own != still->facePrints.end())
        reference = *own;
    else
        still->facePrints.push_back(printData);

    if (const auto known = LocalMediaTagger::matchPeople(reference, project.people)) {
        for (auto& person : project.people) {
            if (person.id == *known) {
                person.name = name;
                person.printData = reference;
                break;
            }
        }
    } else {
        NamedPerson added;
        added.name = name;
        added.printData = reference;
        project.people.push_back(std::move(added));
    }
    // Looked up again after the update, so a renamed person is found by the reference print it now
    // holds. A newly added person is last in the list, which is the fallback when matchPeople
    // finds nobody.
    const Uuid personID =
        LocalMediaTagger::matchPeople(reference, project.people).value_or(project.people.back().id);

    // Stills are tagged before clips because taggingPerson reads the updated stills.
    for (auto& frame : project.frames) {
        if (matchingPerson(frame, personID, reference, LocalMediaTagger::isSamePerson))
            frame = addingPerson(frame, personID);
    }
    for (auto& motion : project.motions)
        motion = taggingPerson(motion, project.frames, personID);
    return true;
}

} // namespace quillmark
