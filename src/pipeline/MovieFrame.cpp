/*
 * Grabs one picture of a movie at a given time. frameImage tries the file through decodeOnce
 * (exact frame, else the decoder's frame). Only when both fail does it prepare the file's readable
 * form and try that form once. decodeOnce signals failure by returning none and leaving the error
 * in its out-parameter, which frameImage then rethrows.
 */
#include "pipeline/MovieFrame.h"

#include <exception>

#include "ingest/MasterOpenErrors.h"
#include "ingest/MasterPreparation.h"
#include "stills/pictures/StillFrames.h"
#include "stills/pictures/StillPaths.h"

namespace quillmark {

namespace {

// The exact frame, else the decoder's frame; none with the grab's error,
// turned into the file's own sentence when the file cannot be opened.
std::optional<QImage> decodeOnce(const std::filesystem::path& url, double seconds,
                                 std::exception_ptr& error) {
    try {
        return StillPixels::generatorFrame(url, seconds).first;
    } catch (const std::exception& grabError) {
        if (auto decoded = StillPixels::readFrame(url, seconds))
            return decoded;
        // A cannot-open grab error becomes the failure sentence for this file; any other grab
        // error is kept exactly as thrown.
        error = MasterOpen::isCannotOpenError(grabError)
                    ? std::make_exception_ptr(MasterOpen::Failure(MasterOpen::openFailureMessage(url)))
                    : std::current_exception();
    }
    return std::nullopt;
}

} // namespace

QImage frameImage(const std::filesystem::path& url, double seconds,
                  const std::optional<std::filesystem::path>& cacheFolder, std::stop_token stop) {
    std::exception_ptr error;
    if (auto picture = decodeOnce(url, seconds, error))
        return *picture;
    const std::filesystem::path readable =
        MasterOpen::readableURL(url, cacheFolder, {}, MasterOpen::Converters::standard(), stop);
    // When preparation hands back the same standardized path, decoding it again would only repeat
    // the first failure, so the first error is rethrown.
    if (StillPixels::standardizedPath(readable.string()) == StillPixels::standardizedPath(url.string()))
        std::rethrow_exception(error);
    std::exception_ptr readableError;
    if (auto picture = decodeOnce(readable, seconds, readableError))
        return *picture;
    std::rethrow_exception(readableError);
}

} // namespace quillmark
