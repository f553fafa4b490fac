/*
 * Finds and applies crop rectangles for still pictures by reading their pixels. faceRegions runs
 * face detection, and darkLineProfile and barFreeRect look for black letterbox or pillarbox bars
 * on a 160-cell-wide rendition. Both results feed the rectangle rules of CropGeometry through
 * cropRect and the autoCrop family. A manual window for the mode wins over any detection, and
 * source mode uses the whole picture without reading pixels. pictureSubject lets one detection
 * serve several aspects, and autoCropResized cuts and scales in one pass by reading the picture's
 * rows in place.
 */
#include "stills/pictures/StillCrop.h"

#include <algorithm>
#include <cmath>

#include <QColorSpace>

#include "platform/image/ImageResize.h"
#include "platform/vision/FaceDetector.h"
#include "stills/pictures/CropGeometry.h"

namespace quillmark::StillPixels {

namespace {

// Width in cells of the rendition scanned for dark lines; its height follows the picture's aspect.
constexpr int profileColumns = 160;
// Boxes this small or smaller are noise, not faces.
constexpr double smallestRegion = 2;

// Turns a detector box, normalised 0…1 with y up, into top-left-origin picture pixels; for
// example, a box whose maxY is 0.75 in a 1000 px tall picture starts at y 250.
QRectF pictureRect(const vision::NormalizedRect& box, double width, double height) {
    return QRectF(box.minX() * width, (1 - box.maxY()) * height, box.width * width, box.height * height);
}

// The box around every landmark point of a face; none without points.
std::optional<QRectF> landmarkBox(const vision::FaceLandmarkRegions& marks, const QRectF& face) {
    // The first point seeds all four bounds, so the zero starting values never reach the box.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const auto* region :
         {&marks.leftEye, &marks.rightEye, &marks.nose, &marks.outerLips, &marks.medianLine})
        for (const vision::NormalizedPoint& p : *region) {
            // Points are normalised to the face box with y up.
            const double x = face.left() + p.x * face.width();
            // Flipped from the face box's bottom edge: p.y 0 lands on face.bottom() and p.y 1 on
            // face.top().
            const double y = face.bottom() - p.y * face.height();
            if (!any) {
                minX = maxX = x;
                minY = maxY = y;
                any = true;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    // A face whose landmark regions are all empty gives no landmark box.
    if (!any)
        return std::nullopt;
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

QRectF whole(const QImage& picture) {
    return QRectF(0, 0, picture.width(), picture.height());
}

std::optional<FrameCropWindow> frameWindow(const CandidateFrame* frame, FrameCropMode mode) {
    return frame ? frame->manualCrop(mode) : std::nullopt;
}

// QImage::copy gives a null image when the copy cannot be made; the uncut picture is handed back
// instead.
QImage cut(const QImage& picture, const QRect& pixels) {
    QImage result = picture.copy(pixels);
    return result.isNull() ? picture : result;
}

// The float rectangle becomes whole pixels through cutRect from CropGeometry before the copy.
QImage cut(const QImage& picture, const QRectF& rect) {
    return cut(picture, cutRect(picture.size().toSizeF(), rect));
}

} // namespace

std::vector<QRectF> faceRegions(const QImage& picture) {
    std::vector<QRectF> regions;
    if (picture.isNull())
        return regions;
    const double width = picture.width();
    const double height = picture.height();
    // One detection gives both kinds of box; without the landmark model the
    // whole-face boxes still count.
    auto faces = vision::detectFaceLandmarks(picture);
    // Landmark detection is asked first; the rectangle-only detector runs only when that yields
    // nothing.
    if (!faces)
        faces = vision::detectFaceRectangles(picture);
    if (!faces)
        return regions;
    // All whole-face boxes come first and landmark boxes after them, so the vector is not grouped
    // face by face.
    for (const vision::FaceObservation& face : *faces)
        regions.push_back(pictureRect(face.boundingBox, width, height));
    for (const vision::FaceObservation& face : *faces)
        if (face.landmarks)
            if (auto box = landmarkBox(*face.landmarks, pictureRect(face.boundingBox, width, height)))
                regions.push_back(*box);
    // Drops any box whose width or height is 2 px or less, including landmark boxes whose points
    // all lie on one line.
    std::erase_if(regions, [](const QRectF& r) {
        return !(r.width() > smallestRegion && r.height() > smallestRegion);
    });
    return regions;
}

DarkLineProfile darkLineProfile(const QImage& picture) {
    DarkLineProfile profile;
    // Floored at 1 so a null picture does not divide by zero; rows = round(160 × height ÷ width),
    // at least 1, so 1920×1080 gives 90 rows.
    const double width = std::max(picture.width(), 1);
    profile.rows = std::max(1, static_cast<int>(std::lround(profileColumns * picture.height() / width)));
    // Every flag starts dark, so each early return leaves an all-dark profile.
    profile.rowFlags.assign(static_cast<std::size_t>(profile.rows), true);
    profile.columnFlags.assign(profileColumns, true);
    // A picture too small to render stays all dark, so it shows no bars.
    if (picture.width() <= 1 || picture.height() <= 1)
        return profile;
    // Downscaled to 160 × rows and converted to 32-bit pixels so each scan line can be read as
    // QRgb values.
    const QImage cells =
        image::resizedImage(picture, profileColumns, profile.rows).convertToFormat(QImage::Format_RGB32);
    if (cells.isNull())
        return profile;

    // Rec. 709 luma per cell in 0…1, stored row by row at index y × 160 + x.
    std::vector<double> luma(static_cast<std::size_t>(profileColumns * profile.rows));
    for (int y = 0; y < profile.rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(cells.constScanLine(y));
        for (int x = 0; x < profileColumns; ++x)
            luma[static_cast<std::size_t>(y * profileColumns + x)] =
                (0.2126 * qRed(line[x]) + 0.7152 * qGreen(line[x]) + 0.0722 * qBlue(line[x])) / 255.0;
    }
    // A line counts as dark only when its mean luma is under 0.055 and no single cell reaches
    // 0.16, so one bright cell keeps a mostly black line from counting.
    auto isDark = [](double sum, double brightest, int count) {
        return sum / count < 0.055 && brightest < 0.16;
    };
    for (int y = 0; y < profile.rows; ++y) {
        double sum = 0, brightest = 0;
        for (int x = 0; x < profileColumns; ++x) {
            const double value = luma[static_cast<std::size_t>(y * profileColumns + x)];
            sum += value;
            brightest = std::max(brightest, value);
        }
        profile.rowFlags[static_cast<std::size_t>(y)] = isDark(sum, brightest, profileColumns);
    }
    // Columns use the same test, averaged over the rows instead of over the 160 columns.
    for (int x = 0; x < profileColumns; ++x) {
        double sum = 0, brightest = 0;
        for (int y = 0; y < profile.rows; ++y) {
            const double value = luma[static_cast<std::size_t>(y * profileColumns + x)];
            sum += value;
            brightest = std::max(brightest, value);
        }
        profile.columnFlags[static_cast<std::size_t>(x)] = isDark(sum, brightest, profile.rows);
    }
    return profile;
}

std::optional<QRectF> barFreeRect(const QImage& picture) {
    const DarkLineProfile profile = darkLineProfile(picture);
    // Profiles of 8 rows or fewer, which come from very wide pictures, are not examined for bars.
    if (profile.rows <= 8)
        return std::nullopt;
    // Counts the dark lines before the first non-dark one; an all-dark vector counts every line.
    auto leading = [](const std::vector<bool>& flags) {
        return static_cast<int>(std::find(flags.begin(), flags.end(), false) - flags.begin());
    };
    auto trailing = [](const std::vector<bool>& flags) {
        return static_cast<int>(std::find(flags.rbegin(), flags.rend(), false) - flags.rbegin());
    };
    const int top = leading(profile.rowFlags), bottom = trailing(profile.rowFlags);
    const int left = leading(profile.columnFlags), right = trailing(profile.columnFlags);
    // Bars are accepted only when they total at least 2 lines and less than a third of that
    // direction. An all-dark profile counts each line from both ends, so it always fails the
    // third.
    const int vertical = top + bottom, horizontal = left + right;
    const bool bars = (vertical >= 2 && vertical < profile.rows / 3) ||
                      (horizontal >= 2 && horizontal < profile.columns / 3);
    if (!bars)
        return std::nullopt;
    // Cell size in picture pixels. For example, 1920×1080 with 90 rows gives 12 px cells, so 5
    // dark rows at each end yield (0, 60, 1920, 960).
    const double u = static_cast<double>(picture.width()) / profile.columns;
    const double v = static_cast<double>(picture.height()) / profile.rows;
    const QRectF rect(u * left, v * top, u * (profile.columns - left - right),
                      v * (profile.rows - top - bottom));
    // toAlignedRect snaps the rectangle outward to whole pixels.
    return QRectF(rect.toAlignedRect());
}

// Checks a manual window first, then source mode, then detected faces and bars; only that last
// step runs face detection and the dark-line scan.
QRectF cropRect(const QImage& picture, FrameCropMode mode, const std::optional<FrameCropWindow>& window) {
    const QSizeF size = picture.size().toSizeF();
    if (auto manual = windowRect(size, window))
        return *manual;
    if (mode == FrameCropMode::source)
        return whole(picture);
    // The geometry rule gets no window here, because a usable one would already have been returned
    // above.
    return cropRect(size, mode, std::nullopt, faceRegions(picture), barFreeRect(picture));
}

QImage crop(const QImage& picture, FrameCropMode mode, const std::optional<FrameCropWindow>& window) {
    return cut(picture, cropRect(picture, mode, window));
}

PictureSubject pictureSubject(const QImage& picture) {
    const std::vector<QRectF> faces = faceRegions(picture);
    // Faces are detected once and used both for the content area and for the focus box.
    const QRectF content = contentRect(picture.size().toSizeF(), barFreeRect(picture), faces);
    return {content, focusRect(faces, content)};
}

QImage autoCrop(const QImage& picture, double aspect) {
    return autoCrop(picture, aspect, pictureSubject(picture));
}

// Uses the supplied subject as it is; nothing checks that it was found for this picture.
QImage autoCrop(const QImage& picture, double aspect, const PictureSubject& subject) {
    return cut(picture, cropRect(aspect, subject.focus, subject.content));
}

QImage autoCropResized(const QImage& picture, double aspect, const PictureSubject& subject, int width,
                       int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The same pixel rectangle that autoCrop would cut, worked out before the in-place view is
    // considered.
    const QRect pixels = cutRect(picture.size().toSizeF(), cropRect(aspect, subject.focus, subject.content));
    // Whole bytes per pixel and no colour table, so that a view of the rows reads the same colours.
    const bool readInPlace = !picture.isNull() && picture.depth() % 8 == 0 && picture.colorCount() == 0 &&
                             picture.rect().contains(pixels) && pixels.size() != QSize(width, height);
    // Indexed or sub-byte formats, cuts outside the picture, and cuts already at the target size
    // take the copy-then-resize path.
    if (!readInPlace)
        return image::resizedImage(cut(picture, pixels), width, height);
    // Read-only pixels: the view shares them with the picture for as long as it lives.
    const QImage view(picture.constScanLine(pixels.y()) + pixels.x() * (picture.depth() / 8), pixels.width(),
                      pixels.height(), picture.bytesPerLine(), picture.format());
    // The view is built from const bits, so it is read-only and borrows the picture's buffer; the
    // picture must stay alive while the view is read.
    QImage result = image::resizedImage(view, width, height);
    if (result.constBits() == view.constBits()) // the resize failed: never hand out the shared pixels
        return image::resizedImage(cut(picture, pixels), width, height);
    // The cut would have carried the picture's colour space into the resize.
    result.setColorSpace(picture.colorSpace());
    return result;
}

QImage crop(const QImage& picture, FrameCropMode mode, const CandidateFrame* frame) {
    // Auto is cut as source, yet the manual window is still looked up under the original mode, so
    // an auto still with a window stored for auto is cut to that window.
    const FrameCropMode effective = mode == FrameCropMode::autoCrop ? FrameCropMode::source : mode;
    return crop(picture, effective, frameWindow(frame, mode));
}

// Cuts a still by its own crop mode and the manual window the frame holds for that mode.
QImage applyCrop(const CandidateFrame& frame, const QImage& picture) {
    return crop(picture, frame.cropMode, &frame);
}

QRectF normalizedCropRect(const QImage& picture, FrameCropMode mode,
                          const std::optional<std::vector<QRectF>>& faces,
                          const std::optional<FrameCropWindow>& window) {
    const double width = picture.width(), height = picture.height();
    // The negated tests also catch NaN sizes; an empty picture maps to the full unit square.
    if (!(width > 0) || !(height > 0))
        return QRectF(0, 0, 1, 1);
    const QSizeF size(width, height);
    QRectF rect;
    // Follows the same order as cropRect, except that faces passed in replace detection.
    if (auto manual = windowRect(size, window))
        rect = *manual;
    else if (mode == FrameCropMode::source)
        rect = whole(picture);
    else
        rect =
            cropRect(size, mode, std::nullopt, faces ? *faces : faceRegions(picture), barFreeRect(picture));
    // Divides by the picture size; for example, 1920×1080 with rect (240, 0, 1440, 1080) gives
    // (0.125, 0, 0.75, 1).
    return QRectF(rect.x() / width, rect.y() / height, rect.width() / width, rect.height() / height);
}

} // namespace quillmark::StillPixels
