#include "Vessels.h"

#include "PadNumber.h"
#include "ScenarioText.h"

std::int32_t NextCount(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}

void AddVessel(ScenarioText& text, VesselCounters& counters, const QString& ship,
               const QString& base, const QString& pad) {
    for (std::size_t row = 0; row < VesselCatalogue.size(); ++row) {
        const VesselKind& kind = VesselCatalogue[row];
        if (ship != QLatin1String(kind.selectorText))
            continue;
        std::int32_t& counter = counters.forKind(row);
        text.AppendLine(QLatin1String(kind.callSignPrefix) + QString::number(counter) + u':' +
                        QLatin1String(kind.vesselClass));
        text.AppendLine(QStringLiteral("  STATUS Landed Earth"));
        counter = NextCount(counter);
        text.AppendLine(QStringLiteral("  BASE ") + base + u':' + QString::number(PadValue(pad)));
        text.AppendLine(QStringLiteral("  HEADING 150.00"));
        text.AppendLine(QStringLiteral("END"));
    }
}
