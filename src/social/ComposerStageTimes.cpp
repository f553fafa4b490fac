#include "social/ComposerStageTimes.h"

namespace quillmark::SocialComposer {

std::string_view stageName(ComposerStage stage) {
    switch (stage) {
    case ComposerStage::decode:
        return "decode";
    case ComposerStage::framing:
        return "framing";
    case ComposerStage::look:
        return "look";
    case ComposerStage::caption:
        return "caption";
    case ComposerStage::encode:
        return "encode";
    case ComposerStage::mux:
        return "mux";
    }
    return "";
}

} // namespace quillmark::SocialComposer
