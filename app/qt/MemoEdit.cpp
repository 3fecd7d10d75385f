#include "MemoEdit.h"

#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

bool hasAnyFormat(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

// The toolkit shows a line separator as a new line inside the paragraph; stored as a paragraph
// break it is a line of its own in the document, as on the screen.
QString withParagraphBreaks(QString text) {
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    return text;
}

// Throws std::bad_alloc unless about the memory that inserting `text` into a document of
// `documentChars` characters takes is there now. The toolkit's document is not safe against a
// failure half-way through an insertion, so it must fail here, before anything changed. The
// text is held twice (a fragment, then the document), the document's buffer may move to a
// larger one while the old one is still held, and each line costs some bookkeeping.
void ensureRoomFor(const QString& text, qsizetype documentChars) {
    const auto lines = static_cast<std::size_t>(text.count(u'\n') + text.count(u'\r') +
                                                text.count(QChar::ParagraphSeparator));
    const std::size_t chars = static_cast<std::size_t>(text.size()) * 2 +
                              static_cast<std::size_t>(std::max<qsizetype>(documentChars, 0));
    const std::size_t bytes = chars * sizeof(QChar) + lines * 256;
    // Stored through a volatile pointer so that the compiler keeps the allocation.
    void* volatile probe = std::malloc(bytes);
    if (!probe)
        throw std::bad_alloc();
    std::free(probe);
}

// The text that pasting or dropping `source` inserts, ready to go in.
QString insertableText(const QMimeData& source, const QTextDocument& into) {
    QString text = withParagraphBreaks(source.text());
    ensureRoomFor(text, into.characterCount());
    return text;
}

// A paragraph with a run of this many characters without a blank is wrapped anywhere.
constexpr qsizetype LongRun = 1000;

// Whether the paragraph holds a run of characters that word wrapping cannot break.
bool hasLongRun(const QTextBlock& block) {
    if (!block.isValid() || block.length() <= LongRun)
        return false;
    const QString text = block.text();
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongRun)
            return true;
    }
    return false;
}

} // namespace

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
    void keepShaping(const QTextBlock& block) {
        const bool keep = block.isValid() && block.length() > LongRun;
        if (mark_ && !(keep && kept_ == block)) {
            kept_.layout()->setCacheEnabled(false);
            kept_.setUserData(nullptr); // deletes the mark
        }
        if (!keep || mark_)
            return;
        block.layout()->setCacheEnabled(true);
        auto mark = std::make_unique<KeptMark>();
        mark_ = mark.get();
        kept_ = block;
        kept_.setUserData(mark.release()); // owned by the paragraph from now on
    }

    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        if (switching_)
            return;
        QTextDocument* doc = document();
        // Where an inserting cursor ends up: its paragraph is laid out once, and kept.
        keepShaping(doc->findBlock(std::min(from + charsAdded, doc->characterCount() - 1)));
        QTextBlock first = doc->findBlock(from);
        // Text put in at the very end of a paragraph that begins with a break (an append, or
        // Enter there) leaves that paragraph's text as it was, and so its rows: only what
        // follows it is laid out anew.
        if (charsRemoved == 0 && charsAdded > 0 && first.layout()->lineCount() > 0 &&
            from == first.position() + first.length() - 1 && first.next().isValid()) {
            ++from;
            first = first.next();
        }
        const QTextBlock last = doc->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
        std::vector<QTextBlock> longRuns;
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            if (hasLongRun(block))
                longRuns.push_back(block);
            if (block == last)
                break;
        }
        if (longRuns.empty()) {
            QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
            return;
        }
        const WrapAnywhere anywhere(*this);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        // Laid out now, before the toolkit lays them out by its own word wrapping.
        for (const QTextBlock& block : longRuns)
            ensureBlockLayout(block);
    }

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        if (block.isValid() && block.layout()->lineCount() == 0 && hasLongRun(block)) {
            const WrapAnywhere anywhere(*this);
            return QPlainTextDocumentLayout::blockBoundingRect(block);
        }
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

private:
    // The document wraps anywhere while it lives; the layout's signals wait till the end, or
    // the widget would lay out other paragraphs on them meanwhile, then also breaking anywhere.
    class WrapAnywhere {
    public:
        explicit WrapAnywhere(const LongRunLayout& layout)
            : layout_(const_cast<LongRunLayout&>(layout)), outermost_(layout_.depth_++ == 0) {
            if (!outermost_)
                return;
            before_ = layout_.document()->defaultTextOption();
            QTextOption anywhere = before_;
            anywhere.setWrapMode(QTextOption::WrapAnywhere);
            wasBlocked_ = layout_.blockSignals(true);
            set(anywhere);
        }
        ~WrapAnywhere() {
            --layout_.depth_;
            if (!outermost_)
                return;
            set(before_);
            layout_.blockSignals(wasBlocked_);
            const QTextDocument* doc = layout_.document();
            emit layout_.documentSizeChanged(layout_.documentSize());
            emit layout_.update(QRectF(0., -doc->documentMargin(), 1e9, 1e9));
        }
        WrapAnywhere(const WrapAnywhere&) = delete;
        WrapAnywhere& operator=(const WrapAnywhere&) = delete;

    private:
        void set(const QTextOption& option) {
            layout_.switching_ = true;
            layout_.document()->setDefaultTextOption(option);
            layout_.switching_ = false;
        }
        LongRunLayout& layout_;
        const bool outermost_;
        bool wasBlocked_ = false;
        QTextOption before_;
    };

    // Goes with the paragraph it marks, so that a paragraph deleted, or merged into the one
    // before it, is never touched again; the pointer to it is null from then on.
    class KeptMark : public QObject, public QTextBlockUserData {};

    int depth_ = 0;
    bool switching_ = false;
    QTextBlock kept_; // the paragraph whose shaping is kept, while mark_ lives
    QPointer<KeptMark> mark_;
};

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // Owned by the area, as is the layout by the document.
    auto* doc = new QTextDocument(this);
    layout_ = new LongRunLayout(doc);
    doc->setDocumentLayout(layout_);
    doc->setDefaultFont(font());
    setDocument(doc);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &MemoEdit::keepCaretShaping);
}

void MemoEdit::keepCaretShaping() {
    layout_->keepShaping(textCursor().block());
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter (Shift with the keypad's Enter too) does what Enter does.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent enter(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    if (event->text().contains(QChar::LineSeparator)) {
        QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                        event->nativeVirtualKey(), event->nativeModifiers(),
                        withParagraphBreaks(event->text()), event->isAutoRepeat(),
                        static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&typed);
        event->setAccepted(typed.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().contains(QChar::LineSeparator)) {
        QInputMethodEvent committed(event->preeditString(), event->attributes());
        committed.setCommitString(withParagraphBreaks(event->commitString()),
                                  event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&committed);
        event->setAccepted(committed.isAccepted());
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void MemoEdit::dropEvent(QDropEvent* event) {
    // The toolkit removes a moved selection before it asks for the dropped text; reading the
    // text first means a failure there leaves the document alone.
    struct Forget {
        MemoEdit& edit;
        ~Forget() {
            edit.hasDropped_ = false;
            edit.dropped_.clear();
        }
    } forget{*this};
    const QMimeData* source = event->mimeData();
    if (hasAnyFormat(source) && canInsertFromMimeData(source)) {
        dropped_ = insertableText(*source, *document());
        hasDropped_ = true;
    }
    QPlainTextEdit::dropEvent(event);
}

QMimeData* MemoEdit::createMimeDataFromSelection() const {
    QString text = textCursor().selection().toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    // The caller (the clipboard or the drag) takes ownership.
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data.release();
}

bool MemoEdit::canInsertFromMimeData(const QMimeData* source) const {
    return hasAnyFormat(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
    if (!hasAnyFormat(source))
        return;
    QMimeData ready;
    ready.setText(hasDropped_ ? dropped_ : insertableText(*source, *document()));
    QPlainTextEdit::insertFromMimeData(&ready);
}
