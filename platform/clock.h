#pragma once
// Time is an input: game and loop code read it only through this interface.
#include <cstdint>
#include <ctime>

namespace tg {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a clock that never jumps; spans are measured on it.
    virtual std::uint64_t monotonicMs() const = 0;
    // Local time of day as a fraction of a day (0.5 is noon).
    virtual double timeOfDay() const = 0;
    // Seconds since 1970-01-01 UTC.
    virtual std::int64_t calendarSeconds() const = 0;
};

// The calendar time of a moment (seconds since 1970-01-01 UTC) in the
// machine's time zone; each system defines it in its own folder.
std::tm localTime(std::int64_t calendarSeconds);

// The machine's clocks.
class SystemClock : public Clock {
public:
    std::uint64_t monotonicMs() const override;
    double timeOfDay() const override;
    std::int64_t calendarSeconds() const override;
};

// A clock that moves only when told to: tests and automation drive time with it.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(std::int64_t calendarStart = 1'700'000'000, double timeOfDayStart = 0.5)
        : calendarStart_(calendarStart), timeOfDayStart_(timeOfDayStart) {}

    std::uint64_t monotonicMs() const override { return nowMs_; }
    double timeOfDay() const override;
    std::int64_t calendarSeconds() const override { return calendarStart_ + static_cast<std::int64_t>(nowMs_ / 1000); }

    void setMonotonicMs(std::uint64_t ms) { nowMs_ = ms; }
    void advance(std::uint64_t ms) { nowMs_ += ms; }

private:
    std::uint64_t nowMs_ = 0;
    std::int64_t calendarStart_;
    double timeOfDayStart_;
};

} // namespace tg
