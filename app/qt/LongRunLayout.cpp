#include "LongRunLayout.h"

#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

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

// The document wraps anywhere while it lives; the layout's signals wait till the end, or
// the widget would lay out other paragraphs on them meanwhile, then also breaking anywhere.
class LongRunLayout::WrapAnywhere {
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

void LongRunLayout::keepShaping(const QTextBlock& block) {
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

void LongRunLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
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

QRectF LongRunLayout::blockBoundingRect(const QTextBlock& block) const {
    if (block.isValid() && block.layout()->lineCount() == 0 && hasLongRun(block)) {
        const WrapAnywhere anywhere(*this);
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}
