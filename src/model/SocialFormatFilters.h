#pragma once

// Order-keeping membership filters over lists of social sizes: each keeps
// the formats of `formats`, in its order and with its repeats, that the
// other list holds, or for `dropping`, does not hold.

#include <vector>

#include "model/SocialFormat.h"

namespace quillmark {

// The formats of the list that the bound selection holds.
std::vector<SocialFormat> selected(const std::vector<SocialFormat>& formats,
                                   const std::vector<SocialFormat>& selection);
std::vector<SocialFormat> keeping(const std::vector<SocialFormat>& formats,
                                  const std::vector<SocialFormat>& wanted);
std::vector<SocialFormat> dropping(const std::vector<SocialFormat>& formats,
                                   const std::vector<SocialFormat>& unwanted);

} // namespace quillmark
