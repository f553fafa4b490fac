#include <regex>

#include "log/StudioLog.h"

namespace quillmark::StudioLog {

std::string redactingApiKeys(std::string_view text) {
    // The image-edit service's keys start with "sk-"; a run of at least eight
    // key characters after it is a key, taken as long as it goes.
    static const std::regex key("sk-[A-Za-z0-9_-]{8,}");
    return std::regex_replace(std::string(text), key, "sk-redacted");
}

} // namespace quillmark::StudioLog
