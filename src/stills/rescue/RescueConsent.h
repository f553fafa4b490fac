#pragma once

// The user's consent to a Rescue, kept in the user defaults per kind of
// project (wedding or any other) and per destination: an upload to the
// image-edit service and a run of the local model on this computer are
// agreed to separately, so consent to the local run never lets a still
// leave the computer.

#include <array>
#include <string_view>

namespace quillmark::Rescue {

inline constexpr std::string_view uploadConsentKey = "Quillmark.rescue.disclosureAccepted";
inline constexpr std::string_view weddingUploadConsentKey = "Quillmark.rescue.weddingDisclosureAccepted";
inline constexpr std::string_view localConsentKey = "Quillmark.rescue.localDisclosureAccepted";
inline constexpr std::string_view weddingLocalConsentKey = "Quillmark.rescue.localWeddingDisclosureAccepted";

// Banners of a Rescue that waits for consent.
inline constexpr std::string_view confirmLocalBanner =
    "Confirm before running the local model. The face can still change.";
inline constexpr std::string_view confirmUploadBanner =
    "Confirm the Rescue disclosure before uploading this still.";

std::string_view consentKey(bool isWedding, bool staysOnThisMac);

// The stored consent; a missing value counts as none.
bool hasConsent(bool isWedding, bool staysOnThisMac);

// Stores the consent; it is only ever set, never taken back here.
void recordConsent(bool isWedding, bool staysOnThisMac);

} // namespace quillmark::Rescue
