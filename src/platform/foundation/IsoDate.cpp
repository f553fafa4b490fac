/*
 * Formats and parses UTC date-times in whole seconds. Formatting floors a system_clock point to
 * seconds and splits it into a civil date and a time of day. Parsing checks each fixed field by
 * its position, skips an optional fraction, reads the zone, and subtracts the zone's offset to
 * reach UTC.
 */
#include "platform/foundation/IsoDate.h"

#include <charconv>

#include <fmt/format.h>

namespace quillmark {

namespace {

using namespace std::chrono;

// This only checks that `length` ASCII digits sit at `position`, so from_chars cannot fail
// afterwards; four digits always fit an int.
bool readNumber(std::string_view text, std::size_t position, std::size_t length, int& value) {
    if (position + length > text.size())
        return false;
    for (std::size_t i = position; i < position + length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    std::from_chars(text.data() + position, text.data() + position + length, value);
    return true;
}

} // namespace

// This uses floor, not truncation, so a point before the epoch moves to the earlier second.
Date wholeSeconds(Date date) { return floor<seconds>(date); }

std::string formatISO8601(Date date) {
    const auto secondsSinceEpoch = floor<seconds>(date);
    const auto day = floor<days>(secondsSinceEpoch);
    const year_month_day ymd{day};
    const hh_mm_ss time{secondsSinceEpoch - day};
    return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}Z", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

std::optional<Date> parseISO8601(std::string_view text) {
    int yearValue = 0, monthValue = 0, dayValue = 0, hour = 0, minute = 0, second = 0;
    // The year's readNumber checks the bounds first. The shortest accepted text, seconds followed
    // by Z, has 20 characters, so every later index tested here is in range.
    if (!readNumber(text, 0, 4, yearValue) || text.size() < 20 || text[4] != '-' ||
        !readNumber(text, 5, 2, monthValue) || text[7] != '-' || !readNumber(text, 8, 2, dayValue) ||
        (text[10] != 'T' && text[10] != 't') || !readNumber(text, 11, 2, hour) || text[13] != ':' ||
        !readNumber(text, 14, 2, minute) || text[16] != ':' || !readNumber(text, 17, 2, second))
        return std::nullopt;
    std::size_t position = 19;
    // A fraction needs at least one digit, and its value is dropped.
    if (position < text.size() && text[position] == '.') {
        ++position;
        const std::size_t digitsStart = position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9')
            ++position;
        if (position == digitsStart)
            return std::nullopt;
    }
    int offsetMinutes = 0;
    if (position < text.size() && (text[position] == 'Z' || text[position] == 'z')) {
        ++position;
    } else if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        const int sign = text[position] == '-' ? -1 : 1;
        int offsetHours = 0, offsetRest = 0;
        // The position + 3 test guards the colon's index. For example, "+05:30" gives 330 minutes
        // and "-02:00" gives -120.
        if (!readNumber(text, position + 1, 2, offsetHours) || position + 3 >= text.size() ||
            text[position + 3] != ':' || !readNumber(text, position + 4, 2, offsetRest))
            return std::nullopt;
        offsetMinutes = sign * (offsetHours * 60 + offsetRest);
        position += 6;
    } else {
        return std::nullopt;
    }
    if (position != text.size())
        return std::nullopt;
    const year_month_day ymd{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                             day{static_cast<unsigned>(dayValue)}};
    // ok() rejects impossible days such as February 30; a second of 60 is allowed and rolls into
    // the next minute.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const auto local = sys_days{ymd} + hours{hour} + minutes{minute} + seconds{second};
    // Local time minus the offset gives UTC, so 00:30:00+01:00 becomes 23:30 UTC on the previous
    // day.
    return Date{local - minutes{offsetMinutes}};
}

} // namespace quillmark
