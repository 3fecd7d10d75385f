#pragma once

#include <string>
#include <string_view>

// How the bytes of a text are to be read: the system's 8-bit code page, or UTF-8.
enum class Charset { Ansi, Utf8 };

// Writes text with every line break as CR LF. CR LF, a lone CR and a lone LF are one break
// each; in UTF-8 so are the line and paragraph separators U+2028 and U+2029, which text areas
// show as breaks. Pieces may be written one after another (a CR ending one piece and an LF
// starting the next are one break), but must not split a UTF-8 character.
class CrLfWriter {
public:
    CrLfWriter(std::string& out, Charset charset) : out_(out), charset_(charset) {}
    void Write(std::string_view piece);

private:
    std::string& out_;
    Charset charset_;
    bool afterCr_ = false;
};

// The whole text with every line break as CR LF, by the rule above.
std::string WithCrLfBreaks(std::string_view text, Charset charset);

// Whether a text that is `text` at its end is empty or ends with a line break. Pass at least
// the last two bytes.
bool EndsAtLineStart(std::string_view tail);
