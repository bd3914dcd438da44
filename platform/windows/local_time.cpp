/*
 * Converts calendar seconds to broken-down local time.
 */
#include "platform/clock.h"

namespace tg {

std::tm localTime(std::int64_t calendarSeconds)
{
    const std::time_t time = static_cast<std::time_t>(calendarSeconds);
    std::tm local{};
    // Microsoft's argument order: the result comes first.
    localtime_s(&local, &time);
    return local;
}

} // namespace tg
