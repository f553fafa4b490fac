/*
 * Builds each named symbol once as a QPainterPath in a 16 × 16 box, keeps them in a lazily built
 * static map, and draws one into any rectangle by scaling that box. Helpers compose paths from
 * segments, polylines, ellipses and boolean operations. Line symbols are stroked with a round pen
 * and fill symbols are filled, so a fill symbol's thin parts must already be area; speaker() and
 * checkmarkCircle() get this with QPainterPathStroker. Unknown names resolve to one shared empty
 * symbol, which draws nothing.
 */
#include "ui/kit/StudioSymbols.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>

namespace quillmark {
namespace {

// Each pair becomes its own subpath, so segments need not touch. An empty list gives an empty
// path.
QPainterPath lines(std::initializer_list<std::pair<QPointF, QPointF>> segments) {
    QPainterPath path;
    for (const auto& [from, to] : segments) {
        path.moveTo(from);
        path.lineTo(to);
    }
    return path;
}

// Joins the points in order as one open subpath; the first point only moves the pen.
QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath sun() {
    QPainterPath path;
    path.addEllipse(QPointF(8, 8), 3.2, 3.2);
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * std::numbers::pi / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        path.moveTo(QPointF(8, 8) + direction * 5.2);
        path.lineTo(QPointF(8, 8) + direction * 7.0);
    }
    return path;
}

// A crescent: the radius-6 disc minus a radius-5 disc shifted up and to the right.
QPainterPath moon() {
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 6, 6);
    QPainterPath bite;
    bite.addEllipse(QPointF(11.5, 5), 5, 5);
    return disc.subtracted(bite);
}

QPainterPath dot() {
    QPainterPath path;
    path.addEllipse(QPointF(8, 8), 8, 8);
    return path;
}

// An open-topped box with an upward arrow rising out of it.
QPainterPath tray() {
    QPainterPath path = polyline({{5, 6}, {3, 6}, {3, 14.5}, {13, 14.5}, {13, 6}, {11, 6}});
    path.addPath(lines({{{8, 1.5}, {8, 10}}}));
    path.addPath(polyline({{5, 4.5}, {8, 1.5}, {11, 4.5}}));
    return path;
}

QPainterPath folder() {
    return polyline({{1.5, 4}, {6, 4}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 13.5}, {1.5, 13.5}, {1.5, 4}});
}

QPainterPath ring() {
    QPainterPath path;
    path.addEllipse(QPointF(8, 8), 6.5, 6.5);
    return path;
}

// A rounded frame with a mountain line and a small disc inside.
QPainterPath photo() {
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 3, 13, 10), 1.6, 1.6);
    path.addPath(polyline({{3, 11.5}, {6.5, 7.5}, {9, 10}, {10.5, 8.5}, {13, 11.5}}));
    path.addEllipse(QPointF(10.8, 5.9), 1.1, 1.1);
    return path;
}

QPainterPath playTriangle() {
    QPainterPath path;
    path.moveTo(4, 2.5);
    path.lineTo(13.5, 8);
    path.lineTo(4, 13.5);
    path.closeSubpath();
    return path;
}

QPainterPath pauseBars() {
    QPainterPath path;
    path.addRoundedRect(QRectF(3.5, 2.5, 3, 11), 0.8, 0.8);
    path.addRoundedRect(QRectF(9.5, 2.5, 3, 11), 0.8, 0.8);
    return path;
}

QPainterPath stopSquare() {
    QPainterPath path;
    path.addRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
    return path;
}

// The speaker's cone, filled, with `waves` arcs (0, 1 or 2) or a slash.
QPainterPath speaker(int waves, bool slashed) {
    // The cone is a closed polygon. The marks are stroked into area and united with it, because
    // the table fills this symbol.
    QPainterPath path;
    path.moveTo(1.5, 6);
    path.lineTo(4, 6);
    path.lineTo(7.5, 3);
    path.lineTo(7.5, 13);
    path.lineTo(4, 10);
    path.lineTo(1.5, 10);
    path.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(1.4);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath marks;
    // The slash is two crossing strokes forming an X to the cone's right.
    if (slashed) {
        marks.moveTo(9.5, 5.5);
        marks.lineTo(14, 10.5);
        marks.moveTo(14, 5.5);
        marks.lineTo(9.5, 10.5);
    }
    for (int wave = 1; wave <= waves; ++wave) {
        // Wave 1 has radius 2.2 and wave 2 has radius 4.8, both centred at (7.8, 8).
        const double radius = 2.2 + 2.6 * (wave - 1);
        const QRectF box(7.8 - radius, 8 - radius, 2 * radius, 2 * radius);
        // Qt angles start at three o'clock and turn counter-clockwise, so starting at −45° and
        // sweeping 90° gives the arc facing right.
        marks.arcMoveTo(box, -45);
        marks.arcTo(box, -45, 90);
    }
    return path.united(stroker.createStroke(marks));
}

// Lines of quoted text: an opening quote mark over three lines of text.
QPainterPath quotedText() {
    QPainterPath path = lines({{{7.5, 4}, {14.5, 4}}, {{7.5, 8}, {14.5, 8}}, {{1.5, 12.5}, {14.5, 12.5}}});
    path.addPath(polyline({{2.5, 7.5}, {2.5, 5}, {4, 2.5}}));
    path.addPath(polyline({{5, 7.5}, {5, 5}, {6.5, 2.5}}));
    return path;
}

// A ring with a small play triangle inside (a stroked outline, so the
// triangle is drawn as its edge too).
QPainterPath ringedPlay() {
    QPainterPath path = ring();
    path.moveTo(6.5, 5);
    path.lineTo(11, 8);
    path.lineTo(6.5, 11);
    path.closeSubpath();
    return path;
}

QPainterPath magnifier() {
    QPainterPath path;
    path.addEllipse(QPointF(6.8, 6.8), 4.3, 4.3);
    path.moveTo(9.9, 9.9);
    path.lineTo(14, 14);
    return path;
}

QPainterPath checkmarkCircle() {
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 7.5, 7.5);
    QPainterPathStroker stroker;
    stroker.setWidth(1.8);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The check is stroked into a band and cut out of the disc, so it shows as a gap in the fill.
    return disc.subtracted(stroker.createStroke(polyline({{4.5, 8.3}, {7, 10.8}, {11.5, 5.5}})));
}

QPainterPath star() {
    QPainterPath path;
    // Ten vertices alternate between radius 7.2 for the points and 3.0 for the notches, 36° apart,
    // starting straight up. The centre sits at y 8.6.
    for (int point = 0; point < 10; ++point) {
        const double radius = point % 2 == 0 ? 7.2 : 3.0;
        const double angle = -std::numbers::pi / 2 + point * std::numbers::pi / 5;
        const QPointF at(8 + radius * std::cos(angle), 8.6 + radius * std::sin(angle));
        if (point == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

// Two pictures, the back one tilted.
QPainterPath photoStack() {
    // The photo is scaled to 90 % and shifted, and a slanted line across the top stands for the
    // back picture.
    QPainterPath path = photo();
    QTransform shift;
    shift.translate(0.8, 1.2);
    shift.scale(0.9, 0.9);
    path = shift.map(path);
    path.addPath(polyline({{2.5, 2.2}, {13.8, 0.8}, {14.6, 2.8}}));
    return path;
}

QPainterPath loopArrows() {
    // Two L-shaped runs with arrowheads, one going right along the top and one going left along
    // the bottom.
    QPainterPath path = polyline({{2.5, 9}, {2.5, 5}, {13, 5}});
    path.addPath(polyline({{10.5, 2.5}, {13, 5}, {10.5, 7.5}}));
    path.addPath(polyline({{13.5, 7}, {13.5, 11}, {3, 11}}));
    path.addPath(polyline({{5.5, 8.5}, {3, 11}, {5.5, 13.5}}));
    return path;
}

QPainterPath waveform() {
    QPainterPath path;
    // Seven vertical bars at x 2 to 14 in steps of 2, each centred on y 8 with its listed height.
    const double heights[] = {3, 7, 11, 6, 9, 4, 2};
    for (int bar = 0; bar < 7; ++bar) {
        const double x = 2 + bar * 2;
        path.moveTo(x, 8 - heights[bar] / 2);
        path.lineTo(x, 8 + heights[bar] / 2);
    }
    return path;
}

QPainterPath cardStack() {
    QPainterPath path;
    // A card with two shorter lines above it for the cards behind.
    path.addRoundedRect(QRectF(2, 6, 12, 8.5), 1.4, 1.4);
    path.addPath(lines({{{3.5, 3.8}, {12.5, 3.8}}, {{5, 1.6}, {11, 1.6}}}));
    return path;
}

// Built on the first call as a function-local static. std::less<> lets find() take a string_view
// without building a std::string.
const std::map<std::string, StudioSymbol, std::less<>>& table() {
    static const std::map<std::string, StudioSymbol, std::less<>> symbols{
        {"plus", {lines({{{8, 2}, {8, 14}}, {{2, 8}, {14, 8}}})}},
        {"minus", {lines({{{2, 8}, {14, 8}}})}},
        {"chevron.down", {polyline({{3, 5.5}, {8, 10.5}, {13, 5.5}})}},
        {"checkmark", {polyline({{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}})}},
        {"sun.max", {sun()}},
        {"moon", {moon(), SymbolStroke::fill}},
        {"circle.fill", {dot(), SymbolStroke::fill}},
        {"circle", {ring()}},
        {"xmark", {lines({{{3.5, 3.5}, {12.5, 12.5}}, {{12.5, 3.5}, {3.5, 12.5}}})}},
        {"square.and.arrow.up", {tray()}},
        {"folder", {folder()}},
        {"photo", {photo()}},
        {"play.fill", {playTriangle(), SymbolStroke::fill}},
        {"pause.fill", {pauseBars(), SymbolStroke::fill}},
        {"stop.fill", {stopSquare(), SymbolStroke::fill}},
        {"speaker.fill", {speaker(0, false), SymbolStroke::fill}},
        {"speaker.slash", {speaker(0, true), SymbolStroke::fill}},
        {"speaker.slash.fill", {speaker(0, true), SymbolStroke::fill}},
        {"speaker.wave.1.fill", {speaker(1, false), SymbolStroke::fill}},
        {"speaker.wave.2.fill", {speaker(2, false), SymbolStroke::fill}},
        {"text.quote", {quotedText()}},
        {"play.circle", {ringedPlay()}},
        {"magnifyingglass", {magnifier()}},
        {"checkmark.circle.fill", {checkmarkCircle(), SymbolStroke::fill}},
        {"chevron.left", {polyline({{10.5, 3}, {5.5, 8}, {10.5, 13}})}},
        {"chevron.right", {polyline({{5.5, 3}, {10.5, 8}, {5.5, 13}})}},
        {"star", {star()}},
        {"star.fill", {star(), SymbolStroke::fill}},
        {"photo.on.rectangle.angled", {photoStack()}},
        {"repeat", {loopArrows()}},
        {"waveform", {waveform()}},
        {"rectangle.stack", {cardStack()}},
        // Full screen: arrows out to the corners; leaving it: arrows in.
        {"arrow.up.left.and.arrow.down.right",
         {lines({{{3, 3}, {7, 7}},
                 {{3, 3}, {3, 7}},
                 {{3, 3}, {7, 3}},
                 {{13, 13}, {9, 9}},
                 {{13, 13}, {13, 9}},
                 {{13, 13}, {9, 13}}})}},
        {"arrow.down.right.and.arrow.up.left",
         {lines({{{3, 3}, {7, 7}},
                 {{7, 7}, {7, 3.5}},
                 {{7, 7}, {3.5, 7}},
                 {{13, 13}, {9, 9}},
                 {{9, 9}, {9, 12.5}},
                 {{9, 9}, {12.5, 9}}})}},
        {"arrow.left.and.right",
         {lines({{{2, 8}, {14, 8}},
                 {{2, 8}, {5, 5}},
                 {{2, 8}, {5, 11}},
                 {{14, 8}, {11, 5}},
                 {{14, 8}, {11, 11}}})}},
    };
    return symbols;
}

} // namespace

const StudioSymbol& studioSymbol(std::string_view name) {
    // The shared empty symbol returned for unknown names, so callers always get a valid reference.
    static const StudioSymbol empty;
    const auto& symbols = table();
    const auto found = symbols.find(name);
    return found == symbols.end() ? empty : found->second;
}

// Looks the name up without the empty fallback, so an unknown name gives false.
bool hasStudioSymbol(std::string_view name) {
    return table().find(name) != table().end();
}

void drawStudioSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color,
                      double weight) {
    const StudioSymbol& symbol = studioSymbol(name);
    // Unknown names, whose path is empty, draw nothing.
    if (symbol.path.isEmpty())
        return;
    // For example, a 24 × 32 box gives side 24 and scale 1.5, and the 16-unit square is placed 12
    // each way from the box centre.
    const double side = std::min(box.width(), box.height());
    const double scale = side / 16;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(scale, scale);
    if (symbol.stroke == SymbolStroke::fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
    } else {
        // The pen width is in the 16-unit space and scales with the symbol, so weight 1.6 in a
        // 24-pt box draws 2.4 px wide.
        painter.setPen(QPen(color, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(symbol.path);
    painter.restore();
}

} // namespace quillmark
