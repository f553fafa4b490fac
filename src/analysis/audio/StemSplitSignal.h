#pragma once

// What the stem split reports while it runs (progress signals) and how it
// fails (VocalStemSplitterError, one sentence each).

#include <cstdint>
#include <exception>
#include <string>
#include <variant>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

// A phase note: "GPU", "CPU", "Center channel", "Writing the mix".
struct StemSplitPreparing {
    std::string note;
    bool operator==(const StemSplitPreparing&) const = default;
};
// Bytes handled of a known total.
struct StemSplitBytes {
    std::int64_t done = 0;
    std::int64_t total = 0;
    bool operator==(const StemSplitBytes&) const = default;
};
// Seconds into the audio being separated or written.
struct StemSplitMediaTime {
    double current = 0;
    double total = 0;
    bool operator==(const StemSplitMediaTime&) const = default;
};
// Share done, 0…1.
struct StemSplitFraction {
    double value = 0;
    bool operator==(const StemSplitFraction&) const = default;
};

using StemSplitSignal =
    std::variant<StemSplitPreparing, StemSplitBytes, StemSplitMediaTime, StemSplitFraction>;

class VocalStemSplitterError : public std::exception, public CodedError {
  public:
    enum class Case { processDied, noAudio, cannotWrite, notSeparated, missingTool, missingModel };

    // `detail` is the tool's last meaningful line (may be empty); `output` is
    // the tail of what the tool printed, kept for the failure log.
    static VocalStemSplitterError processDied(std::string detail, std::string output = {});
    static VocalStemSplitterError noAudio() { return VocalStemSplitterError(Case::noAudio); }
    static VocalStemSplitterError cannotWrite() { return VocalStemSplitterError(Case::cannotWrite); }
    static VocalStemSplitterError notSeparated() { return VocalStemSplitterError(Case::notSeparated); }
    static VocalStemSplitterError missingTool() { return VocalStemSplitterError(Case::missingTool); }
    static VocalStemSplitterError missingModel() { return VocalStemSplitterError(Case::missingModel); }

    Case value() const { return case_; }
    const std::string& detail() const { return detail_; }
    const std::string& output() const { return output_; }
    const char* what() const noexcept override { return message_.c_str(); }
    std::string errorDomain() const override { return "VocalStemSplitterError"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
    // Same case and, for processDied, the same text; the kept output does not count.
    bool operator==(const VocalStemSplitterError& other) const {
        return case_ == other.case_ && (case_ != Case::processDied || detail_ == other.detail_);
    }

  private:
    explicit VocalStemSplitterError(Case value, std::string detail = {}, std::string output = {});
    Case case_;
    std::string detail_;
    std::string output_;
    std::string message_;
};

} // namespace quillmark
