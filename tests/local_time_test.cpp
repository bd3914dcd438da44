// A calendar time in the machine's time zone: the one conversion the program
// makes (the Clock's time of day, the name a damaged store is set aside under).
#include "platform/clock.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace tg {
namespace {

// Puts TZ back as it was, so no other test of the program meets the zone set here.
class TimeZone {
public:
    TimeZone()
    {
        if (const char* value = std::getenv("TZ"))
            saved_ = value;
    }
    ~TimeZone()
    {
        if (saved_)
            test::setTimeZone(*saved_);
        else
            test::unsetEnvironment("TZ");
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> saved_;
};

TEST(LocalTime, IsTheCalendarTimeInTheMachinesZone)
{
    const TimeZone restore;
    // 1 700 000 000 s after 1970-01-01 00:00 UTC is Tuesday 2023-11-14 22:13:20 UTC.
    struct Case {
        const char* zone;
        std::int64_t seconds;
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {"UTC0", 0, 1970, 1, 1, 0, 0, 0},
        {"UTC0", 1'700'000'000, 2023, 11, 14, 22, 13, 20},
        // Two hours east: past midnight, the next day.
        {"XYZ-2", 1'700'000'000, 2023, 11, 15, 0, 13, 20},
        // Five hours west.
        {"XYZ5", 1'700'000'000, 2023, 11, 14, 17, 13, 20},
        // A zone half an hour off the hour, east.
        {"XYZ-5:30", 1'700'000'000, 2023, 11, 15, 3, 43, 20},
    };
    for (const Case& c : cases) {
        test::setTimeZone(c.zone);
        const std::tm local = localTime(c.seconds);
        EXPECT_EQ(local.tm_year + 1900, c.year) << c.zone << " " << c.seconds;
        EXPECT_EQ(local.tm_mon + 1, c.month) << c.zone << " " << c.seconds;
        EXPECT_EQ(local.tm_mday, c.day) << c.zone << " " << c.seconds;
        EXPECT_EQ(local.tm_hour, c.hour) << c.zone << " " << c.seconds;
        EXPECT_EQ(local.tm_min, c.minute) << c.zone << " " << c.seconds;
        EXPECT_EQ(local.tm_sec, c.second) << c.zone << " " << c.seconds;
    }
}

} // namespace
} // namespace tg
