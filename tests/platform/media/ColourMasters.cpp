/*
 * Builds the movie fixtures declared in ColourMasters.h by putting together ffmpeg arguments and
 * passing them to makeMedia, and adds a pixel comparison helper. colourSecondsMaster makes one
 * one-second lavfi colour input per second and joins them with the concat filter. sidewaysMaster
 * encodes a two-colour picture and then copies it into a second file with a rotate tag.
 */
#include "platform/media/ColourMasters.h"

#include <cstdlib>

#include <fmt/format.h>

#include "support/MediaFixtures.h"

namespace quillmark::test {

Rgb secondColour(int index) {
    static constexpr std::array<Rgb, secondColourCount> colours{{
        {255, 0, 0},
        {0, 255, 0},
        {0, 0, 255},
        {255, 255, 255},
        {0, 0, 0},
        {255, 255, 0},
        {255, 0, 255},
        {0, 255, 255},
    }};
    // The modulo wraps indices past the table, so second 8 repeats second 0. The unsigned cast
    // makes a negative index wrap as well, so -1 gives the colour of index 7.
    return colours[static_cast<std::size_t>(index) % colours.size()];
}

std::filesystem::path colourSecondsMaster(const std::filesystem::path& folder, int seconds, int width,
                                          int height, const std::vector<std::string>& extra) {
    std::vector<std::string> arguments;
    std::string inputs;
    for (int i = 0; i < seconds; ++i) {
        const Rgb c = secondColour(i);
        arguments.insert(arguments.end(),
                         {"-f", "lavfi", "-i",
                          fmt::format("color=c=0x{:02X}{:02X}{:02X}:size={}x{}:rate=25:duration=1", c.red,
                                      c.green, c.blue, width, height)});
        // Input i is named [i:v] in the filter graph, matching the order in which the -i arguments
        // were added.
        inputs += fmt::format("[{}:v]", i);
    }
    arguments.insert(arguments.end(),
                     {"-filter_complex", fmt::format("{}concat=n={}:v=1:a=0", inputs, seconds), "-c:v",
                      "libx264", "-pix_fmt", "yuv420p", "-g", "50", "-bf", "3"});
    // Caller arguments are appended after the encoder options.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return makeMedia(folder, fmt::format("colours-{}x{}-{}s.mp4", width, height, seconds), arguments);
}

std::filesystem::path sidewaysMaster(const std::filesystem::path& folder) {
    const std::filesystem::path plain = makeMedia(
        folder, "halves.mp4",
        {"-f", "lavfi", "-i", "color=c=0x0000FF:size=160x90:rate=25:duration=2", "-vf",
         "drawbox=x=0:y=0:w=80:h=90:color=0xFF0000:t=fill", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    // An empty path means making the first file failed, so the rotated copy is not attempted and
    // the empty path is passed on.
    if (plain.empty())
        return {};
    return makeMedia(folder, "sideways.mp4",
                     {"-i", plain.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"});
}

bool near(std::uint32_t argb, Rgb colour, int slack) {
    // The value is read as ARGB, with red in bits 16–23, which is how BGRA bytes land in a 32-bit
    // value on a little-endian machine.
    const int red = (argb >> 16) & 0xFF;
    const int green = (argb >> 8) & 0xFF;
    const int blue = argb & 0xFF;
    return std::abs(red - colour.red) <= slack && std::abs(green - colour.green) <= slack &&
           std::abs(blue - colour.blue) <= slack;
}

} // namespace quillmark::test
