// The time part of the proxy cache key: whole seconds plus the nanoseconds of
// the file's modification time, printed in the shortest fixed-point form.

#include "ingest/CacheKey.h"

#include <chrono>

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

fs::file_time_type fileTime(std::int64_t wholeSeconds, std::int64_t nanosecondPart) {
    return file_clock::from_sys(sys_time<nanoseconds>(seconds(wholeSeconds) + nanoseconds(nanosecondPart)));
}

std::string keyOf(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toHex()
        .left(24)
        .toStdString();
}

TEST(CacheKeyTest, ModificationTimesPrintAsWholeSecondsPlusTheirFraction) {
    struct Case {
        std::int64_t wholeSeconds;
        std::int64_t nanosecondPart;
        const char* text;
    };
    const Case cases[] = {
        {1700000000, 250000000, "1700000000.25"},
        {1700000000, 0, "1700000000.0"},
        {1700000000, 500000000, "1700000000.5"},
        {1700000000, 1, "1700000000.0"}, // below a double's step at this size
        {0, 100, "0.0000001"},           // no exponent
        {0, 0, "0.0"},
        {-1, 750000000, "-0.25"},
        {-2000000000, 0, "-2000000000.0"}, // 1906: the oldest times a file clock holds lie after 1882
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const double seconds = MasterOpen::secondsSince1970(fileTime(c.wholeSeconds, c.nanosecondPart));
        EXPECT_EQ(seconds, static_cast<double>(c.wholeSeconds) + static_cast<double>(c.nanosecondPart) / 1e9);
        const std::string text = MasterOpen::cacheKeyText("/m/a.mkv", 7, seconds);
        EXPECT_EQ(text, std::string("/m/a.mkv|7|") + c.text);
    }
}

TEST(CacheKeyTest, AFileModifiedAtAQuarterSecondHashesTheExactTime) {
    test::TempDir dir;
    const auto file = test::writeTextFile(dir.path() / "a.mkv", "1234");
    fs::last_write_time(file, fileTime(1700000000, 250000000));
    EXPECT_EQ(MasterOpen::cacheKey(file), keyOf(file.string() + "|4|1700000000.25"));
}

} // namespace
} // namespace quillmark
