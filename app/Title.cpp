/*
 * Derives a program's display title from its path, with the lower-casing passed in, and builds the
 * caption from a title.
 */
#include "Title.h"

std::string AsciiLowerAfterFirst(std::string_view name) {
    std::string lowered(name);
    for (std::size_t i = 1; i < lowered.size(); ++i)
        if (lowered[i] >= 'A' && lowered[i] <= 'Z')
            lowered[i] = static_cast<char>(lowered[i] - 'A' + 'a');
    return lowered;
}

std::string TitleFromPath(std::string_view executablePath, std::string_view separators,
                          LowerAfterFirst lower) {
    std::string_view name = executablePath;
    const std::size_t slash = name.find_last_of(separators);
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // Without a dot, find gives npos and substr keeps the whole name; "/opt/PAD.tar.gz" split at
    // "/" gives "PAD" here.
    name = name.substr(0, name.find('.'));
    return lower(name);
}

std::string WindowCaption(std::string_view title) {
    return std::string(title) + std::string(30, ' ') + "Build 1, Launchpad Works, Kestrel, 2026";
}
