#pragma once

// The words of the Rescue consent: four bodies, chosen by whether the project
// is a wedding and whether the picture stays on this computer, and the
// checkbox line, chosen by the kind of project alone.

#include <QString>

namespace quillmark {

QString rescueDisclosureBody(bool isWedding, bool staysOnThisComputer);
QString rescueDisclosureCheckbox(bool isWedding);

} // namespace quillmark
