/*
 * Holds the simulator's stateless helpers: one turns an option word into an input kind, one
 * computes a sample purely from its arguments, and one renders a byte as text.
 */
#include "boardsim.h"

#include <cmath>
#include <cstdio>
#include <numbers>

bool ParseAdcInput(const std::string &name, AdcInput &input)
{
    if (name == "sine")
        input = AdcInput::Sine;
    else if (name == "ramp")
        input = AdcInput::Ramp;
    else if (name == "echo")
        input = AdcInput::Echo;
    else
        return false;
    return true;
}

uint8_t AdcSample(AdcInput input, double seconds, unsigned sampleIndex, uint8_t lastOutput)
{
    switch (input) {
    case AdcInput::Sine:
        // Stays within 0 to 255: 0 s rounds 127.5 up to 128, 2.5 s gives 255 and 7.5 s gives 0.
        return static_cast<uint8_t>(std::lround(127.5 + 127.5 * std::sin(2 * std::numbers::pi * seconds / 10.0)));
    case AdcInput::Ramp:
        // Sample 51 is 255; sample 52 wraps from 260 to 4.
        return static_cast<uint8_t>((sampleIndex * 5u) & 0xFFu);
    case AdcInput::Echo:
        return lastOutput;
    }
    return 0;
}

std::string FormatOutputByte(uint8_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X ", value);
    std::string result = text;
    for (int bit = 7; bit >= 0; --bit)
        result += (value >> bit) & 1 ? '1' : '0';
    return result;
}
