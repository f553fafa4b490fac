#pragma once

// Naming the person in a still: the picture the naming panel shows, what the
// user chooses there, and how a chosen face labels the project's people,
// stills and clips. Person matching is the face layer's own (its calibrated
// threshold), never a number of this file.

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "analysis/frames/LocalMediaTagger.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// The picture of a still as the naming panel shows it, with its faces.
struct NamingPicture {
    QImage image;
    std::vector<LocalMediaTagger::DetectedFace> faces;
};

// What the user saved in the naming panel: a name and the print of the face
// picked or drawn.
struct NamePersonChoice {
    std::string name;
    LocalMediaTagger::FacePrint printData;

    bool operator==(const NamePersonChoice&) const = default;
};

// The grabbed master frame brought to at most 1600 pixels on its longer side,
// with the faces found on it. Runs on any thread.
NamingPicture namingPicture(const QImage& grabbed);

// Labels the person with the chosen print on the still with the id: the still
// keeps the detected prints when it had none, and the chosen one when none of
// its own shows the same face; the matching named person is renamed (and
// takes that print), else a new one is added; then every still showing the
// person and every clip holding such a still lists them. `name` is used as
// given (the caller trims it). False, and nothing changed, when no still has
// the id.
bool labelPerson(QuillmarkProject& project, const std::string& name, const Uuid& frameID,
                 const LocalMediaTagger::FacePrint& printData,
                 const std::vector<LocalMediaTagger::FacePrint>& facePrints);

} // namespace quillmark
