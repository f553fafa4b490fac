#pragma once

#include <string_view>

namespace quillmark::SystemLog {

// Sends one line to the system log (syslog) at error level, tagged with the
// subsystem and category it comes from. The line is passed as data, never as
// a format. Safe from any thread; a system log that is not there drops it.
void error(std::string_view subsystem, std::string_view category, std::string_view line);

} // namespace quillmark::SystemLog
