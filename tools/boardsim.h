#pragma once

#include <cstdint>
#include <string>

// The simulated board's analog input, sampled by its ADC.
enum class AdcInput { Sine, Ramp, Echo };

bool ParseAdcInput(const std::string &name, AdcInput &input);

// One ADC sample: a sine of 10 s period around mid-scale, a ramp that steps by
// 5 per sample, or the last output byte the board received.
uint8_t AdcSample(AdcInput input, double seconds, unsigned sampleIndex, uint8_t lastOutput);

// "0x05 00000101": the byte, then its bits from bit 7 down to bit 0.
std::string FormatOutputByte(uint8_t value);

// One character at 9600 bit/s, 8N1: a start bit, eight data bits, a stop bit.
constexpr double LineByteSeconds = 10.0 / 9600.0;
