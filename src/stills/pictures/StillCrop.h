#pragma once

// Cutting stills to their crop mode. These read the picture itself (face
// detection and the dark-line scan for black bars); the rectangle rules they
// follow are in stills/pictures/CropGeometry.h. Every function is pure and may run on
// any thread. Rectangles are in picture coordinates: pixels of the decoded
// picture, origin top-left, y downwards.

#include <optional>
#include <vector>

#include <QImage>
#include <QRectF>

#include "model/CandidateFrame.h"

namespace quillmark::StillPixels {

// Whole-face boxes and, per face with landmarks, a tighter box around eyes,
// nose, mouth and median line; boxes of 2 px or less are left out.
std::vector<QRectF> faceRegions(const QImage& picture);

// Which lines of a 160-cell-wide rendition of the picture are dark; rows and
// columns counted from the top and the left.
struct DarkLineProfile {
    int columns = 160;
    int rows = 1;
    std::vector<bool> rowFlags;
    std::vector<bool> columnFlags;
};
DarkLineProfile darkLineProfile(const QImage& picture);

// The picture without its letterbox or pillarbox bars; none without bars.
std::optional<QRectF> barFreeRect(const QImage& picture);

// The rectangle of a mode in picture coordinates (faces and bars found as
// needed, then the rule of StillPixels::cropRect in CropGeometry.h).
QRectF cropRect(const QImage& picture, FrameCropMode mode, const std::optional<FrameCropWindow>& window);

// The picture cut to cutRect(cropRect(...)): exactly the pixels of that
// top-left-origin rectangle, so an export cuts the window the inspector
// showed. The picture unchanged when the cut cannot be made.
QImage crop(const QImage& picture, FrameCropMode mode, const std::optional<FrameCropWindow>& window);

// Where a picture's subject lies: the area a crop may use (bar-free
// content) and the box a crop is centred on (its faces, else that area).
// Finding it reads the picture, so a caller cutting one picture to several
// aspects finds it once.
struct PictureSubject {
    QRectF content;
    QRectF focus;

    bool operator==(const PictureSubject&) const = default;
};
PictureSubject pictureSubject(const QImage& picture);

// The box of `aspect` (width ÷ height) around the faces inside the bar-free
// content; manual windows play no part.
QImage autoCrop(const QImage& picture, double aspect);
// The same with the subject found beforehand for this picture.
QImage autoCrop(const QImage& picture, double aspect, const PictureSubject& subject);
// That crop resized to `width` × `height` as StillPixels::resized does it,
// read in place from the picture rather than cut out first.
QImage autoCropResized(const QImage& picture, double aspect, const PictureSubject& subject, int width,
                       int height);

// A still's own crop: its mode (auto counts as source, so an auto still is
// exported uncut) with its manual window for that mode.
QImage applyCrop(const CandidateFrame& frame, const QImage& picture);

// The picture cut to `mode` (auto counts as source) with the frame's manual
// window for that mode; no window without a frame.
QImage crop(const QImage& picture, FrameCropMode mode, const CandidateFrame* frame);

// The rectangle of a mode in 0…1 of the picture, for the inspector: faces
// found once by the caller may be passed in (found here when absent). No 8 px
// rule; (0, 0, 1, 1) for an empty picture.
QRectF normalizedCropRect(const QImage& picture, FrameCropMode mode,
                          const std::optional<std::vector<QRectF>>& faces,
                          const std::optional<FrameCropWindow>& window);

} // namespace quillmark::StillPixels
