/*
 * Frames reach add as callables, and each runs on its own std::async task that makes the picture
 * and quantises it into an IndexedFrame with a palette of its own. The futures wait in a deque in
 * the order they were added. writeOldest always takes them from the front, so frames are written
 * in that order whatever order the tasks end in. The first written frame fixes the screen size and
 * triggers the header and loop extension; later frames of another size are fitted to it. finish
 * drains the queue and closes the file, and the destructor waits for the tasks and discards an
 * unfinished file.
 */
#include "platform/image/GifEncoder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gif_lib.h>

namespace quillmark::image {

namespace {

// One quantised frame: palette indices, row by row, and its palette.
struct IndexedFrame {
    int width = 0;
    int height = 0;
    std::vector<GifByteType> indices;
    std::array<GifColorType, 256> colours{};
    int colourCount = 0;
};

// Returns giflib's text for the code, or the bare number when giflib has none.
std::string gifText(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : fmt::format("giflib error {}", code);
}

// Palette size as GIF stores it: a power of two from 2 to 256.
int paletteSizeFor(int colours) {
    // Example: 5 colours go 2, 4, 8 and give 8; 300 colours stop at 256.
    int size = 2;
    while (size < colours && size < 256)
        size *= 2;
    return size;
}

std::optional<IndexedFrame> quantise(const QImage& picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    // RGB888 stores three bytes per pixel, red first; rows are read by scan line because Qt may
    // pad each row.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const auto width = static_cast<std::size_t>(rgb.width());
    const auto height = static_cast<std::size_t>(rgb.height());
    // GifQuantizeBuffer takes separate red, green and blue planes, so the pixels are split here.
    std::vector<GifByteType> red(width * height), green(width * height), blue(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        const uchar* row = rgb.constScanLine(static_cast<int>(y));
        for (std::size_t x = 0; x < width; ++x) {
            red[y * width + x] = row[x * 3];
            green[y * width + x] = row[x * 3 + 1];
            blue[y * width + x] = row[x * 3 + 2];
        }
    }
    IndexedFrame frame;
    frame.width = rgb.width();
    frame.height = rgb.height();
    frame.indices.resize(width * height);
    // This is the most colours asked for; the call may lower it to the count it used.
    int colourCount = 256;
    if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colourCount,
                          red.data(), green.data(), blue.data(), frame.indices.data(),
                          frame.colours.data()) != GIF_OK)
        throw GifError("A GIF frame could not be reduced to a palette.");
    // Clamped so later copies from colours stay within its 256 entries.
    frame.colourCount = std::clamp(colourCount, 1, 256);
    return frame;
}

} // namespace

// Holds everything the encoder keeps, behind a pointer so the header needs no giflib types.
struct GifEncoder::State {
    std::filesystem::path path;
    GifFileType* file = nullptr;
    // Frame delay in hundredths of a second, as the graphics control extension stores it.
    int delay = 10;
    // The most frames under way at once; add waits on the oldest before queuing past it.
    std::size_t parallel = 1;
    // One future per added frame, oldest first; an empty optional marks a frame left out.
    std::deque<std::future<std::optional<IndexedFrame>>> pending;
    // Frames written so far; 0 means the header and screen size are still unset.
    int written = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    bool finished = false;

    // Throws GifError naming the file and the step; giflib's text is appended only for a nonzero
    // code.
    void fail(const char* step, int code) const {
        throw GifError(fmt::format("The GIF {} could not be written: {}.", path.string(), step) +
                       (code != 0 ? fmt::format(" ({})", gifText(code)) : std::string{}));
    }

    void begin(int width, int height) {
        screenWidth = width;
        screenHeight = height;
        // GIF89 is needed for the graphics control and application extensions that follow.
        EGifSetGifVersion(file, true);
        // No global palette is written (colour resolution 8, background 0), so every frame brings
        // its own local one.
        if (EGifPutScreenDesc(file, width, height, 8, 0, nullptr) != GIF_OK)
            fail("the screen", file->Error);
        // Loop for ever: the application extension with a loop count of 0.
        static constexpr char kLoopName[] = "NETSCAPE2.0";
        // This is sub-block 1 followed by a 16-bit loop count of 0; the name is written as 11
        // bytes, without its terminating zero.
        static constexpr GifByteType kLoopForever[] = {1, 0, 0};
        if (EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(file, 11, kLoopName) != GIF_OK ||
            EGifPutExtensionBlock(file, 3, kLoopForever) != GIF_OK || EGifPutExtensionTrailer(file) != GIF_OK)
            fail("the loop setting", file->Error);
    }

    void write(IndexedFrame frame) {
        // The first frame written sets the screen, so the header comes out just before it.
        if (written == 0)
            begin(frame.width, frame.height);
        // A frame of another size is stretched to the screen rather than refused.
        if (frame.width != screenWidth || frame.height != screenHeight)
            frame = resizedTo(std::move(frame));
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.DelayTime = delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        // The delay goes out as a graphics control extension before each image, and the call
        // returns its byte length.
        const std::size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK)
            fail("a frame delay", file->Error);
        // GifMakeMapObject wants a power-of-two size; only the first colourCount entries are
        // filled from the frame.
        const int paletteSize = paletteSizeFor(frame.colourCount);
        ColorMapObject* palette = GifMakeMapObject(paletteSize, nullptr);
        if (palette == nullptr)
            fail("a palette", E_GIF_ERR_NOT_ENOUGH_MEM);
        std::copy_n(frame.colours.begin(), frame.colourCount, palette->Colors);
        // The image fills the whole screen at 0,0, is not interlaced and carries its own palette.
        const int placed = EGifPutImageDesc(file, 0, 0, screenWidth, screenHeight, false, palette);
        // Freed before the result is checked, so a failure below does not leak it.
        GifFreeMapObject(palette);
        if (placed != GIF_OK)
            fail("a frame", file->Error);
        // Writes one call per row of screenWidth indices, top to bottom.
        for (int y = 0; y < screenHeight; ++y)
            if (EGifPutLine(file, frame.indices.data() + static_cast<std::size_t>(y) * screenWidth,
                            screenWidth) != GIF_OK)
                fail("a frame", file->Error);
        ++written;
    }

    // Nearest-neighbour fit of a frame of another size onto the screen.
    IndexedFrame resizedTo(IndexedFrame frame) const {
        // The copy keeps the frame's palette, since only indices are picked and not colours.
        // Example: a 4×2 frame on a 2×2 screen takes x 1 from 1·4/2 = 2 and y 1 from 1·2/2 = 1.
        IndexedFrame fitted = frame;
        fitted.width = screenWidth;
        fitted.height = screenHeight;
        fitted.indices.resize(static_cast<std::size_t>(screenWidth) * screenHeight);
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                fitted.indices[static_cast<std::size_t>(y) * screenWidth + x] =
                    frame.indices[static_cast<std::size_t>(y * frame.height / screenHeight) * frame.width +
                                  x * frame.width / screenWidth];
        return fitted;
    }

    void writeOldest() {
        // Blocks until the oldest task ends and rethrows what it threw; a future that threw stays
        // queued but is no longer valid, which the destructor checks.
        auto result = pending.front().get();
        pending.pop_front();
        // A null picture gave no result, so the frame is dropped and not counted.
        if (result)
            write(std::move(*result));
    }

    void close(bool keep) {
        // An encoder that is already closed or was never opened has nothing to do here.
        if (file == nullptr)
            return;
        int code = 0;
        const int closed = EGifCloseFile(file, &code);
        // Cleared at once so neither path closes the handle twice.
        file = nullptr;
        // A discarded file is removed and its close error is ignored; only a kept file reports
        // one.
        if (!keep) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        } else if (closed != GIF_OK) {
            fail("its end", code);
        }
    }
};

GifEncoder::GifEncoder(const std::filesystem::path& path, int delayCentiseconds, std::size_t parallelFrames)
    : state_(std::make_unique<State>()) {
    state_->path = path;
    // Negative delays become 0.
    state_->delay = std::max(delayCentiseconds, 0);
    // A value of 0 asks for one per core; hardware_concurrency may report 0, hence the floor of 1.
    state_->parallel =
        parallelFrames > 0 ? parallelFrames : std::max(1U, std::thread::hardware_concurrency());
    int code = 0;
    // The false flag lets an existing file of this name be overwritten.
    state_->file = EGifOpenFileName(path.c_str(), false, &code);
    if (state_->file == nullptr)
        state_->fail("the file", code);
}

GifEncoder::~GifEncoder() {
    // Let the workers end before their results go.
    for (auto& frame : state_->pending)
        if (frame.valid())
            frame.wait();
    // Only an unfinished encoder discards its file, and close errors are swallowed because a
    // destructor must not throw.
    if (!state_->finished) {
        try {
            state_->close(false);
        } catch (...) {
        }
    }
}

void GifEncoder::add(std::function<QImage()> makeFrame) {
    // Makes room first: with parallel 2 and two frames pending, the oldest is waited for and
    // written, leaving one, so the new task brings it back to two.
    while (state_->pending.size() >= state_->parallel)
        state_->writeOldest();
    // The callable is moved into the task, and quantise runs on the same worker after it, turning
    // a null picture into an empty result.
    state_->pending.push_back(
        std::async(std::launch::async, [make = std::move(makeFrame)] { return quantise(make()); }));
    // Writes ready frames from the front without blocking; a ready frame behind an unfinished one
    // waits its turn, which keeps the order.
    while (!state_->pending.empty() &&
           state_->pending.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        state_->writeOldest();
}

void GifEncoder::finish() {
    while (!state_->pending.empty())
        state_->writeOldest();
    // When nothing was written (every frame was left out, or none was added), the file is removed
    // before the error is thrown.
    if (state_->written == 0) {
        state_->close(false);
        throw GifError(fmt::format("The GIF {} has no frame to write.", state_->path.string()));
    }
    // Marked before closing so the destructor never discards the file, even if closing throws.
    state_->finished = true;
    state_->close(true);
}

int GifEncoder::writtenFrames() const {
    return state_->written;
}

} // namespace quillmark::image
