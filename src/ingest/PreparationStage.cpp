/*
 * Maps each preparation stage to its status-line sentence: the first three come from the shared
 * texts, and the two audio outcomes are built here, with the codec name inserted into the
 * unplayable case.
 */
#include "ingest/PreparationStage.h"

#include "model/PreparationTexts.h"

namespace quillmark::MasterOpen {

std::string preparationMessage(const PreparationStage& stage) {
    switch (stage.stage) {
    case PreparationStage::Case::copying:
        return std::string(PreparationTexts::preparingFile);
    case PreparationStage::Case::encoding:
        return std::string(PreparationTexts::convertingPicture);
    case PreparationStage::Case::repairingAudio:
        return std::string(PreparationTexts::repairingAudio);
    case PreparationStage::Case::audioRepaired:
        return "The picture was not re-encoded. The audio was made playable.";
    case PreparationStage::Case::audioUnplayable:
        return "This file's audio is " + stage.codec +
               ". The system player cannot play it, and Quillmark cannot read it. Re-export from VLC with "
               "Audio "
               "codec AAC. The picture was not re-encoded. The original file was not changed.";
    }
    // This is reached only for a Case value outside the listed enumerators, and it yields an empty
    // message.
    return {};
}

} // namespace quillmark::MasterOpen
