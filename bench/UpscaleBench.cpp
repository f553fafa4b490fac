// Times the local 2× engines on stills that were area-downscaled 2× from a
// known original: a 3840x2160 ffmpeg frame of `mandelbrot`, one of
// `testsrc2`, and the opencv-doc photo "aloeL.jpg". For every engine it
// prints the seconds per still, the PSNR against the original and the mean
// Sobel gradient as a share of the original's. Studio 2× stands beside
// cv::resize INTER_LANCZOS4; Print 2×, run with a small convolutional ×2
// network made here (python3-onnx), stands beside one untiled forward pass
// of the same network through OpenCV dnn. Usage:
//   quillmark_bench_upscale [--rounds N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <fmt/format.h>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ToolRun.h"
#include "platform/ml/SuperResModel.h"
#include "stills/upscale/LocalUpscaler.h"
#include "stills/upscale/RealESRGANUpscaler.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

using WallClock = std::chrono::steady_clock;

// An optional third original; main adds it only when this file exists.
const char* const photo = "/usr/share/doc/opencv-doc/examples/data/aloeL.jpg";

// Best wall time of `rounds` runs, in seconds.
double timed(int rounds, const std::function<void()>& work) {
    // Keeps the fastest of the rounds, so one disturbed run, or a first run that pays a one-time
    // setup, does not count.
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = WallClock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(WallClock::now() - start).count());
    }
    return best;
}

cv::Mat matOf(const QImage& picture) {
    // Converted to packed 8-bit RGB first. `view` wraps those bytes without copying and takes
    // bytesPerLine as its step, because QImage rows can be padded. cvtColor then makes an owned
    // BGR copy, so the result outlives `rgb`.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                 static_cast<std::size_t>(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

QImage imageOf(const cv::Mat& bgr) {
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    // This QImage only borrows the bytes of `rgb`; convertToFormat makes its own copy before `rgb`
    // is freed at return.
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step), QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

// Both pictures cut to their common top-left size.
std::pair<cv::Mat, cv::Mat> common(const cv::Mat& a, const cv::Mat& b) {
    // Both are cut to the smaller width and height from the top left, so a result whose size
    // differs from the original can still be compared: 3840x2160 against 3838x2160 compares
    // 3838x2160.
    const cv::Rect area(0, 0, std::min(a.cols, b.cols), std::min(a.rows, b.rows));
    // The returned mats are views that share the data of the inputs.
    return {a(area), b(area)};
}

double meanGradient(const cv::Mat& bgr) {
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    cv::Mat gx;
    cv::Mat gy;
    // The derivatives are taken in float so negative values are kept; magnitude gives
    // sqrt(gx²+gy²) per pixel, and its mean measures how much edge there is.
    cv::Sobel(gray, gx, CV_32F, 1, 0);
    cv::Sobel(gray, gy, CV_32F, 0, 1);
    cv::Mat magnitude;
    cv::magnitude(gx, gy, magnitude);
    return cv::mean(magnitude)[0];
}

struct Scores {
    double seconds = 0;
    double psnr = 0;
    double gradientShare = 0;
};

Scores score(const cv::Mat& original, const cv::Mat& result, double seconds) {
    const auto [a, b] = common(original, result);
    // A gradient share above 1 means the result has more edge than the original: 4.4 against 4.0
    // gives 1.10, which printRow shows as 110.0 %.
    return {seconds, cv::PSNR(a, b), meanGradient(b) / meanGradient(a)};
}

void printRow(const std::string& name, const Scores& s) {
    fmt::print("  {:<26} {:>8.3f} s  PSNR {:>6.2f} dB  gradient {:>5.1f} %\n", name, s.seconds, s.psnr,
               100.0 * s.gradientShare);
}

// A small convolutional ×2 network with any input size: three 3×3
// convolutions, a nearest ×2 resize, and the input resized added back.
void makeBenchNetwork(const fs::path& file, const fs::path& logFile) {
    // The script is written next to the network file and run with /usr/bin/python3, its output
    // going to `logFile`; if it fails, runTimed throws.
    const fs::path script = file.parent_path() / "make-network.py";
    FILE* out = std::fopen(script.c_str(), "w");
    if (out == nullptr)
        throw std::runtime_error("Could not write the network script.");
    // fmt fills the only `{}` with the output path, placed in a raw Python string; any other brace
    // in the script would be taken as a format field. The fixed seed 7 makes every run build the
    // same weights.
    fmt::print(out, R"(
import numpy as np, onnx
from onnx import helper, numpy_helper, TensorProto
rng = np.random.default_rng(7)
def conv(name, cin, cout):
    w = (rng.standard_normal((cout, cin, 3, 3)) * 0.05).astype(np.float32)
    b = np.zeros(cout, dtype=np.float32)
    return [numpy_helper.from_array(w, name + "_w"), numpy_helper.from_array(b, name + "_b")]
inits = conv("c1", 3, 16) + conv("c2", 16, 16) + conv("c3", 16, 3)
inits.append(helper.make_tensor("scales", TensorProto.FLOAT, [4], [1, 1, 2, 2]))
inits.append(helper.make_tensor("roi", TensorProto.FLOAT, [0], []))
nodes = [
    helper.make_node("Conv", ["image", "c1_w", "c1_b"], ["h1"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
    helper.make_node("Relu", ["h1"], ["r1"]),
    helper.make_node("Conv", ["r1", "c2_w", "c2_b"], ["h2"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
    helper.make_node("Relu", ["h2"], ["r2"]),
    helper.make_node("Conv", ["r2", "c3_w", "c3_b"], ["h3"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
    helper.make_node("Add", ["h3", "image"], ["detail"]),
    helper.make_node("Resize", ["detail", "roi", "scales"], ["upscaled"], mode="nearest"),
]
graph = helper.make_graph(nodes, "bench2x",
    [helper.make_tensor_value_info("image", TensorProto.FLOAT, [1, 3, "h", "w"])],
    [helper.make_tensor_value_info("upscaled", TensorProto.FLOAT, [1, 3, "h2", "w2"])], inits)
model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
model.ir_version = 7
onnx.save(model, r"{}")
)",
               file.string());
    // The file is closed before Python runs, so the whole script is on disk when Python reads it.
    std::fclose(out);
    bench::runTimed({"/usr/bin/python3", script.string()}, logFile);
}

} // namespace

int main(int argc, char** argv) {
    try {
        int rounds = 3;
        // `--rounds N` can appear anywhere, the last one wins and other arguments are ignored;
        // without it each time is the best of 3.
        for (int i = 1; i + 1 < argc; ++i)
            if (std::string(argv[i]) == "--rounds")
                rounds = std::max(1, std::atoi(argv[i + 1]));
        const fs::path work = bench::makeWorkFolder();
        bench::isolateUserFolders(work);
        const fs::path log = work / "tools.log";

        std::vector<std::pair<std::string, cv::Mat>> originals;
        for (const char* source : {"mandelbrot", "testsrc2"}) {
            const fs::path frame = work / fmt::format("{}.png", source);
            // Each original is one 3840x2160 lavfi frame saved as PNG, so the reference carries no
            // loss from compression.
            bench::runTimed(bench::ffmpegWith({"-f", "lavfi", "-i", fmt::format("{}=size=3840x2160", source),
                                               "-frames:v", "1", frame.string()}),
                            log);
            originals.emplace_back(fmt::format("{} 3840x2160", source), cv::imread(frame.string()));
        }
        if (fs::exists(photo))
            originals.emplace_back("photo aloeL.jpg", cv::imread(photo));

        const fs::path network = work / "bench2x.onnx";
        makeBenchNetwork(network, log);
        // The model is loaded once, before any timing; the upscaler's loader hands back this same
        // model whatever its stop token holds.
        const std::shared_ptr<ml::SuperResModel> model = ml::SuperResModel::load(network);
        const RealESRGANUpscaler tiled([model](std::stop_token) { return model; });
        // The same ONNX file read by OpenCV dnn, for the untiled comparison.
        cv::dnn::Net whole = cv::dnn::readNetFromONNX(network.string());

        fmt::print("Cores: {}, best of {} rounds\n", std::thread::hardware_concurrency(), rounds);
        for (const auto& [name, original] : originals) {
            cv::Mat small;
            // The original is halved with INTER_AREA, so every engine's 2× result can be scored
            // against a known target.
            cv::resize(original, small, cv::Size(original.cols / 2, original.rows / 2), 0, 0, cv::INTER_AREA);
            const QImage still = imageOf(small);
            fmt::print("{} (upscaling {}x{}):\n", name, small.cols, small.rows);

            cv::Mat lanczos;
            const double lanczosTime = timed(rounds, [&] {
                cv::resize(small, lanczos, cv::Size(small.cols * 2, small.rows * 2), 0, 0,
                           cv::INTER_LANCZOS4);
            });
            const Scores reference = score(original, lanczos, lanczosTime);
            printRow("cv::resize INTER_LANCZOS4", reference);

            QImage result;
            const double fastTime =
                timed(rounds, [&] { result = LocalUpscaler::upscale(still, StillUpscale::lanczos, 1.0); });
            printRow("Fast 2x", score(original, matOf(result), fastTime));

            const double studioTime =
                timed(rounds, [&] { result = LocalUpscaler::upscale(still, StillUpscale::metalFX, 1.0); });
            const Scores studio = score(original, matOf(result), studioTime);
            printRow("Studio 2x", studio);
            // Studio against the Lanczos baseline: time as a ratio (0.6 s against 0.2 s prints
            // x3.00), PSNR as a difference in dB, and gradient share as a difference in percentage
            // points.
            fmt::print("    Studio vs Lanczos: time x{:.2f} (goal <= 3), PSNR {:+.2f} dB (goal >= -0.5), "
                       "gradient {:+.1f} points (goal > 0)\n",
                       studio.seconds / reference.seconds, studio.psnr - reference.psnr,
                       100.0 * (studio.gradientShare - reference.gradientShare));

            const double printTime = timed(rounds, [&] { result = tiled.upscale(still, {}); });
            printRow("Print 2x (bench network)", score(original, matOf(result), printTime));
            cv::Mat blob;
            // The blob is built outside the timed part: values scaled to 0..1, channels swapped
            // from BGR to RGB, no crop, float32. Only the forward pass is timed.
            cv::dnn::blobFromImage(small, blob, 1.0 / 255.0, cv::Size(), cv::Scalar(), true, false, CV_32F);
            const double wholeTime = timed(rounds, [&] {
                // The input is set again in each round, so every round runs a full pass; the
                // output is thrown away.
                whole.setInput(blob);
                (void)whole.forward();
            });
            // A ratio above 1 means tiling costs more than one whole pass: 1.3 s against 1.0 s
            // prints x1.30.
            fmt::print("    Print tiled {:.3f} s vs one untiled pass {:.3f} s: x{:.2f} (goal <= 1.3)\n",
                       printTime, wholeTime, printTime / wholeTime);
        }
        return 0;
    } catch (const std::exception& error) {
        // Failures from the tools, from writing files or from loading the model all end the run
        // with 1.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
