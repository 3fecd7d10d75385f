#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class ScenarioText;

struct VesselKind {
    const char* selectorText; // the ship selector's item, matched exactly
    const char* callSignPrefix;
    const char* vesselClass;
};

// Tested in this order; the selector texts are also the ship selector's items.
inline constexpr std::array<VesselKind, 2> VesselCatalogue{{
    {"Delta Glider", "GL-0", "DeltaGlider"},
    {"Shuttle Alpha", "SH-0", "ShuttleA"},
}};

// One call-sign counter per catalogue row. They start at 1 and are never reset.
struct VesselCounters {
    std::int32_t GliderCounter = 1;
    std::int32_t ShuttleCounter = 1;

    std::int32_t& ForKind(std::size_t row) { return row == 0 ? GliderCounter : ShuttleCounter; }
};

// Raises a counter by one, wrapping past the largest value as a 32-bit signed integer does.
std::int32_t NextCount(std::int32_t value);

// Appends the five lines of one vessel entry when the ship text names a catalogue row.
void AddVessel(ScenarioText& text, VesselCounters& counters, std::string_view ship,
               std::string_view base, std::string_view pad);
