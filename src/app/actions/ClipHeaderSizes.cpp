#include "app/actions/ClipHeaderSizes.h"

#include <array>
#include <cstdint>

#include "ingest/Mp4Atoms.h"
#include "platform/media/AssetProbe.h"
#include "stills/VideoSizes.h"

namespace quillmark {

namespace fs = std::filesystem;
using namespace MovieAudioRepair;

namespace {

// The turning part of a 3×3 atom matrix (a b u / c d v / x y w): a, b, c, d
// as 16.16 fixed point and u, v as 2.30.
struct Turn {
    double a = 1, b = 0, u = 0, c = 0, d = 1, v = 0;
};

Turn readTurn(Bytes data, std::size_t offset) {
    const auto fixed = [&](std::size_t index, double scale) {
        return static_cast<std::int32_t>(readU32(data, offset + 4 * index)) / scale;
    };
    return {fixed(0, 65536.0), fixed(1, 65536.0), fixed(2, 1073741824.0),
            fixed(3, 65536.0), fixed(4, 65536.0), fixed(5, 1073741824.0)};
}

// The track's matrix followed by the movie's, as the media stack combines them.
Turn combined(const Turn& track, const Turn& movie, double movieX, double movieY) {
    return {track.a * movie.a + track.b * movie.c + track.u * movieX,
            track.a * movie.b + track.b * movie.d + track.u * movieY,
            0,
            track.c * movie.a + track.d * movie.c + track.v * movieX,
            track.c * movie.b + track.d * movie.d + track.v * movieY,
            0};
}

// The matrix lies after the times, which are 8 bytes long in version 1.
std::size_t matrixOffset(Bytes data, const Atom& atom, std::size_t shortForm, std::size_t longForm) {
    return atom.payloadStart + (data[atom.payloadStart] == 1 ? longForm : shortForm);
}

bool holds(const Atom& atom, std::size_t offset, std::size_t count) {
    return offset >= atom.payloadStart && offset <= atom.payloadEnd && atom.payloadEnd - offset >= count;
}

std::vector<Atom> childrenOf(Bytes data, const std::optional<Atom>& atom) {
    return atom ? atoms(data, atom->payloadStart, atom->payloadEnd) : std::vector<Atom>{};
}

} // namespace

std::optional<StillPixels::VideoDisplaySize> headerVideoSize(const fs::path& file) {
    const auto header = readMovieHeader(file);
    if (!header || header->size() < 8)
        return std::nullopt;
    const Bytes data(*header);
    const std::vector<Atom> movie = atoms(data, 8, data.size());

    Turn movieTurn;
    double movieX = 0, movieY = 0;
    if (const auto mvhd = firstAtom("mvhd", movie); mvhd && mvhd->payloadEnd > mvhd->payloadStart) {
        const std::size_t at = matrixOffset(data, *mvhd, 36, 48);
        if (holds(*mvhd, at, 36)) {
            movieTurn = readTurn(data, at);
            movieX = static_cast<std::int32_t>(readU32(data, at + 24)) / 65536.0;
            movieY = static_cast<std::int32_t>(readU32(data, at + 28)) / 65536.0;
        }
    }

    for (const Atom& trak : movie) {
        if (trak.type != "trak")
            continue;
        const std::vector<Atom> trackChildren = childrenOf(data, trak);
        const std::vector<Atom> media = childrenOf(data, firstAtom("mdia", trackChildren));
        const auto hdlr = firstAtom("hdlr", media);
        if (!hdlr || readFourCC(data, hdlr->payloadStart + 8) != "vide")
            continue;
        // The first video track decides, as it does for the media stack.
        const auto stbl = firstAtom("stbl", childrenOf(data, firstAtom("minf", media)));
        const auto stsd = firstAtom("stsd", childrenOf(data, stbl));
        if (!stsd)
            return std::nullopt;
        const std::vector<Atom> entries = atoms(data, stsd->payloadStart + 8, stsd->payloadEnd);
        if (entries.empty() || !holds(entries.front(), entries.front().payloadStart + 24, 4))
            return std::nullopt;
        // Visual sample entry: reserved and reference index (8), version,
        // revision, vendor and qualities (16), then width and height.
        const int width = readU16(data, entries.front().payloadStart + 24);
        const int height = readU16(data, entries.front().payloadStart + 26);

        Turn trackTurn;
        if (const auto tkhd = firstAtom("tkhd", trackChildren);
            tkhd && tkhd->payloadEnd > tkhd->payloadStart) {
            const std::size_t at = matrixOffset(data, *tkhd, 40, 52);
            if (holds(*tkhd, at, 36))
                trackTurn = readTurn(data, at);
        }
        const Turn turn = combined(trackTurn, movieTurn, movieX, movieY);
        const media::DisplaySize shown = media::displaySize(width, height, turn.a, turn.b, turn.c, turn.d);
        if (shown.width < 2 || shown.height < 2)
            return std::nullopt;
        return StillPixels::VideoDisplaySize{shown.width, shown.height};
    }
    return std::nullopt;
}

std::optional<StillPixels::VideoDisplaySize> clipDisplaySize(const fs::path& file) {
    if (auto size = headerVideoSize(file))
        return size;
    return StillPixels::videoDisplaySize(file.string());
}

} // namespace quillmark
