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

// Running sums of blended tiles over an output of width × height.
struct TileAccumulator {
    int width = 0;
    int height = 0;
    std::vector<float> sums;    // 3 per pixel: red, green, blue
    std::vector<float> weights; // 1 per pixel

    TileAccumulator(int width, int height);
    // Adds a predicted tile whose top-left lands at (x, y); parts outside
    // the output are dropped.
    void add(const ml::SuperResTile& tile, int x, int y);
    // Adds tiles[k] at origins[k] in the order given, working on output
    // rows in parallel; the sums equal those of adding them one by one.
    void addInOrder(const std::vector<ml::SuperResTile>& tiles, const std::vector<TileOrigin>& origins);
    // The normalised output's top-left `width` × `height` as an opaque picture.
    QImage picture(int width, int height) const;

  private:
    // Adds the row of `tile` (placed at (x, y)) that lands on output row oy.
    void addRow(const ml::SuperResTile& tile, int x, int y, int oy);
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
