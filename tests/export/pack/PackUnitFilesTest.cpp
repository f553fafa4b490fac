#include "export/pack/PackUnitFiles.h"

#include <filesystem>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "platform/foundation/AtomicFile.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace MediaExporter;

// The encoding pool's pictures decode as the format asked for, at their size;
// what cannot be encoded or written fails as the still writer's own error.
TEST(PackUnitFiles, EncodedPicturesDecodeAsTheirFormatAndFailuresAreTheEncoderError) {
    QImage picture(96, 54, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const bool png : {false, true}) {
        EncodedImage encoded = encodedImage(picture, png);
        EXPECT_EQ(encoded.width, 96);
        EXPECT_EQ(encoded.height, 54);
        QBuffer buffer(&encoded.bytes);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format().toStdString(), png ? "png" : "jpeg");
        EXPECT_EQ(reader.read().size(), QSize(96, 54));
    }
    EXPECT_THROW(encodedImage(QImage(), false), MediaExporterError);

    test::TempDir folder;
    const EncodedImage encoded = encodedImage(picture, false);
    writeEncodedImage(encoded, folder.path() / "a.jpg");
    EXPECT_EQ(readFileContents(folder.path() / "a.jpg"), encoded.bytes.toStdString());
    // A folder whose name is taken by a file: the write fails and leaves nothing.
    writeFileAtomically(folder.path() / "blocked", "a file");
    EXPECT_THROW(writeEncodedImage(encoded, folder.path() / "blocked" / "a.jpg"), MediaExporterError);
    EXPECT_THROW(writeEncodedImage(EncodedImage{}, folder.path() / "b.jpg"), MediaExporterError);
    EXPECT_FALSE(fs::exists(folder.path() / "b.jpg"));
}

} // namespace
} // namespace quillmark
