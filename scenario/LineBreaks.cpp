#include "LineBreaks.h"

namespace {

constexpr char Cr = '\r';
constexpr char Lf = '\n';
constexpr unsigned char Utf8Lead = 0xE2; // U+2028 and U+2029 are E2 80 A8 and E2 80 A9

bool isSeparatorAt(std::string_view s, std::size_t i) {
    return i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
           (static_cast<unsigned char>(s[i + 2]) == 0xA8 ||
            static_cast<unsigned char>(s[i + 2]) == 0xA9);
}

} // namespace

void CrLfWriter::Write(std::string_view piece) {
    const bool utf8 = charset_ == Charset::Utf8;
    std::size_t run = 0; // start of the bytes not yet written
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        std::size_t width = 0; // of the break at i, if there is one
        if (c == Cr || c == Lf)
            width = 1;
        else if (utf8 && static_cast<unsigned char>(c) == Utf8Lead && isSeparatorAt(piece, i))
            width = 3;
        if (width == 0) {
            afterCr_ = false;
            continue;
        }
        out_.append(piece.data() + run, i - run);
        // An LF right after a CR is the second half of a break already written.
        if (!(c == Lf && afterCr_))
            out_.append("\r\n", 2);
        afterCr_ = c == Cr;
        i += width - 1;
        run = i + 1;
    }
    out_.append(piece.data() + run, piece.size() - run);
}

std::string WithCrLfBreaks(std::string_view text, Charset charset) {
    std::string out;
    out.reserve(text.size());
    CrLfWriter(out, charset).Write(text);
    return out;
}

bool EndsAtLineStart(std::string_view tail) {
    return tail.empty() ||
           (tail.size() >= 2 && tail[tail.size() - 2] == Cr && tail[tail.size() - 1] == Lf);
}
