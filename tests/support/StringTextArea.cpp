/*
 * Keeps the text, caret and undo state in plain members that every edit updates together. Type()
 * saves the whole text before it replaces the selection, and Undo() swaps that copy back once.
 * Appending or clearing discards the copy, so neither can be undone.
 */
#include "StringTextArea.h"

#include <algorithm>

std::string StringTextArea::Tail(std::size_t count) const {
    return text_.substr(text_.size() - std::min(count, text_.size()));
}

void StringTextArea::AppendAtEnd(std::string_view text) {
    text_.append(text);
    caret_ = anchor_ = scrolledTo_ = text_.size();
    // As in the windows, an append is no step of the undo history and ends it.
    undoText_.clear();
    undoable_ = false;
}

void StringTextArea::Clear() {
    text_.clear();
    caret_ = anchor_ = 0;
    undoText_.clear();
    undoable_ = false;
}

void StringTextArea::Type(std::string_view typed) {
    undoText_ = text_;
    undoable_ = true;
    // The anchor may lie after the caret, so the range is put in order first.
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
    const std::string stored = WithCrLfBreaks(typed, charset_);
    text_.replace(from, to - from, stored);
    caret_ = anchor_ = from + stored.size();
}

void StringTextArea::Select(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, text_.size());
    caret_ = std::min(caret, text_.size());
}

void StringTextArea::Undo() {
    if (!undoable_)
        return;
    text_.swap(undoText_);
    undoText_.clear();
    undoable_ = false;
    // The restored text can be shorter: typing "abc" into an empty area and undoing it moves the
    // caret from 3 to 0.
    caret_ = anchor_ = std::min(caret_, text_.size());
}
