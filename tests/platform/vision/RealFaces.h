#pragma once

// Photographs of real faces from the OpenCV documentation package
// (opencv-doc), cut into single pictures for the face tests.

#include <optional>
#include <string>

#include <QImage>

namespace quillmark::test {

// One face picture by name, none when the package is not installed:
// "yale-0" … "yale-2" show one person under three lights; "smiling-man",
// "bearded-man", "webcam-woman", "woman-a" and "woman-b" show five other
// people.
std::optional<QImage> realFace(const std::string& name);

// Why face tests are skipped when the pictures are missing.
inline constexpr const char* realFacesMissing =
    "the face photographs of the opencv-doc package are not installed";

} // namespace quillmark::test
