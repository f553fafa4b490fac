#pragma once

// Where the naming panel's picture sits in its canvas and how pointer
// positions there become boxes in fractions of the picture (origin at its
// bottom-left corner, as the face boxes are): letterboxing, the face under a
// click, the box of a drag, and when Save may run.

#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "analysis/frames/LocalMediaTagger.h"
#include "platform/vision/VisionGeometry.h"

namespace quillmark::naming {

// A drag shorter than this (in view points) is a click.
inline constexpr double clickDistance = 6;
// A box thinner or lower than this fraction of the picture is no box.
inline constexpr double smallestBox = 0.03;
// A click this far (a fraction of the picture) outside a face box still hits it.
inline constexpr double faceMargin = 0.012;

// The picture fitted whole and centred into the canvas (both sizes floored at 1).
QRectF pictureRect(QSizeF canvas, QSizeF picture);

// The point as a fraction of the picture, bottom-left origin. Unclamped, none
// when the point lies off the picture grown by 1 pt on every side; clamped,
// held to the picture. None for a picture 1 pt wide or high or less.
std::optional<QPointF> normalizedPoint(QPointF point, const QRectF& picture, bool clamped);

// The box of a drag: it must start on the picture; its end is held to the
// picture; none when thinner or lower than `smallestBox`.
std::optional<vision::NormalizedRect> dragBox(QPointF start, QPointF end, const QRectF& picture);

// The face under the point: each box grown by `faceMargin` is a hit, the
// smallest hit wins (the earlier one on a tie); none off the picture or with
// no hit.
std::optional<int> faceIndexAt(QPointF point, const QRectF& picture,
                               const std::vector<LocalMediaTagger::DetectedFace>& faces);

// True when a press and a release this far apart make a click, not a drag.
bool isClick(QPointF start, QPointF end);

// The canvas rectangle of a box in picture fractions, at least 1 pt each way.
QRectF boxRect(const vision::NormalizedRect& box, const QRectF& picture);

// The name trimmed and not empty, and a face picked or a box large enough.
bool canSave(const QString& name, std::optional<int> selectedFace,
             const std::optional<vision::NormalizedRect>& drawn);

// The line that tells the user what to do, by whether faces were found.
QString instruction(bool hasFaces);

} // namespace quillmark::naming
