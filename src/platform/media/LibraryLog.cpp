/*
 * Lowers FFmpeg's log level to fatal once per process, however many threads call it.
 */
#include "platform/media/LibraryLog.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace quillmark::media {

void quietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

} // namespace quillmark::media
