/*
 * Turns the tool's captured output, error text and exit status into one status-line sentence. It
 * picks the last line that mentions a fault, or else the last line, caps its length and ensures
 * the sentence says the creative upscale did not run.
 */
#include <fmt/format.h>

#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeText.h"
#include "stills/rescue/SeedVR2Runner.h"

namespace quillmark::SeedVR2Runner {

namespace {

constexpr std::size_t longestLine = 220;

// Non-empty trimmed lines, split at every kind of line break.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::u32string piece;
    const auto finish = [&] {
        std::string line = trimmed(utf8Text(piece));
        if (!line.empty())
            result.push_back(std::move(line));
        piece.clear();
    };
    for (char32_t scalar : unicodeScalars(text)) {
        if (isLineBreakScalar(scalar))
            finish();
        else
            piece.push_back(scalar);
    }
    finish();
    return result;
}

bool speaksOfAFault(const std::string& line) {
    const std::string lower = lowercased(line);
    return lower.find("error") != std::string::npos || lower.find("missing") != std::string::npos ||
           lower.find("not found") != std::string::npos;
}

} // namespace

std::string failureMessage(std::string_view standardOutput, std::string_view standardError,
                           std::int32_t status) {
    // Output is joined before error text, so the search from the end reaches error lines first:
    // with output "loading" and error "Error: model missing", the error line is chosen.
    const std::vector<std::string> all = lines(fmt::format("{}\n{}", standardOutput, standardError));
    // With no non-blank line, e.g. both streams empty and status 1, the result is
    // "mflux-upscale-seedvr2 stopped (exit 1). Creative upscale did not run.".
    if (all.empty())
        return fmt::format("mflux-upscale-seedvr2 stopped (exit {}). Creative upscale did not run.", status);
    auto picked = all.rbegin();
    while (picked != all.rend() && !speaksOfAFault(*picked))
        ++picked;
    const std::string line = graphemePrefix(picked == all.rend() ? all.back() : *picked, longestLine);
    // A line that already says "did not run", in any case, is returned as it is, so the ending is
    // never doubled.
    if (lowercased(line).find("did not run") != std::string::npos)
        return line;
    return line + " Creative upscale did not run.";
}

} // namespace quillmark::SeedVR2Runner
