#include "LongTextShaping.h"

#include <QFont>
#include <QLineEdit>

#include <algorithm>

bool ReadsUnshaped(QStringView text) {
    // Up to Armenian: from Hebrew on come the scripts that join, reorder or stack their letters
    // (the toolkit would draw Arabic unjoined), and beyond them too many to tell apart here.
    constexpr char16_t FirstShaped = 0x0590;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < FirstShaped; });
}

void FitShaping(QLineEdit& edit, qsizetype length, bool readsUnshaped) {
    QFont font = edit.font();
    const bool unshaped = font.styleStrategy() & QFont::PreferNoShaping;
    if (unshaped == (length > LongFieldText && readsUnshaped))
        return;
    // Only the one flag changes, so the field's family and size stay as they were.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() ^ QFont::PreferNoShaping));
    edit.setFont(font);
}

void ShapeByText(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        FitShaping(*edit, text.size(), text.size() > LongFieldText && ReadsUnshaped(text));
    });
}
