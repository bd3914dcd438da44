/*
 * Reads the machine's steady and system clocks through std::chrono, and derives the virtual
 * clock's time of day from its own millisecond count.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace tg {

namespace {
constexpr double msPerDay = 86'400'000.0;
}

std::uint64_t SystemClock::monotonicMs() const
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double SystemClock::timeOfDay() const
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::tm local = localTime(system_clock::to_time_t(now));
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // At 18:30:00.500 local time this is 66,600,500 ms, which the division below turns into about
    // 0.771 of a day.
    const double dayMs = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 + static_cast<double>(ms);
    return dayMs / msPerDay;
}

std::int64_t SystemClock::calendarSeconds() const
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double VirtualClock::timeOfDay() const
{
    // Dropping the whole days wraps past midnight: a start of 0.5 plus 64,800,000 ms (0.75) is
    // 1.25, so 0.25.
    const double day = timeOfDayStart_ + static_cast<double>(nowMs_) / msPerDay;
    return day - std::floor(day);
}

} // namespace tg
