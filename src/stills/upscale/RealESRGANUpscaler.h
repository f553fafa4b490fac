#pragma once

// The Print 2× engine: a super-resolution network run over 256 × 256 tiles
// of the still, which overlap by 24 pixels (48 in the output) and are
// blended back with weights that fall off towards each tile's edges. The
// still is placed on a padded canvas that repeats its last column and row,
// so the network sees no black border beside the picture. Tiles are
// predicted several at once but always added in tile order, so the result
// does not depend on how many run together.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

#include <QImage>

#include "platform/ml/SuperResModel.h"

namespace quillmark {

namespace RealESRGANTiles {

inline constexpr int side = 256;
inline constexpr int step = 232;
inline constexpr int overlap = side - step;
inline constexpr int maximumWeight = 48;

// Tiles along an axis of `length` pixels: ceil(max(length, 1) / 232).
int tileCount(int length);
// tiles × 232 + 24.
int paddedLength(int length);
// min(j + 1, w − j, i + 1, h − i, 48) for tile pixel (j, i) of a w × h tile.
int weight(int j, int i, int width, int height);

} // namespace RealESRGANTiles

// Where a tile's top-left corner lands.
struct TileOrigin {
    int x = 0;
    int y = 0;
};

// Running sums of blended tiles over an output of width × height, kept only
// for the rows still open. Tiles come in tile order, so once a tile row is
// added, every row above the next tile row is final: those rows are
// normalised straight into the picture, and only the rows the next tile row
// overlaps are carried on.
class TileAccumulator {
  public:
    TileAccumulator(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The first row not yet written out.
    int top() const { return top_; }

    // Adds tiles[k] with its top-left at origins[k], in the order given;
    // parts outside the output or above top() are dropped. Then writes every
    // row above `finished` as opaque pixels into the same row of `picture`
    // (an RGB32 picture; rows and columns beyond it are dropped) and carries
    // the sums of the rows below on. Rows are worked on in parallel, but on
    // each row the tiles are added in order, so the sums are those of
    // adding the tiles one by one, whichever calls they came in.
    void addInOrder(std::span<const ml::SuperResTile> tiles, std::span<const TileOrigin> origins,
                    int finished, QImage& picture);

  private:
    // Floats of one row's sums: 3 per pixel (red, green, blue), then one
    // weight per pixel.
    std::size_t rowFloats() const { return 4 * static_cast<std::size_t>(width_); }
    // Adds row i of `tile`, whose left edge lands at column x, to `sums`.
    void addRow(const ml::SuperResTile& tile, int x, int i, float* sums) const;
    // The normalised `sums` as `count` pixels of `line`; no sums give black.
    void writeRow(const float* sums, QRgb* line, int count) const;

    int width_ = 0;
    int height_ = 0;
    int top_ = 0;
    int carriedRows_ = 0;           // rows from top_ on whose sums are carried
    std::vector<float> carried_;    // their sums
    std::vector<char> carriedLive_; // per carried row: a tile has reached it
    std::vector<float> next_;       // the carried rows of the call under way
    std::vector<char> nextLive_;
};

class RealESRGANUpscaler {
  public:
    using ModelSource = std::function<std::shared_ptr<ml::SuperResPredictor>(std::stop_token)>;

    // With the installed model of SuperResModelStore::shared().
    RealESRGANUpscaler();
    explicit RealESRGANUpscaler(ModelSource source);

    // The still doubled (2W × 2H). Errors: those of the model source,
    // LocalUpscalerError(realESRGANUnavailable) with "The model has no image
    // input." or "The model returned no image.", ml::SuperResModelError for a
    // failed prediction, and Cancelled when `stop` is requested (checked
    // before every tile).
    QImage upscale(const QImage& picture, std::stop_token stop) const;

    // The padded canvas: the still at the top-left, its last column repeated
    // to the right and its last row below (RGB32).
    static QImage paddedCanvas(const QImage& picture, int width, int height);
    // The 256 × 256 tile at (x, y) of the canvas as planar 0…1 RGB; parts
    // beyond the canvas stay 0.
    static std::vector<float> inputArray(const QImage& canvas, int x, int y);

  private:
    ModelSource source_;
};

} // namespace quillmark
