#pragma once

#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>

// The toolkit's word wrapping looks for the next break opportunity from every row's start on
// to the end of an unbroken run, so a run of n characters costs it time in n squared: minutes
// for a megabyte. A run that long is wider than the area anyway, where word wrapping breaks it
// anywhere; here its whole paragraph is laid out breaking anywhere, which costs time in n.
// The toolkit takes the wrap mode from the document alone, so it is switched for the time the
// paragraph is laid out; the switch itself changes no text and starts no layout.
class LongRunLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    // The toolkit drops a paragraph's shaping and character data after each layout and paint,
    // and finds them again over the whole paragraph for the next, and for each move of the
    // caret in it: with the caret blinking in a paragraph of a megabyte, a quarter of a
    // processor or more while the window is idle, and a paste of one is laid out twice. The
    // paragraph where the caret is or an edit ends keeps them when it is long; only that one,
    // so that what is held stays one paragraph's.
    void keepShaping(const QTextBlock& block);

    void documentChanged(int from, int charsRemoved, int charsAdded) override;

    QRectF blockBoundingRect(const QTextBlock& block) const override;

private:
    // The document wraps anywhere while it lives.
    class WrapAnywhere;

    // Goes with the paragraph it marks, so that a paragraph deleted, or merged into the one
    // before it, is never touched again; the pointer to it is null from then on.
    class KeptMark : public QObject, public QTextBlockUserData {};

    int depth_ = 0;
    bool switching_ = false;
    QTextBlock kept_; // the paragraph whose shaping is kept, while mark_ lives
    QPointer<KeptMark> mark_;
};
