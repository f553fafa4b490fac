#pragma once

// What a master's preparation reports with each fraction, and the sentence
// shown for it in the status line.

#include <string>

namespace quillmark {

struct PreparationStage {
    enum class Case { copying, encoding, repairingAudio, audioRepaired, audioUnplayable };
    Case stage = Case::copying;
    std::string codec; // audioUnplayable: the sound's codec name

    static PreparationStage copying() { return {Case::copying, {}}; }
    static PreparationStage encoding() { return {Case::encoding, {}}; }
    static PreparationStage repairingAudio() { return {Case::repairingAudio, {}}; }
    static PreparationStage audioRepaired() { return {Case::audioRepaired, {}}; }
    static PreparationStage audioUnplayable(std::string codec) {
        return {Case::audioUnplayable, std::move(codec)};
    }
    bool operator==(const PreparationStage&) const = default;
};

namespace MasterOpen {
std::string preparationMessage(const PreparationStage& stage);
} // namespace MasterOpen

} // namespace quillmark
