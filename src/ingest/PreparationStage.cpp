#include "ingest/PreparationStage.h"

namespace quillmark::MasterOpen {

std::string preparationMessage(const PreparationStage& stage) {
    switch (stage.stage) {
    case PreparationStage::Case::copying:
        return "Preparing this file so Quillmark can read it. The picture is not re-encoded.";
    case PreparationStage::Case::encoding:
        return "Converting this picture so Quillmark can read it. Stills come from the converted picture.";
    case PreparationStage::Case::repairingAudio:
        return "The picture was not re-encoded. Making the audio playable.";
    case PreparationStage::Case::audioRepaired:
        return "The picture was not re-encoded. The audio was made playable.";
    case PreparationStage::Case::audioUnplayable:
        return "This file's audio is " + stage.codec +
               ". The system player cannot play it, and Quillmark cannot read it. Re-export from VLC with "
               "Audio "
               "codec AAC. The picture was not re-encoded. The original file was not changed.";
    }
    return {};
}

} // namespace quillmark::MasterOpen
