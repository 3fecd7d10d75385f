/*
 * Looks the ship text up in the catalogue and appends that row's entry, numbered from the row's
 * own counter. A text that matches no row adds nothing and leaves the counters alone.
 */
#include "Vessels.h"

#include "PadNumber.h"
#include "ScenarioText.h"

#include <string>

std::int32_t NextCount(std::int32_t value) {
    // Added as unsigned because signed overflow is undefined: 2147483647 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}

void AddVessel(ScenarioText& text, VesselCounters& counters, std::string_view ship,
               std::string_view base, std::string_view pad) {
    for (std::size_t row = 0; row < VesselCatalogue.size(); ++row) {
        const VesselKind& kind = VesselCatalogue[row];
        if (ship != kind.selectorText)
            continue;
        std::int32_t& counter = counters.ForKind(row);
        // The counter is used before it is raised, so the first glider is "GL-01:DeltaGlider" and
        // the tenth "GL-010:DeltaGlider".
        text.AppendLine(std::string(kind.callSignPrefix) + std::to_string(counter) + ':' +
                        kind.vesselClass);
        text.AppendLine("  STATUS Landed Earth");
        counter = NextCount(counter);
        text.AppendLine(std::string("  BASE ").append(base) + ':' + std::to_string(PadValue(pad)));
        text.AppendLine("  HEADING 150.00");
        text.AppendLine("END");
    }
}
