#pragma once

#include <string>

#include "platform/foundation/IsoDate.h"

namespace quillmark::MediaExporter {

// The date in this computer's time zone in US English long form, "June 5, 2024",
// whatever language the system uses.
std::string longDateText(Date date);

} // namespace quillmark::MediaExporter
