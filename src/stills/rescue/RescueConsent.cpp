/*
 * Maps the wedding and destination flags to one of four user-defaults keys, then reads or sets a
 * boolean under that key as the consent.
 */
#include "stills/rescue/RescueConsent.h"

#include "platform/system/UserDefaults.h"

namespace quillmark::Rescue {

std::string_view consentKey(bool isWedding, bool staysOnThisMac) {
    // The destination is checked first, so a local run, e.g. (true, true), always gets a local key
    // and never an upload one.
    if (staysOnThisMac)
        return isWedding ? weddingLocalConsentKey : localConsentKey;
    return isWedding ? weddingUploadConsentKey : uploadConsentKey;
}

bool hasConsent(bool isWedding, bool staysOnThisMac) {
    return UserDefaults::standard().boolValue(consentKey(isWedding, staysOnThisMac));
}

void recordConsent(bool isWedding, bool staysOnThisMac) {
    UserDefaults::standard().setBool(consentKey(isWedding, staysOnThisMac), true);
}

} // namespace quillmark::Rescue
