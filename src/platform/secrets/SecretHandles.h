#pragma once

// The GLib and libsecret values the keyring layer holds, each freed once with
// its own call.

#include <memory>

#include <libsecret/secret.h>

namespace quillmark::secrets {

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

struct GListOfObjectsFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using GObjectListPtr = std::unique_ptr<GList, GListOfObjectsFree>;

} // namespace quillmark::secrets
