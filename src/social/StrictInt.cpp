#include "social/StrictInt.h"

#include <cmath>
#include <limits>
#include <string>

namespace quillmark {

int requiredWholeNumber(const Json& object, std::string_view key) {
    const Json* value = json_detail::member(object, key);
    if (value == nullptr || value->is_null())
        throw DecodingError("The saved data is missing the required value \"" + std::string(key) + "\".");
    if (value->is_number()) {
        // Every JSON number, integer or not, is compared as a real here so that
        // a value beyond the range of int is refused rather than wrapped.
        const double number = value->get<double>();
        if (std::isfinite(number) && number == std::trunc(number) &&
            number >= double(std::numeric_limits<int>::min()) &&
            number <= double(std::numeric_limits<int>::max()))
            return static_cast<int>(number);
    }
    throw DecodingError("The saved value \"" + std::string(key) + "\" is not a whole number.");
}

} // namespace quillmark
