#include "FailureLines.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr std::string_view Ellipsis = "...";

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Where a line may break: after a blank or a path separator.
bool breaksAfter(char c) {
    return c == ' ' || isSeparator(c);
}

// Whether `at` falls inside a UTF-8 character, after its first byte.
bool inside(std::string_view text, std::size_t at, Charset charset) {
    return charset == Charset::Utf8 && at < text.size() &&
           (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

std::size_t charStartAtOrBefore(std::string_view text, std::size_t at, Charset charset) {
    while (at > 0 && inside(text, at, charset))
        --at;
    return at;
}

std::size_t charStartAtOrAfter(std::string_view text, std::size_t at, Charset charset) {
    while (inside(text, at, charset))
        ++at;
    return at;
}

std::size_t nextChar(std::string_view text, std::size_t at, Charset charset) {
    return charStartAtOrAfter(text, std::min(at + 1, text.size()), charset);
}

// A line as it is measured: the blanks it ends with are not seen.
std::string_view seen(std::string_view line) {
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    return line;
}

// Where the line that starts at `from` ends, within `to` (a line feed or the text's end).
std::size_t lineEnd(std::string_view text, std::size_t from, std::size_t to, Charset charset,
                    const FailureBoxRoom& room) {
    const auto fits = [&](std::size_t begin, std::size_t end) {
        return room.fitsLine(seen(text.substr(begin, end - begin)));
    };
    // The longest start of the rest that fits: doubling, then halving, so that a line costs
    // measures of about its own length.
    std::size_t good = from;
    std::size_t bad = to + 1;
    for (std::size_t length = 64;; length *= 2) {
        const std::size_t end = charStartAtOrBefore(text, std::min(from + length, to), charset);
        if (end > good && !fits(from, end)) {
            bad = end;
            break;
        }
        good = std::max(good, end);
        if (end == to)
            return to;
    }
    while (true) {
        const std::size_t middle = charStartAtOrBefore(text, good + (bad - good) / 2, charset);
        if (middle <= good)
            break;
        (fits(from, middle) ? good : bad) = middle;
    }
    // A blank right after what fits goes with the line, unseen.
    while (good < to && text[good] == ' ')
        ++good;
    if (good == to)
        return to;
    // Broken after the last blank or separator that leaves more than the separator on the
    // line, unless the part after it is too long for a line of its own anyway: that part
    // starts right here and is broken anywhere.
    for (std::size_t at = good; at > from + 1; --at)
        if (breaksAfter(text[at - 1])) {
            std::size_t part = good;
            while (part < to && !breaksAfter(text[part]))
                ++part;
            part = std::min(part + 1, to);
            // A part of more than twice a full line's bytes is taken as too wide unmeasured.
            if (part - at <= 2 * (good - from) && fits(at, part))
                return at;
            break;
        }
    // A part too long for a line, broken anywhere but inside a run of dots (an ellipsis stays
    // whole); one character at the least.
    std::size_t end = good;
    while (end > from + 1 && text[end - 1] == '.' && text[end] == '.')
        --end;
    if (end == from + 1 && text[from] == '.')
        end = good;
    return end > from ? end : nextChar(text, from, charset);
}

// The text with a line feed at each break but after a blank; false when it needs more than the
// room.
bool laidOut(std::string_view text, Charset charset, const FailureBoxRoom& room, std::string& out) {
    const std::size_t maxLines = std::max<std::size_t>(room.lines, 1);
    out.clear();
    std::size_t lines = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t feed = std::min(text.find('\n', from), text.size());
        do {
            if (++lines > maxLines)
                return false;
            const std::size_t end = from == feed ? feed : lineEnd(text, from, feed, charset, room);
            out.append(text.substr(from, end - from));
            // The box breaks after a blank by itself.
            if (end < feed && text[end - 1] != ' ')
                out += '\n';
            from = end;
        } while (from < feed);
        if (feed == text.size())
            break;
        out += '\n';
        from = feed + 1;
    }
    return out.size() <= room.maxBytes;
}

// The pieces kept, with an ellipsis where each cut was.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    bool first = true;
    for (const std::string_view piece : pieces) {
        if (!first)
            text.append(Ellipsis);
        text.append(piece);
        first = false;
    }
    return text;
}

} // namespace

std::string FailureTextCut(std::string_view text, std::size_t keep, Charset charset) {
    const std::size_t n = text.size();
    if (keep >= n)
        return std::string(text);
    // One cut from `from` to `to`, its ends moved off the middle of a character.
    const auto cut = [&](std::size_t from, std::size_t to) {
        from = charStartAtOrBefore(text, from, charset);
        to = charStartAtOrAfter(text, to, charset);
        return joined({text.substr(0, from), text.substr(to)});
    };
    std::size_t separator = n;
    for (std::size_t at = n; at > 0; --at)
        if (isSeparator(text[at - 1])) {
            separator = at - 1;
            break;
        }
    const std::size_t head = (keep + 1) / 2;
    if (separator == n || separator < head || separator >= n - (keep - head))
        return cut(head, n - (keep - head));
    // The middle cut would hide the separator: the cut goes before it or after it, while the
    // other side keeps a quarter.
    const std::size_t quarter = keep / 4;
    if (n - separator + quarter <= keep)
        return cut(keep - (n - separator), separator);
    if (separator + 1 + quarter <= keep)
        return cut(separator + 1, n - (keep - separator - 1));
    // Both sides are long: the start, the separator with what follows it, and the end, a
    // third of what is kept each.
    const std::size_t start = keep / 3;
    const std::size_t middle = (keep - start) / 2;
    const std::size_t end = keep - start - middle;
    const std::size_t startEnd = charStartAtOrBefore(text, start, charset);
    const std::size_t middleEnd =
        charStartAtOrBefore(text, separator + std::max<std::size_t>(middle, 1), charset);
    const std::size_t endStart = std::max(middleEnd, charStartAtOrAfter(text, n - end, charset));
    return joined({text.substr(0, startEnd), text.substr(separator, middleEnd - separator),
                   text.substr(endStart)});
}

std::string FailureLines(std::string_view text, Charset charset, const FailureBoxRoom& room) {
    std::string shown;
    if (laidOut(text, charset, room, shown))
        return shown;
    // The longest cut that fits, by halving; at the least, the ellipsis alone.
    std::size_t low = 0;
    std::size_t high = text.size();
    std::string best = FailureTextCut(text, 0, charset);
    while (low + 1 < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (laidOut(FailureTextCut(text, middle, charset), charset, room, shown)) {
            low = middle;
            best.swap(shown);
        } else {
            high = middle;
        }
    }
    return best;
}
