#include "LongTextShaping.h"

#include <QFont>
#include <QLineEdit>

#include <algorithm>

namespace {

bool readsUnshaped(QStringView text) {
    // Up to Armenian: from Hebrew on come the scripts that join, reorder or stack their letters
    // (the toolkit would draw Arabic unjoined), and beyond them too many to tell apart here.
    constexpr char16_t FirstShaped = 0x0590;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < FirstShaped; });
}

} // namespace

void FitShaping(QLineEdit& edit, qsizetype length, QStringView text, QStringView more) {
    const bool unshape = length > LongFieldText && readsUnshaped(text) && readsUnshaped(more);
    QFont font = edit.font();
    if (unshape == bool(font.styleStrategy() & QFont::PreferNoShaping))
        return;
    // Only the one flag changes, so the field's family and size stay as they were.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() ^ QFont::PreferNoShaping));
    edit.setFont(font);
}

void ShapeByText(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit](const QString& text) { FitShaping(*edit, text.size(), text); });
}
