#pragma once

// How the Studio 2× engine cuts one axis of a large still into tiles the
// spatial scaler accepts: cores of at most 1920 pixels that touch without
// overlap, each read with up to 64 pixels of context on its inner sides.

#include <vector>

namespace quillmark::SpatialTilePlan {

struct Span {
    int origin = 0;    // first pixel of the core
    int length = 0;    // core pixels
    int padBefore = 0; // context read before the core
    int padAfter = 0;  // context read after the core

    bool operator==(const Span&) const = default;
};

constexpr int maximumTile = 2048;
constexpr int maximumCore = 1920;
constexpr int maximumPad = 64;

// The spans of an axis of `length` pixels (reduced to even first): one span
// up to 2048 pixels, else cores of 1920 with 64 pixels of context; empty
// when the even length is below 2.
std::vector<Span> spans(int length);

} // namespace quillmark::SpatialTilePlan
