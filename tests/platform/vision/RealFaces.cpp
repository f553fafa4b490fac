#include "platform/vision/RealFaces.h"

#include <filesystem>
#include <map>

namespace quillmark::test {

namespace {

const std::filesystem::path documentation = "/usr/share/doc/opencv-doc";

std::optional<QImage> load(const std::filesystem::path& path) {
    QImage picture(QString::fromStdString(path.string()));
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

} // namespace

std::optional<QImage> realFace(const std::string& name) {
    const std::filesystem::path html = documentation / "opencv4/html";
    if (name.rfind("yale-", 0) == 0) {
        // Four 166 × 190 pictures of one face side by side, each under another
        // light (the fourth is too dark to find a face in).
        const std::optional<QImage> strip = load(html / "lbp_yale.jpg");
        const int index = std::stoi(name.substr(5));
        if (!strip || strip->width() < 4 * 166 || strip->height() < 190)
            return std::nullopt;
        return strip->copy(index * 166, 0, 166, 190);
    }
    static const std::map<std::string, std::filesystem::path> files{
        {"smiling-man", html / "227943776_1.jpg"},
        {"bearded-man", html / "230501201_1.jpg"},
        {"webcam-woman", html / "julia_facedetect_sample.jpg"},
    };
    if (name == "woman-a" || name == "woman-b") {
        // The source pictures at the left of two three-panel figures.
        const std::optional<QImage> figure = load(html / (name == "woman-a" ? "05.jpg" : "12.jpg"));
        if (!figure)
            return std::nullopt;
        return figure->copy(0, 0, figure->width() / 3, figure->height());
    }
    const auto file = files.find(name);
    return file == files.end() ? std::nullopt : load(file->second);
}

} // namespace quillmark::test
