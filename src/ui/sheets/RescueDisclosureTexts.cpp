/*
 * Returns the fixed wording of the Rescue consent. The body is one of four strings: the outer
 * choice is whether the still stays in the app cache on this computer or is sent away, and the
 * inner choice is wedding or not. The checkbox line has two strings chosen by wedding alone.
 */
#include "ui/sheets/RescueDisclosureTexts.h"

namespace quillmark {

QString rescueDisclosureBody(bool isWedding, bool staysOnThisComputer) {
    // Local run: both texts name the app cache as the only place the picked still JPEG is written.
    if (staysOnThisComputer)
        return isWedding
                   ? QStringLiteral("Rescue may change faces, jewelry, fabric, and likeness. Do not use it "
                                    "as a true record of the couple. Only the picked still JPEG is "
                                    "written in the app cache. The wedding film stays on this computer.")
                   : QStringLiteral("Creative upscale redraws this still with the local model. It may "
                                    "change faces, clothing, and small details. It is not a faithful "
                                    "enlarge. Only the picked still JPEG is written in the app cache. "
                                    "The master video stays on this computer.");
    // Otherwise the still is sent away, and both texts say that only the picked still leaves the
    // computer, never the video.
    return isWedding
               ? QStringLiteral("Rescue is generative and may change faces, jewelry, fabric, and likeness. "
                                "Do not use it as a true record of the couple. Only run it on stills you "
                                "would otherwise throw away. Only the picked still leaves this computer "
                                "\u2014 never the wedding film.")
               : QStringLiteral("Creative upscale redraws this still so an unusable frame can be "
                                "delivered. It may change faces, clothing, and small details. It is not "
                                "a faithful enlarge. Only the picked still JPEG is uploaded; the master "
                                "video stays on this computer.");
}

QString rescueDisclosureCheckbox(bool isWedding) {
    return isWedding ? QStringLiteral("I understand Rescue may change faces and is not a true record of this "
                                      "wedding.")
                     : QStringLiteral("I understand Rescue is generative and may change this still.");
}

} // namespace quillmark
