#pragma once

// A content-pack run built by hand in a temporary staging folder, with the
// eight pack folders made under their default names, a progress recorder and
// helpers to look at what the still units left on disk.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

#include "export/pack/PackExportRun.h"
#include "export/pack/PackStillPass.h"
#include "support/TempHome.h"

namespace quillmark::test {

using Report = std::pair<std::string, double>;

class PackStillUnitsFixture {
  public:
    PackStillUnitsFixture() {
        run.staging.emplace(MediaExporter::StagingFolder::create(root.path() / "Nova Lake (exporting)"));
        const std::pair<PackFolder, const char*> names[] = {
            {PackFolder::heroes, "01_Hero_Selects"}, {PackFolder::stills, "02_Social_Library"},
            {PackFolder::clips, "03_Motion"},        {PackFolder::delivery, "04_Delivery"},
            {PackFolder::verticals, "05_Verticals"}, {PackFolder::stems, "06_Stems"},
            {PackFolder::proofs, "07_Proofs"},       {PackFolder::print, "08_Print"},
        };
        for (const auto& [folder, name] : names) {
            run.folders[folder] = run.stagingPath() / name;
            std::filesystem::create_directory(run.folders[folder]);
        }
        run.project.artist = "Nova Lake";
        run.project.song = "Night Drive";
        run.total = 20;
        run.progress = [this](const std::string& message, double fraction) {
            reports.emplace_back(message, fraction);
        };
    }

    // A still as the pass hands it to its units once the still file is written.
    MediaExporter::PackStill writtenStill(const QImage& picture, bool hero, std::size_t index = 0) {
        MediaExporter::PackStill still;
        still.frame.id = Uuid::random();
        still.frame.timestamp = 65.4;
        still.frame.isHero = hero;
        still.frame.isSelected = true;
        still.frame.lyric = "under the city lights";
        still.frame.visualAction = VisualAction::performance;
        still.frame.scores.sharpness = 0.9;
        still.frame.scores.aesthetic = 0.8;
        still.index = index;
        still.picture = picture;
        still.sourceTime = 65.4 + 1.0 / 600;
        still.stillFile = run.folder(hero ? PackFolder::heroes : PackFolder::stills) /
                          ("nova-lake-" + std::string(hero ? "hero" : "still") + "-00" +
                           std::to_string(index + 1) + "-1m05s-auto-original-" +
                           std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + ".jpg");
        picture.save(QString::fromStdString(still.stillFile.string()), "jpeg");
        return still;
    }

    // What every record of the still shares, with the unit's own kind, file and reason.
    static ExportManifestRecord recordOf(const MediaExporter::PackStill& still, std::string kind,
                                         std::string file, std::string reason) {
        return {std::move(kind),
                std::move(file),
                still.sourceTime,
                std::nullopt,
                still.frame.scores.overall(),
                std::move(reason),
                still.frame.lyric,
                std::string(title(still.frame.visualAction))};
    }

    // Names in a folder, hidden ones included, sorted.
    static std::vector<std::string> namesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string bytesOf(const std::filesystem::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    struct Decoded {
        std::string format;
        QSize size;
        bool operator==(const Decoded&) const = default;
    };
    static Decoded decoded(const std::filesystem::path& file) {
        QImageReader reader(QString::fromStdString(file.string()));
        reader.setDecideFormatFromContent(true);
        const std::string format = reader.format().toStdString(); // known before the read only
        return {format, reader.read().size()};
    }

    static QImage solid(int width, int height, QColor colour) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colour);
        return picture;
    }

    // A writer that leaves half a file at the name it was given, then fails.
    static void halfWriteThenFail(const MediaExporter::EncodedImage&, const std::filesystem::path& to) {
        std::ofstream(to, std::ios::binary) << "\xff\xd8\xff half";
        throw MediaExporterError::cannotEncodeImage();
    }

    TempDir root;
    MediaExporter::PackExportRun run;
    std::vector<Report> reports;
};

inline std::ostream& operator<<(std::ostream& out, const PackStillUnitsFixture::Decoded& decoded) {
    return out << decoded.format << " " << decoded.size.width() << "×" << decoded.size.height();
}

} // namespace quillmark::test
