#pragma once

// The display form of the user's image-edit API key: enough to recognise it,
// never the whole key.

#include <string>
#include <string_view>

namespace quillmark::OpenAIKeyStore {

// Trimmed; fewer than 9 characters gives "••••", otherwise the first 3
// characters, "…" and the last 4. Characters are user-perceived characters.
std::string maskedKey(std::string_view key);

} // namespace quillmark::OpenAIKeyStore
