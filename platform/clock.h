#pragma once

// The time of day as the games' random draws read it; replaced by a fixed clock in tests.
class Clock
{
public:
    virtual ~Clock() = default;

    // Seconds since local midnight, with fraction.
    virtual float TimeOfDaySeconds() = 0;
};
