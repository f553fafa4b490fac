#pragma once

// Files written over a destination the user chose: the new file is made
// under a hidden name beside it and renamed over it at the end, so a write
// that fails leaves the old file as it was, and a reader never sees half a
// file.

#include <filesystem>

#include <QImage>

namespace quillmark {

// The hidden working name beside `destination` (".<name>-writing").
std::filesystem::path writingNameBeside(const std::filesystem::path& destination);

// The picture as PNG, or JPEG at quality 0.94, replacing `destination`.
// Throws MediaExporterError::cannotEncodeImage when it cannot be written,
// the file system's error when the rename fails.
void writeImageReplacing(const QImage& picture, const std::filesystem::path& destination, bool png);

// A byte-for-byte copy of `source` replacing `destination`. Throws the file
// system's error.
void copyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& destination);

} // namespace quillmark
