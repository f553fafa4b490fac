/*
 * Works out the key row's button states from the typed draft, the masked stored key and the two
 * running flags, and picks the sentence shown after a save.
 */
#include "ui/sheets/OpenAIKeyRowRules.h"

#include <cctype>

namespace quillmark {

std::string trimmedKeyDraft(std::string_view draft) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!draft.empty() && blank(draft.front()))
        draft.remove_prefix(1);
    while (!draft.empty() && blank(draft.back()))
        draft.remove_suffix(1);
    return std::string(draft);
}

KeyRowEnablement keyRowEnablement(std::string_view draft, std::string_view storedMasked, bool testing,
                                  bool busy) {
    const bool typed = !trimmedKeyDraft(draft).empty();
    const bool stored = !storedMasked.empty();
    const bool idle = !busy && !testing;
    // Fields in order: save, test, remove shown, remove enabled. Test needs only a stored key.
    // Remove stays shown while busy but is enabled only when idle.
    return {typed && idle, (typed || stored) && idle, stored, stored && idle};
}

std::string_view keySaveOutcome(std::string_view storedMasked) {
    return storedMasked.empty() ? KeyRowTexts::removed : KeyRowTexts::saved;
}

} // namespace quillmark
