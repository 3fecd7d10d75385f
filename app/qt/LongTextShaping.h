#pragma once

#include <QStringView>
#include <QtGlobal>

class QLineEdit;

// A one-line field's text is long from this many characters on: far too long to read on one
// line, and long enough for each layout and paint of the toolkit's line edit to be felt.
constexpr qsizetype LongFieldText = 10000;

// Draws `edit`'s text without shaping while it is long and reads the same unshaped, and shaped
// otherwise. It reads the same when it holds only letters of scripts such as Latin, Greek and
// Cyrillic, with their accents, whose glyphs are neither joined nor reordered. The toolkit's
// line edit shapes its whole line at each layout, and once more at each paint only to find the
// line's height: a 4 MB paste into a field cost half as much again as into the text area.
// Unshaped text keeps its glyphs and the font's kerning; only ligatures and the like go. Given
// what the text is about to be, so that it is laid out once, as drawn: `length` characters, all
// of them found in `text` or `more`, which are read only for a long text.
void FitShaping(QLineEdit& edit, qsizetype length, QStringView text, QStringView more = {});

// Fits `edit`'s shaping after every change of its text, announced beforehand or not.
void ShapeByText(QLineEdit* edit);
