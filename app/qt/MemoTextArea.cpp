#include "MemoTextArea.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <vector>

namespace {

// UTF-16 to UTF-8 in one pass straight into the string, with every line break as CR LF by the
// core's rule (CrLfWriter): CR LF, a lone CR, a lone LF, U+2028 and U+2029 are one break each.
// A lone surrogate becomes '?', as the toolkit's own conversion makes it. `sizeHint` is the
// expected size of the result; ASCII text with paragraph breaks comes out at exactly that.
std::string crLfUtf8(QStringView text, std::size_t sizeHint) {
    std::string out(sizeHint + 4, '\0');
    std::size_t used = 0;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        // Room for the rest as ASCII and for one wide character.
        const auto need = static_cast<std::size_t>(end - p) + 3;
        if (out.size() - used < need)
            out.resize(std::max(used + need, out.size() + out.size() / 2));
        char* d = out.data() + used;
        for (;;) {
#if defined(__SSE2__)
            // Eight characters at a time while they are all plain ASCII.
            for (; end - p >= 8; p += 8, d += 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i ascii =
                    _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                    _mm_setzero_si128());
                const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'\r')),
                                                    _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\n')));
                if (_mm_movemask_epi8(_mm_andnot_si128(breaks, ascii)) != 0xFFFF)
                    break;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(v, v));
            }
#endif
            if (p == end || *p >= 0x80 || *p == u'\r' || *p == u'\n')
                break;
            *d++ = static_cast<char>(*p++);
        }
        if (p < end) {
            const char16_t c = *p++;
            if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) {
                *d++ = '\r';
                *d++ = '\n';
                if (c == u'\r' && p < end && *p == u'\n')
                    ++p; // CR LF is one break
            } else if (c < 0x800) {
                *d++ = static_cast<char>(0xC0 | (c >> 6));
                *d++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || c > 0xDFFF) {
                *d++ = static_cast<char>(0xE0 | (c >> 12));
                *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *d++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0xDC00 && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                const char32_t u = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (*p++ - 0xDC00);
                *d++ = static_cast<char>(0xF0 | (u >> 18));
                *d++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                *d++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *d++ = static_cast<char>(0x80 | (u & 0x3F));
            } else {
                *d++ = '?';
            }
        }
        used = static_cast<std::size_t>(d - out.data());
    }
    out.resize(used);
    return out;
}

} // namespace

std::string MemoTextArea::Tail(std::size_t count) const {
    // Only the paragraphs that the tail reaches into, so that the cost does not grow with the
    // text. A character is at least one byte, so `count` of them are enough.
    const qsizetype want = static_cast<qsizetype>(std::min<std::size_t>(count, 1u << 30));
    std::vector<QString> pieces; // from the end backwards
    qsizetype have = 0;
    for (QTextBlock block = edit_.document()->lastBlock(); block.isValid() && have < want;) {
        const QString text = block.text();
        qsizetype from = std::max<qsizetype>(0, text.size() - (want - have));
        if (from > 0 && text.at(from).isLowSurrogate())
            --from; // not half a character
        pieces.push_back(text.mid(from));
        have += pieces.back().size();
        block = block.previous();
        if (from == 0 && block.isValid() && have < want) {
            pieces.emplace_back(QChar::ParagraphSeparator);
            ++have;
        }
    }
    QString tail;
    tail.reserve(have);
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        tail += *piece;
    const std::string bytes = crLfUtf8(tail, static_cast<std::size_t>(tail.size()));
    return bytes.substr(bytes.size() - std::min(count, bytes.size()));
}

void MemoTextArea::AppendAtEnd(std::string_view text) {
    QTextDocument* doc = edit_.document();
    // A caret at the very end with nothing selected moves along with text inserted there, as
    // after an earlier append; then only the view has to follow, which costs much less than
    // setting the caret anew.
    const QTextCursor caret = edit_.textCursor();
    const bool caretFollows = !caret.hasSelection() && caret.atEnd();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // Appends are not undoable; the widget has no way to insert beside its undo stack, so
    // recording is switched off for the insertion, which also drops the earlier history.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    // One edit, so that layout and view catch up only once. The cursor makes a paragraph
    // break of every CR LF, CR, LF and U+2029; a line separator from a field becomes one too,
    // as everything the area shows as a break is stored.
    QString added = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    added.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    cursor.beginEditBlock();
    cursor.insertText(added);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);

    if (caretFollows) {
        edit_.ensureCursorVisible();
    } else {
        // Drops any selection, puts the caret after the new text and scrolls to it.
        edit_.setTextCursor(cursor);
    }
}

void MemoTextArea::Clear() {
    // clear() also empties the undo history and puts the caret at the start.
    edit_.clear();
}

std::string MemoTextArea::Text() const {
    // The raw text keeps every character as it stands (toPlainText() would turn non-breaking
    // spaces into blanks), and taking it in one go is many times faster than block by block.
    // Each paragraph break but the last adds one byte, so ASCII text fits its first buffer.
    const QTextDocument* doc = edit_.document();
    const QString raw = doc->toRawText();
    return crLfUtf8(raw, static_cast<std::size_t>(raw.size()) +
                             static_cast<std::size_t>(doc->blockCount()));
}
