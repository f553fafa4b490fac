/*
 * Writes one line to syslog at error level, as "[subsystem:category] line", opening the log once
 * with the pid included. The line is passed through "%s", so it is never read as a format.
 */
#include "platform/system/SystemLog.h"

#include <mutex>
#include <string>

#include <syslog.h>

namespace quillmark::SystemLog {

void error(std::string_view subsystem, std::string_view category, std::string_view line) {
    static std::once_flag opened;
    std::call_once(opened, [] { ::openlog("quillmark", LOG_PID, LOG_USER); });
    const std::string message =
        "[" + std::string(subsystem) + ":" + std::string(category) + "] " + std::string(line);
    ::syslog(LOG_ERR, "%s", message.c_str());
}

} // namespace quillmark::SystemLog
