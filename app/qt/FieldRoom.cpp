#include "FieldRoom.h"

#include "CommandError.h"
#include "LongTextShaping.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

// Bytes per character, measured with the toolkit's line edit: the whole text is laid out and
// its glyphs are drawn in one run (about 100), and each character put in or taken out is one
// undo record; the text itself is held twice while it changes.
constexpr std::size_t LayoutAndDrawPerChar = 128;
constexpr std::size_t UndoPerChar = 48;
constexpr std::size_t TextPerChar = 2 * sizeof(QChar);

QLineEdit* editOf(QObject* watched) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        return edit;
    if (auto* box = qobject_cast<QComboBox*>(watched))
        return box->lineEdit();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
        return spin->findChild<QLineEdit*>();
    return nullptr;
}

// The characters `edit` holds once `inserted` characters take the place of its selection.
std::size_t lengthAfter(const QLineEdit& edit, qsizetype inserted) {
    const auto had = static_cast<std::size_t>(edit.text().size());
    const auto taken = static_cast<std::size_t>(edit.selectionLength());
    return had - taken + static_cast<std::size_t>(std::max<qsizetype>(inserted, 0));
}

// What every insertion of `inserted` into a field is preceded by.
void beforeInsert(QLineEdit& edit, const QString& inserted) {
    EnsureRoomToInsert(edit, inserted.size());
    FitShaping(edit, static_cast<qsizetype>(lengthAfter(edit, inserted.size())), inserted,
               edit.text());
}

// What a paste into `edit` is preceded by; false where there is nothing to paste. The toolkit's
// line edit pastes an empty text over its selection, which empties it, where a clipboard with
// no text (a picture alone, an empty text, no owner) changes nothing in the text area or in a
// Windows edit control. The clipboard is read once here: reading another program's clipboard
// is a transfer of its whole text.
bool beforePaste(QLineEdit& edit) {
    const QString pasted = QApplication::clipboard()->text();
    if (pasted.isEmpty())
        return false;
    beforeInsert(edit, pasted);
    return true;
}

void pasteWithRoom(QLineEdit* edit) {
    if (beforePaste(*edit))
        edit->paste();
}

// The line edit's own menu, whose Paste asks for the room first.
void showMenu(QLineEdit* edit, const QPoint& at) {
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        QObject::disconnect(paste, &QAction::triggered, edit, nullptr);
        QObject::connect(paste, &QAction::triggered, edit, [edit] { pasteWithRoom(edit); });
    }
    menu->exec(at);
}

// The machine's memory in bytes, or 0 where it cannot be had.
std::size_t physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0
               ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize)
               : 0;
}

// Bytes in gigabytes, rounded up, as a user reads them.
std::string gigabytes(std::size_t bytes) {
    constexpr std::size_t Gigabyte = std::size_t{1} << 30;
    return std::to_string((bytes + Gigabyte - 1) / Gigabyte);
}

} // namespace

void EnsureRoomToInsert(const QLineEdit& edit, qsizetype inserted) {
    const auto taken = static_cast<std::size_t>(edit.selectionLength());
    const auto put = static_cast<std::size_t>(std::max<qsizetype>(inserted, 0));
    const std::size_t after = lengthAfter(edit, inserted);
    const std::size_t bytes = after * (LayoutAndDrawPerChar + TextPerChar) +
                              (put + taken) * UndoPerChar + (std::size_t{64} << 10);
    // More than the machine's memory in all: no amount of free memory would do, so the cause
    // is the length of the text, not memory running out now.
    const std::size_t machine = physicalMemory();
    if (machine > 0 && bytes > machine)
        throw CommandError("Text too long for this field: it would take " + gigabytes(bytes) +
                           " GB of memory, and this computer has " + gigabytes(machine) + " GB");
    // Stored through a volatile pointer so that the compiler keeps the allocation.
    void* volatile probe = std::malloc(bytes);
    if (!probe)
        throw std::bad_alloc();
    std::free(probe);
}

void FieldRoom::watch(QLineEdit* edit, QWidget* control) {
    edit->installEventFilter(this);
    ShapeByText(edit);
    if (control && control != edit)
        control->installEventFilter(this);
}

bool FieldRoom::eventFilter(QObject* watched, QEvent* event) {
    QLineEdit* edit = editOf(watched);
    if (!edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste))
            return !beforePaste(*edit);
        // The line edit puts in only the text of a key that starts with a printable character.
        if (!key->text().isEmpty() && key->text().front().isPrint())
            beforeInsert(*edit, key->text());
        return false;
    }
    case QEvent::InputMethod:
        beforeInsert(*edit, static_cast<QInputMethodEvent*>(event)->commitString());
        return false;
    case QEvent::Drop:
        if (const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData())
            beforeInsert(*edit, data->text());
        return false;
    case QEvent::ContextMenu:
        if (watched == edit && edit->contextMenuPolicy() == Qt::DefaultContextMenu) {
            showMenu(edit, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        if (watched != edit) {
            // A spin box builds its menu around the edit's own, out of reach: its Paste is
            // made sure of before the menu opens.
            EnsureRoomToInsert(*edit, QApplication::clipboard()->text().size());
        }
        return false;
    default:
        return false;
    }
}
