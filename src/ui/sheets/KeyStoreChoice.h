#pragma once

// The keyring the image-edit key lives in: the model's seam when it has one
// (tests), else the desktop keyring.

namespace quillmark {

class AppState;
namespace secrets {
class SecretBackend;
}

secrets::SecretBackend& imageEditKeyStore(const AppState& state);

} // namespace quillmark
