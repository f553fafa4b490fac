/*
 * Hands back the secret store for the image-edit key: the services' seam store when one is set,
 * else the system backend.
 */
#include "ui/sheets/KeyStoreChoice.h"

#include "app/AppState.h"
#include "platform/secrets/LibsecretBackend.h"

namespace quillmark {

secrets::SecretBackend& imageEditKeyStore(const AppState& state) {
    if (secrets::SecretBackend* store = state.services().seams.secretStore)
        return *store;
    return secrets::systemSecretBackend();
}

} // namespace quillmark
