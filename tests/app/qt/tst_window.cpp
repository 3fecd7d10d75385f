/*
 * Drives the real main window through Qt events and checks its layout, its keyboard and mouse
 * handling, its failure boxes and the file it saves. init() builds and activates a fresh form
 * before each test row; cleanup() destroys it and fails the row if a file is left in the scratch
 * folder, which is also the working directory. The table of expected controls, filled before
 * main(), feeds both the data functions and the tab order that the focus helpers count in. Message
 * boxes and menus block their caller, so a test first queues a poller that reads and closes them,
 * and only then does what opens them.
 */
#include "Application.h"
#include "CommandError.h"
#include "ExpectedControls.h"
#include "FailureText.h"
#include "Failures.h"
#include "FieldRoom.h"
#include "LimitedRun.h"
#include "MemoEdit.h"
#include "MemoryLimit.h"
#include "PadField.h"
#include "SaveScenario.h"
#include "Startup.h"
#include "Title.h"
#include "Unit1.h"
#include "WorkedExample.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
// LeakSanitizer looks this function up by name, hence the C linkage and the place outside the
// unnamed namespace. A leak is left out of the report when its allocation stack has a frame that
// matches the text after "leak:".
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
#endif

namespace {

// The window as it must be (ExpectedControls.h in tests/support), each control with the class
// it is built as. Labels: their place and smallest size; they grow where this font needs more room.
struct ExpectedWidget {
    // The object name, by which control() finds the widget and by which the data rows are called.
    const char* name;
    // Compared with the name in the widget's meta-object, so it must be the exact class; a base
    // class does not match.
    const char* className;
    // Relative to ClientPanel, the parent of all these controls, as QWidget::geometry() gives it.
    QRect place;
    int tab; // -1: takes no focus
    const char* text;
    // For a label, the name of the input it belongs to; an empty string for a control that no
    // input names as its label.
    const char* buddy;
    // The rows of a selector, in order; empty for a control without a list, which is how
    // selectorsStartWithNoItemPicked_data() picks out the selectors.
    QStringList items;
};

// Turns the shared table into the form these tests compare with. The table states the link between
// label and input on the input's side, while Qt keeps it on the label, so the inner loop goes
// through the whole table again to find the input that names the current control as its label. If
// two inputs named the same label, the later one would win.
std::vector<ExpectedWidget> expectedControls() {
    // A kind that is missing here makes classes.at() throw. As Expected is filled before main(),
    // nothing would catch that and the program would end before the first test, so a new kind in
    // the table needs an entry here too.
    const std::map<std::string, const char*> classes{
        {"memo", "MemoEdit"},      {"button", "QPushButton"}, {"edit", "QLineEdit"},
        {"combobox", "QComboBox"}, {"spinedit", "PadField"},  {"label", "QLabel"}};
    std::vector<ExpectedWidget> expected;
    for (const ExpectedControl& c : ExpectedControls()) {
        const char* buddy = "";
        for (const ExpectedControl& input : ExpectedControls())
            if (std::string_view(input.label) == c.name)
                buddy = input.name;
        // The items are one string with "|" between them, so "a|b" gives two rows. The empty
        // string is handled apart, since split() would turn it into a list with one empty item and
        // the control would pass for a selector.
        const QString items = QString::fromUtf8(c.items);
        expected.push_back({c.name, classes.at(c.kind), QRect(c.left, c.top, c.width, c.height),
                            c.tab, c.text, buddy,
                            items.isEmpty() ? QStringList() : items.split(u'|')});
    }
    return expected;
}

// Filled during static initialisation, before the application object exists, so expectedControls()
// may only use types that need no QApplication, as QRect and QString do.
const std::vector<ExpectedWidget> Expected = expectedControls();

// The controls that take the focus, in tab order.
QStringList expectedTabOrder() {
    QStringList names;
    for (const std::string& name : ExpectedTabOrder())
        names << QString::fromStdString(name);
    return names;
}

// The tests count in this list with wrap-around. Its first entry has to be the control that has
// the focus when the window opens, because tabCycle() starts there without setting the focus
// itself.
const QStringList TabOrder = expectedTabOrder();

// A failure that unwinds through the toolkit's event code, which is built without exception
// cleanup, leaves the few bytes behind that those frames held (a guarded pointer's count, an
// event's point). That is the price of going on; the leak checker is told to overlook what is
// allocated while such an event is handled, and the count of a guarded pointer to a control
// that existed before.
class ToolkitUnwindingLeaks {
public:
    // What this thread allocates from here to the destructor is left out of the leak report. In a
    // build without the address sanitizer both bodies are empty and the object does nothing, so
    // tests can use it without conditions of their own.
    ToolkitUnwindingLeaks() {
#ifdef __SANITIZE_ADDRESS__
        __lsan_disable();
#endif
    }
    ~ToolkitUnwindingLeaks() {
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
    }
    // A copy would call __lsan_enable() a second time for one __lsan_disable(), and LeakSanitizer
    // ends the program on such an unmatched call.
    ToolkitUnwindingLeaks(const ToolkitUnwindingLeaks&) = delete;
    ToolkitUnwindingLeaks& operator=(const ToolkitUnwindingLeaks&) = delete;
};

// Clipboard or drop data whose text cannot be had: memory runs out when it is read.
class ExhaustingMimeData : public QMimeData {
public:
    // Announces text without touching any memory for it, so a paste or drop handler that asks
    // hasText() gets yes and goes on to read the data. Only that read reaches retrieveData(),
    // which throws.
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    QVariant retrieveData(const QString&, QMetaType) const override { throw std::bad_alloc(); }
};

// What a message box showed, read while it is up.
struct ShownBox {
    // Stays false if no message box came up while closeNextBox() was looking. The other fields
    // then hold their defaults, so a test should check this one first.
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Starts as AutoText, a value that the test for plain text does not accept, so a box that was
    // not read cannot pass it.
    Qt::TextFormat format = Qt::AutoText;
    QList<QAbstractButton*>::size_type buttonCount = 0;
    bool okButton = false;
    Qt::WindowModality modality = Qt::NonModal;
    // Only compared with the form's address, not followed: the box does not own it and neither
    // does this record.
    QWidget* parent = nullptr;
};

// Reads the next modal message box once it is up, runs `whileShown`, then presses its OK.
void closeNextBox(ShownBox& shown, std::function<void()> whileShown = {}) {
    // Returns at once and does its work later, from the event loop that the box itself runs.
    // `shown` and whatever `whileShown` refers to are used at that later time and have to live
    // until then. The counter is held by shared pointer because each timer gets its own copy of
    // the function, and a count kept inside the copy would start again at every retry.
    auto attempts = std::make_shared<int>(0);
    // The function keeps a pointer to itself so that it can queue itself again after this call has
    // returned and the local variable is gone.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&shown, whileShown, attempts, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Looks up to 500 times, 10 ms apart, so about five seconds, and then gives up with `seen`
        // still false. A box that exists but is not visible yet counts as not there, since its
        // size and place could still change.
        if (!box || !box->isVisible()) {
            if (++*attempts < 500)
                QTimer::singleShot(10, *poll);
            return;
        }
        // All fields are read while the box is still open, since it may be gone as soon as its
        // button is pressed.
        shown.seen = true;
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.format = box->textFormat();
        shown.buttonCount = box->buttons().size();
        shown.okButton = box->button(QMessageBox::Ok) != nullptr;
        shown.modality = box->windowModality();
        shown.parent = box->parentWidget();
        // Comes after the fields are filled and before the box closes, so the callback can use
        // both `shown` and the live box. longPathShownWholeOnLines() needs this order: it finds
        // the box's label by comparing with shown.text.
        if (whileShown)
            whileShown();
        // The box has to be closed in either case, or the code that opened it would not return and
        // the test would hang. Without an OK button it is rejected instead, and the test then
        // fails on okButton.
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        // The stored function holds a pointer to itself, a cycle that would keep both alive;
        // emptying it breaks the cycle. The code running here belongs to the timer's own copy, so
        // it does not destroy itself.
        poll->operator=(nullptr);
    };
    // A timer of 0 ms fires when events are next processed, which is normally inside the box's own
    // loop. That is why this must be called before the action that opens the box.
    QTimer::singleShot(0, *poll);
}

// The text the user sees in a control, whatever its class. The memo is matched by its base class
// QPlainTextEdit; the pad field has a branch of its own.
QString controlText(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* p = qobject_cast<PadField*>(w))
        return p->text();
    // A marker rather than an empty string, so that a control of an unforeseen class fails even
    // where an empty text is expected.
    return QStringLiteral("<unknown control>");
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    // Removed from disk, with all it holds, when the test object is destroyed at the end of
    // main().
    QTemporaryDir scratch;

    // Only direct children of the panel are searched, so the inner parts of a selector or of the
    // pad field are not found by accident. An unknown name gives null.
    QWidget* control(const QString& name) const {
        return form->ClientPanel->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    }
    // The control of the table that holds the keyboard focus, or its name if it is another.
    QString focusedControl() const {
        // The focus may be on a part inside a control, such as an inner line edit, so the search
        // climbs from the focused widget to the first ancestor that the table names.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (TabOrder.contains(w->objectName()))
                return w->objectName();
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                           : QStringLiteral("<none>");
    }
    // The line edit inside the pad field. Setting its text directly goes past the filter on typed
    // keys, so a test can start from "abc" or "$3".
    QLineEdit* padEdit() const { return form->SpinEdit1->findChild<QLineEdit*>(); }
    void focusByTabInto(QWidget* target) {
        // Puts the focus on the control before the target in tab order and presses a real Tab,
        // because arriving by key is what selects the whole text. The index wraps round: for entry
        // 0 of a list of ten it is (0 + 10 - 1) % 10 = 9, the last control. The target must be in
        // TabOrder.
        const int index = TabOrder.indexOf(target->objectName());
        control(TabOrder.at((index + TabOrder.size() - 1) % TabOrder.size()))
            ->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // In a helper a failed check returns from the helper only. The failure is recorded, but
        // the calling test goes on with its next line.
        QCOMPARE(focusedControl(), target->objectName());
    }
    void pick(QComboBox* box, int row) {
        // Picks a row with the mouse, as a user would, so that the selector's own signals are
        // sent.
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
        // visualRect() is in the coordinates of the viewport, so the click goes to the viewport
        // and not to the view.
        const QRect item = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        // The popup has to be gone before the helper returns, or it would catch the caller's next
        // click.
        QTRY_VERIFY(!view->isVisible());
    }
    // Pastes the text over what the control holds, as the user does with Ctrl+A, Ctrl+V.
    void pasteInto(QWidget* control, const QString& text) {
        // The keys go to whatever widget has the focus afterwards, so the same steps serve plain
        // fields, selectors and the pad field.
        focusByTabInto(control);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    }
    // Opens the control's context menu from the keyboard and triggers its Paste, if offered.
    void pasteByMenu(QWidget* control) {
        // Set from the poller through a reference. This works because the menu is handled before
        // sendEvent() below returns.
        bool menuSeen = false;
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&menuSeen, poll, attempts = 0]() mutable {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) {
                if (++attempts < 500)
                    QTimer::singleShot(10, *poll);
                return;
            }
            menuSeen = true;
            // Found by its object name, so the wording of the menu entry does not matter. A menu
            // without this action is not a failure here: it is just closed, and the caller checks
            // what became of the text.
            if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste")))
                paste->trigger();
            menu->close();
            *poll = nullptr;
        };
        // Queued before the event is sent, since it can only run once the open menu processes
        // events.
        QTimer::singleShot(0, *poll);
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    control->mapToGlobal(QPoint(5, 5)));
        // The check that follows at once needs the handler to stay in the menu's own event loop
        // until the poller has closed the menu.
        QApplication::sendEvent(control, &menuEvent);
        QVERIFY(menuSeen);
    }
    // One notch of the mouse wheel, up or down, over the middle of the control, delivered as
    // the window system delivers it: to the innermost widget there, free to pass to parents.
    void turnWheel(QWidget* control, bool up) {
        // The point is taken in window coordinates because childAt() searches from the window
        // down. The check after it fails if the control is scrolled out of view or covered, where
        // the wheel would go to some other widget.
        const QPoint inWindow = control->mapTo(form.get(), control->rect().center());
        QWidget* target = form->childAt(inWindow);
        QVERIFY(target && (target == control || control->isAncestorOf(target)));
        // The event carries the position as the receiving widget sees it, so the point is
        // converted again for the inner widget that was found.
        const QPointF local = target->mapFrom(form.get(), inWindow);
        // 120 is the angle Qt reports for one notch of a common wheel; positive values turn it up,
        // away from the user.
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, up ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Marks the event as coming from the window system, which Qt looks at when it decides
        // whether a wheel turn may move the focus. notify() is called directly because sendEvent()
        // would clear the mark again.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(target, &wheel);
    }
    void typeInto(QWidget* field, const QString& text) {
        // The click is near the left end, clear of the pad field's arrows at the right. Selecting
        // all afterwards makes the typed text replace the old one.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

private slots:
    void initTestCase() {
        // An invalid folder would leave the tests running in the directory they were started from,
        // so nothing goes on without it.
        QVERIFY(scratch.isValid());
        // Any file that a wrongly clicked save writes lands here, where tests look for it.
        QVERIFY(QDir::setCurrent(scratch.path()));
    }

    void init() {
        // Before this a form must not exist: the constructor sets the global Form1, and cleanup()
        // expects it to be null once the form is gone.
        form = std::make_unique<TForm1>();
        QCOMPARE(Form1, form.get());
        form->show();
        // Key events are sent to QApplication::focusWidget(), which is null while no window of the
        // program is active, so the tests cannot begin before the window has been activated.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() {
        // The form goes before the folder is checked, so a file written while it closes would be
        // found as well. A test that saves on purpose has to remove its file itself, as
        // typicalRunByClicks() does.
        form.reset();
        QCOMPARE(Form1, nullptr);
        QVERIFY(QDir(scratch.path()).isEmpty());
    }

    void windowSettings() {
        // The title begins with the name of the running program, here the test's own, then 30
        // blanks and a fixed text.
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("tst_window") + QString(30, u' ') +
                     QStringLiteral("Build 1, Launchpad Works, Kestrel, 2026"));
        QCOMPARE(form->size(), QSize(684, 399));
        // Taken with the window frame, whereas size() above it is the area inside the frame.
        QCOMPARE(form->frameGeometry().topLeft(), QPoint(235, 106));
        QCOMPARE(QApplication::focusWidget(), form->Memo1);

        // QFontInfo tells which font is really in use, not which was asked for, so the test fails
        // on a machine that puts another in its place. The sizes in the table depend on this font.
        QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(form->font().pixelSize(), 11);
        QCOMPARE(form->Label12->palette().color(QPalette::WindowText), QColor(128, 128, 128));

        QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Without this setting Tab would type a tab character into the text area, and the tab
        // cycle would end there.
        QVERIFY(form->Memo1->tabChangesFocus());

        // A default button could be pressed by Return from another control. An "&" in a caption
        // would be read by Qt as the mark of a shortcut key and not be shown.
        for (QPushButton* button : form->ClientPanel->findChildren<QPushButton*>()) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(),
                     qPrintable(button->objectName()));
            QVERIFY(!button->text().contains(u'&'));
        }
        for (QLabel* label : form->ClientPanel->findChildren<QLabel*>()) {
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QVERIFY(!label->text().contains(u'&'));
        }

        const QImage icon = ApplicationIcon().pixmap(32, 32).toImage();
        QCOMPARE(ApplicationIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
        QCOMPARE(icon.size(), QSize(32, 32));
        // Equal pixels fall together in the set, so its size is the number of colours used. An
        // empty or two-coloured picture fails the lower limit, and a picture with more than 16
        // colours fails the upper one.
        std::set<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                colours.insert(icon.pixel(x, y));
        QVERIFY(colours.size() > 2 && colours.size() <= 16);
    }

    void exactlyTheControlsOfTheTable() {
        // Both lists are sorted, as the order of creation does not matter, and then compared
        // whole, so a missing, an extra and a doubled control all fail.
        QStringList expected;
        for (const ExpectedWidget& c : Expected)
            expected << QString::fromLatin1(c.name);
        QStringList built;
        for (QWidget* w :
             form->ClientPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            built << w->objectName();
        expected.sort();
        built.sort();
        QCOMPARE(built, expected);
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("buddy");
        for (const ExpectedWidget& c : Expected)
            QTest::newRow(c.name) << QString::fromLatin1(c.name) << QString::fromLatin1(c.className)
                                  << c.place << QString::fromLatin1(c.text)
                                  << QString::fromLatin1(c.buddy);
    }

    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(QString, buddy);

        QWidget* w = control(name);
        QVERIFY2(w, "no such control");
        // className() gives the most derived class that declares Q_OBJECT, so MemoEdit and
        // PadField are told apart from the Qt classes beneath them.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(controlText(w), text);
        const QFontMetrics metrics(w->font());

        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label without a buddy is compared as an empty name, which is what the table holds
            // for it.
            QCOMPARE(label->buddy() ? label->buddy()->objectName() : QString(), buddy);
            // Grown to the right, or to the left where the client area would cut it off.
            const QRect r = label->geometry();
            QCOMPARE(r.top(), place.top());
            // One side has to stay where the table puts it. A label at left 10 and 50 wide may
            // become 60 wide by ending further right, or by starting at 0 with its right edge
            // unmoved, but it may not shift as a whole.
            QVERIFY(r.left() == place.left() || r.right() == place.right());
            QVERIFY(r.width() >= place.width() && r.height() >= place.height());
            QVERIFY2(metrics.horizontalAdvance(text) <= r.width(), "caption cut off");
            QVERIFY2(metrics.height() <= r.height(), "caption cut off");
            QVERIFY(form->ClientPanel->rect().contains(r));
            return;
        }
        // Labels have returned above; for the other controls the rectangle must match the table
        // exactly.
        QCOMPARE(w->geometry(), place);
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            // Asks the style how much room is left for the caption inside the button's frame and
            // margins. The full width of the button would let a caption through that is cut off at
            // its edges.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            QVERIFY2(metrics.horizontalAdvance(text) <= room.width(), "caption cut off");
        }
    }

    void selectorsStartWithNoItemPicked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        for (const ExpectedWidget& c : Expected)
            if (!c.items.isEmpty())
                QTest::newRow(c.name) << QString::fromLatin1(c.name) << c.items;
    }

    void selectorsStartWithNoItemPicked() {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        auto* box = qobject_cast<QComboBox*>(control(name));
        QVERIFY(box && box->isEditable());
        // An index of -1 means that no row is picked, although the list is filled; the text shown
        // then is not tied to an item.
        QCOMPARE(box->currentIndex(), -1);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        QCOMPARE(shown, items);
    }

    void tabCycle_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        // With the order A, B, C and the focus on A, Tab visits B, C, A and Shift+Tab visits C, B,
        // A. Going forwards therefore needs the first entry moved to the end, and going backwards
        // just the list reversed.
        QStringList forwards = TabOrder.mid(1);
        forwards << TabOrder.first();
        QStringList backwards = TabOrder;
        std::reverse(backwards.begin(), backwards.end());
        // The key is cast to int because the value streamed into a row must have exactly the type
        // its column was declared with.
        QTest::newRow("Tab") << int(Qt::Key_Tab) << forwards;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << backwards;
    }

    void tabCycle() {
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        QCOMPARE(focusedControl(), QStringLiteral("Memo1"));
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            visited << focusedControl();
        }
        QCOMPARE(visited, expected);
        // Shows that Tab was not typed into the text area on its way through.
        QVERIFY(form->Memo1->toPlainText().isEmpty());
    }

    void keysOnControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clicks");
        const int none = Qt::NoModifier;
        // Button2 appends a block to the text area, so a click that went through can be read from
        // there. The plain keys are expected to press it; with Shift, Ctrl or Alt held, Return
        // must not.
        QTest::newRow("Return on a button") << "Button2" << int(Qt::Key_Return) << none << true;
        // The keypad's Enter comes with KeypadModifier set, so code that accepts the key only
        // without any modifier would miss it.
        QTest::newRow("keypad Enter on a button")
            << "Button2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space on a button") << "Button2" << int(Qt::Key_Space) << none << true;
        QTest::newRow("Shift+Return on a button")
            << "Button2" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Return on a button")
            << "Button2" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Return on a button")
            << "Button2" << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("Escape on a button") << "Button2" << int(Qt::Key_Escape) << none << false;
        QTest::newRow("Return in Edit1") << "Edit1" << int(Qt::Key_Return) << none << false;
        QTest::newRow("Return in filename") << "filename" << int(Qt::Key_Return) << none << false;
        QTest::newRow("Return in the ship box")
            << "ComboBox1" << int(Qt::Key_Return) << none << false;
        QTest::newRow("Return in the pad field")
            << "SpinEdit1" << int(Qt::Key_Return) << none << false;
        QTest::newRow("Escape in Edit2") << "Edit2" << int(Qt::Key_Escape) << none << false;
    }

    void keysOnControls() {
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, clicks);
        focusByTabInto(control(name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        // Every button but the save and the clear appends to the text; a save would leave a
        // file in the scratch folder, which cleanup() finds.
        QCOMPARE(form->Memo1->toPlainText(),
                 clicks ? QStringLiteral("BEGIN_DESC\ntest\nEND_DESC\n\n") : QString());
    }

    void keyboardFocusSelectsAll_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how");
        // Four fields, each entered in three ways, make twelve rows.
        for (const char* name : {"Edit1", "Edit2", "filename", "SpinEdit1"})
            for (const char* how : {"Tab", "Shift+Tab", "mouse"})
                QTest::addRow("%s by %s", name, how) << name << how;
    }

    void keyboardFocusSelectsAll() {
        QFETCH(QString, name);
        QFETCH(QString, how);
        QWidget* target = control(name);
        // The pad field is not a line edit itself, so its selection is read from the edit inside
        // it.
        auto* edit =
            name == QLatin1String("SpinEdit1") ? padEdit() : qobject_cast<QLineEdit*>(target);
        QVERIFY(edit);
        const int index = TabOrder.indexOf(name);
        if (how == QLatin1String("mouse")) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
        } else {
            const bool forwards = how == QLatin1String("Tab");
            // Tab has to start from the control before and Shift+Tab from the one after. Adding
            // the size first keeps the sum from going negative: with ten entries and index 0, Tab
            // starts from (0 + 10 - 1) % 10 = 9.
            const qsizetype from =
                (index + TabOrder.size() + (forwards ? -1 : 1)) % TabOrder.size();
            control(TabOrder.at(from))->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget(), forwards ? Qt::Key_Tab : Qt::Key_Backtab);
        }
        QCOMPARE(focusedControl(), name);
        // A click only sets the caret, so nothing may be selected then, while both ways by key
        // select the whole text.
        QCOMPARE(edit->selectedText(), how == QLatin1String("mouse") ? QString() : edit->text());
    }

    // In the rows a key of 0 means that only text is typed, and the last column counts the
    // keyRefused signals. The numbers show a range from 1 to 5.
    void padFieldKeys_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("refused");
        // Taken from the locale in use, so the rows hold where the decimal sign is a comma.
        const QString point = QLocale().decimalPoint();
        QTest::newRow("digits") << "1"
                                << "23" << 0 << "123" << 0;
        QTest::newRow("signs and decimal point") << ""
                                                 << "+-" + point << 0 << "+-" + point << 0;
        QTest::newRow("letter") << "3"
                                << "a" << 0 << "3" << 1;
        QTest::newRow("blank") << "3"
                               << " " << 0 << "3" << 1;
        // Refusals are counted by character: four typed, four signals. The "$" is refused too,
        // although the field can read a number written with it, as a row below shows.
        QTest::newRow("other characters") << "3"
                                          << "/*x$" << 0 << "3" << 4;
        QTest::newRow("Return") << "3"
                                << "" << int(Qt::Key_Return) << "3" << 1;
        QTest::newRow("keypad Enter") << "3"
                                      << "" << int(Qt::Key_Enter) << "3" << 1;
        QTest::newRow("Backspace") << "34"
                                   << "" << int(Qt::Key_Backspace) << "3" << 0;
        QTest::newRow("Up") << "3"
                            << "" << int(Qt::Key_Up) << "4" << 0;
        QTest::newRow("Down") << "3"
                              << "" << int(Qt::Key_Down) << "2" << 0;
        QTest::newRow("Up at the top") << "5"
                                       << "" << int(Qt::Key_Up) << "5" << 0;
        QTest::newRow("Down at the bottom") << "1"
                                            << "" << int(Qt::Key_Down) << "1" << 0;
        // A text that is not an integer counts as 1, so one step up from 2.5 gives 2, not 3.
        QTest::newRow("Up from a fraction") << "2" + point + "5"
                                            << "" << int(Qt::Key_Up) << "2" << 0;
        // Empty counts as 1 as well; one down would be 0, which is held at the lower bound of 1.
        QTest::newRow("Down from empty") << ""
                                         << "" << int(Qt::Key_Down) << "1" << 0;
        QTest::newRow("Up from above the top") << "9"
                                               << "" << int(Qt::Key_Up) << "5" << 0;
        // The value is brought into range before the step, not after it: 9 becomes 5 and then 4.
        // Stepping first would give 8 and then 5. In the same way -3 becomes 1 and then 2 in the
        // next row.
        QTest::newRow("Down from above the top") << "9"
                                                 << "" << int(Qt::Key_Down) << "4" << 0;
        QTest::newRow("Up from below the bottom") << "-3"
                                                  << "" << int(Qt::Key_Up) << "2" << 0;
        // The "$" marks a hexadecimal number, and the result is written in decimal.
        QTest::newRow("Up from a hexadecimal") << "$3"
                                               << "" << int(Qt::Key_Up) << "4" << 0;
        QTest::newRow("Page Up steps nowhere") << "3"
                                               << "" << int(Qt::Key_PageUp) << "3" << 0;
    }

    void padFieldKeys() {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(int, refused);
        PadField* pad = form->SpinEdit1;
        focusByTabInto(pad);
        padEdit()->setText(start);
        // With nothing selected and the caret at the end, typed characters are added to the start
        // text: "1" and "23" give "123".
        padEdit()->end(false);
        // Created after the field has been entered and filled, so it counts only what the tested
        // keys cause.
        QSignalSpy refusals(pad, &PadField::keyRefused);
        QTest::keyClicks(pad, typed);
        if (key)
            QTest::keyClick(pad, Qt::Key(key));
        QCOMPARE(pad->text(), expected);
        QCOMPARE(refusals.size(), refused);
        QVERIFY(form->Memo1->toPlainText().isEmpty());
    }

    void padFieldTakesAnyPastedText() {
        // Entering by Tab selects the old text, so the paste replaces it. The letters and the
        // blank would each be refused if typed; the filter does not apply to a paste.
        focusByTabInto(form->SpinEdit1);
        QApplication::clipboard()->setText(QStringLiteral("x y"));
        QSignalSpy refusals(form->SpinEdit1, &PadField::keyRefused);
        QTest::keyClick(form->SpinEdit1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->SpinEdit1->text(), QStringLiteral("x y"));
        QCOMPARE(refusals.size(), 0);
    }

    // Clipboard data without any format crashes the toolkit's own paste; text still pastes.
    void memoPasteSurvivesEmptyClipboard() {
        form->Memo1->setPlainText(QStringLiteral("kept"));
        // The second paste has to land after "kept", so the caret is put at the end first.
        form->Memo1->moveCursor(QTextCursor::End);
        form->Memo1->setFocus();
        // The clipboard takes ownership of the object, so it is not deleted here.
        QApplication::clipboard()->setMimeData(new QMimeData);
        QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept"));

        // A line break of two characters has to arrive as one.
        QApplication::clipboard()->setText(QStringLiteral("\r\nmore"));
        QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept\nmore"));
    }

    // A clipboard without text (a picture only, an empty text, no owner at all) pastes nothing
    // into a one-line field, as into the text area: the selected text stays, by key and by the
    // field's menu alike.
    void pasteWithoutTextChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("clipboard");
        // Six fields with three kinds of clipboard make eighteen rows. The number in a row is the
        // position in the second list and also chooses the branch in the test.
        const char* const names[] = {"Edit1",     "Edit2",     "filename",
                                     "ComboBox1", "ComboBox2", "SpinEdit1"};
        const char* const clipboards[] = {"picture", "empty text", "no owner"};
        for (const char* name : names)
            for (int kind = 0; kind < 3; ++kind)
                QTest::addRow("%s, %s", name, clipboards[kind]) << name << kind;
    }

    void pasteWithoutTextChangesNothing() {
        QFETCH(QString, name);
        QFETCH(int, clipboard);
        QWidget* target = control(name);
        focusByTabInto(target); // selects the whole text
        const QString before = controlText(target);
        // With an empty field a paste that wiped the text would go unnoticed.
        QVERIFY(!before.isEmpty());
        // The selection is kept by a line edit, which is the field itself, the edit inside a
        // selector or the edit inside the pad field.
        QLineEdit* edit = target == form->SpinEdit1 ? padEdit()
                          : qobject_cast<QComboBox*>(target)
                              ? qobject_cast<QComboBox*>(target)->lineEdit()
                              : qobject_cast<QLineEdit*>(target);
        QCOMPARE(edit->selectedText(), before);
        QClipboard* board = QApplication::clipboard();
        if (clipboard == 0) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            board->setImage(picture);
        } else if (clipboard == 1) {
            board->setText(QString());
        } else {
            board->clear();
        }
        // Makes sure that all three kinds really look like a clipboard without text before
        // anything is pasted.
        QVERIFY(board->text().isEmpty());
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(controlText(target), before);
        // The second common key for pasting, which has to be held back as well as Ctrl+V.
        QTest::keyClick(focused, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(controlText(target), before);
        QCOMPARE(edit->selectedText(), before);
        // The field's own menu: its Paste triggered as the user would. (A selector's edit shares
        // the description's menu; offscreen, a popup over a selector closes as it opens.)
        if (qobject_cast<QComboBox*>(target) == nullptr)
            pasteByMenu(target == form->SpinEdit1 ? target : edit);
        QCOMPARE(controlText(target), before);
        // Text pastes as ever.
        board->setText(QStringLiteral("7"));
        // The menu may have taken the focus with it, so it is set again before the keys are sent.
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        // The pad field shows 7 too, although its range ends at 5: a number is brought into range
        // once the focus has gone to a button, and here the focus stays.
        QCOMPARE(controlText(target), QStringLiteral("7"));
    }

    void padFieldArrowButtons_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up") << "1" << true << "2";
        QTest::newRow("down") << "3" << false << "2";
        QTest::newRow("up at the top") << "5" << true << "5";
        QTest::newRow("down at the bottom") << "1" << false << "1";
        // "abc" counts as 1, so up gives 2, and down would give 0, which is held at 1.
        QTest::newRow("up from text") << "abc" << true << "2";
        QTest::newRow("down from text") << "abc" << false << "1";
    }

    void padFieldArrowButtons() {
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        PadField* pad = form->SpinEdit1;
        padEdit()->setText(start);
        // The arrows stand on top of each other at the right end.
        const QPoint arrow(pad->width() - 4, up ? 4 : pad->height() - 4);
        QTest::mouseClick(pad, Qt::LeftButton, {}, arrow);
        QCOMPARE(pad->text(), expected);
    }

    // The second column is what the field shows afterwards, the third the pad number that the
    // command writes. Integers are brought into 1 to 5 and shown so; a text that is no 32-bit
    // integer stays as typed, while the command uses pad 1.
    void padFieldKeepsIntegersInBounds_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("pad");
        QTest::newRow("above") << "9"
                               << "5" << 5;
        QTest::newRow("zero") << "0"
                              << "1" << 1;
        QTest::newRow("negative") << "-3"
                                  << "1" << 1;
        QTest::newRow("largest integer") << "2147483647"
                                         << "5" << 5;
        QTest::newRow("smallest integer") << "-2147483648"
                                          << "1" << 1;
        // Leading blanks do not stop a text from being a number: it is read as 7 and held at 5.
        QTest::newRow("leading blanks") << "  7"
                                        << "5" << 5;
        // Read as hexadecimal 10, which is above the range, and so written back as 5.
        QTest::newRow("hexadecimal") << "$A"
                                     << "5" << 5;
        QTest::newRow("within") << "3"
                                << "3" << 3;
        QTest::newRow("fraction left alone") << "2.5"
                                             << "2.5" << 1;
        QTest::newRow("empty left alone") << ""
                                          << "" << 1;
        QTest::newRow("beyond 32 bits left alone") << "99999999999"
                                                   << "99999999999" << 1;
        QTest::newRow("words left alone") << "abc"
                                          << "abc" << 1;
    }

    void padFieldKeepsIntegersInBounds() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, pad);
        form->ComboBox1->setEditText(QStringLiteral("Delta Glider"));
        focusByTabInto(form->SpinEdit1);
        padEdit()->setText(typed);
        // The click moves the focus to the button before the command reads the field.
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(form->SpinEdit1->text(), kept);
        // The line is the base's text, a colon and the pad. The line break at the end belongs to
        // the check: without it ":1" would also match a pad of 10 or more.
        QVERIFY2(
            form->Memo1->toPlainText().contains(QStringLiteral("  BASE Choose base:%1\n").arg(pad)),
            qPrintable(form->Memo1->toPlainText()));
    }

    // The call sign is found only for a text that equals a ship's name exactly. Other case, a mere
    // beginning or a trailing blank gives none, and the text has to stay as typed in all rows.
    void selectorKeepsTypedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leaveKey");
        QTest::addColumn<QString>("callSign");
        QTest::newRow("lower case, Return") << "delta glider" << int(Qt::Key_Return) << "";
        QTest::newRow("lower case, Tab") << "delta glider" << int(Qt::Key_Tab) << "";
        QTest::newRow("upper case, Tab") << "DELTA GLIDER" << int(Qt::Key_Tab) << "";
        QTest::newRow("prefix, Return") << "Shuttle" << int(Qt::Key_Return) << "";
        QTest::newRow("trailing blank, Tab") << "Delta Glider " << int(Qt::Key_Tab) << "";
        QTest::newRow("exact, Return") << "Delta Glider" << int(Qt::Key_Return) << "GL-01";
        QTest::newRow("exact, Tab") << "Shuttle Alpha" << int(Qt::Key_Tab) << "SH-01";
    }

    void selectorKeepsTypedText() {
        QFETCH(QString, typed);
        QFETCH(int, leaveKey);
        QFETCH(QString, callSign);
        focusByTabInto(form->ComboBox1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // Return and Tab are the moments when an editable QComboBox may swap the typed text for a
        // listed item that matches without regard to case.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(leaveKey));
        QCOMPARE(form->ComboBox1->currentText(), typed);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(form->ComboBox1->currentText(), typed);
        // The part of the text area before its first colon, which is the call sign. It is empty
        // when the ship is not known.
        QCOMPARE(form->Memo1->toPlainText().section(u':', 0, 0), callSign);
    }

    void shrinkingOrGrowingMovesNoControl() {
        QList<QRect> places;
        // The widgets are collected once and measured twice in the same order, so the two lists
        // can be compared entry by entry.
        const QList<QWidget*> all =
            form->ClientPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* w : all)
            places << w->geometry();

        // Smaller than the panel's 684 by 399 both ways, so both bars must appear while the panel
        // keeps its size.
        form->resize(300, 200);
        QTRY_VERIFY(form->ClientScroll->horizontalScrollBar()->isVisible());
        QVERIFY(form->ClientScroll->verticalScrollBar()->isVisible());
        QCOMPARE(form->ClientPanel->size(), QSize(684, 399));

        form->showMaximized();
        // The window system carries out the new size later, so these checks wait for it.
        QTRY_VERIFY(form->width() > 684);
        QTRY_VERIFY(!form->ClientScroll->horizontalScrollBar()->isVisible());
        QCOMPARE(form->ClientPanel->size(), QSize(684, 399));
        QList<QRect> after;
        for (QWidget* w : all)
            after << w->geometry();
        QCOMPARE(after, places);
    }

    // The rows fit a division by character code. The endings tried from the blank (32) to the full
    // stop (46) get nothing added; the slash (47) and those above it, such as digits, ":" and "?",
    // get a full stop. An empty message stays empty.
    void fullStopRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Stream write error"
                                << "Stream write error.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation") << "Stop!"
                                     << "Stop!";
        QTest::newRow("parenthesis") << "failed (disk)"
                                     << "failed (disk)";
        QTest::newRow("question") << "Why?"
                                  << "Why?.";
        QTest::newRow("colon") << "path:"
                               << "path:.";
        QTest::newRow("digit") << "code 7"
                               << "code 7.";
        QTest::newRow("slash, code 47") << "a/"
                                        << "a/.";
        QTest::newRow("minus") << "a-"
                               << "a-";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("blank") << "a "
                               << "a ";
        // In UTF-8 this letter ends in the byte 0xA9, which is negative where char is signed. A
        // comparison of plain characters would then put it below the slash and leave out the stop.
        QTest::newRow("beyond ASCII")
            << QString::fromUtf8("caf\u00e9") << QString::fromUtf8("caf\u00e9.");
        QTest::newRow("empty") << ""
                               << "";
    }

    void fullStopRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(WithFullStop(message.toStdString())), shown);
    }

    // The title is the part after the last slash, cut at its first dot, with the first character
    // left as it is and the others in lower case. So "my.tool.exe" gives "my", and a name that
    // begins with a dot gives nothing.
    void titleFromPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case with extension") << "/opt/tools/SAMPLE.EXE"
                                                   << "Sample";
        QTest::newRow("several dots") << "/opt/my.tool.exe"
                                      << "my";
        QTest::newRow("this program") << "/usr/bin/scenario-composer"
                                      << "scenario-composer";
        QTest::newRow("dot in a folder only") << "/opt/v1.2/Tool"
                                              << "Tool";
        QTest::newRow("leading dot") << "/opt/.hidden"
                                     << "";
        QTest::newRow("one character") << "/opt/X.bin"
                                       << "X";
        // The lower-casing has to work on letters and not on bytes: the second capital beyond
        // ASCII changes, while the first, as the first character, stays.
        QTest::newRow("beyond ASCII")
            << QString::fromUtf8("/opt/\u00c4BC\u00d6") << QString::fromUtf8("\u00c4bc\u00f6");
    }

    void titleFromPath() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(QString::fromStdString(TitleFromPath(path.toStdString(), "/", QtLowerAfterFirst)),
                 title);
    }

    void startupFailureText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<quintptr>("address");
        QTest::addColumn<QString>("text");
        const QString head =
            QStringLiteral("Exception std::runtime_error in module scenario-composer at ");
        QTest::newRow("letter") << "no layout" << quintptr(0) << head + "00000000.\nno layout.";
        // The address is written with at least eight digits in upper-case hexadecimal, so 0x1a2b
        // becomes 00001A2B.
        QTest::newRow("address") << "x" << quintptr(0x1a2b) << head + "00001A2B.\nx.";
        QTest::newRow("full stop") << "done." << quintptr(0) << head + "00000000.\ndone.";
        QTest::newRow("question gets one") << "why?" << quintptr(0) << head + "00000000.\nwhy?.";
        // No stop is added to an empty message, but the line break before it remains.
        QTest::newRow("empty") << "" << quintptr(0) << head + "00000000.\n";
    }

    void startupFailureText() {
        QFETCH(QString, message);
        QFETCH(quintptr, address);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(StartupFailureText(
                     "std::runtime_error", "scenario-composer", address, message.toStdString())),
                 text);
    }

    void startupFailureBox() {
        ShownBox shown;
        closeNextBox(shown);
        int code = 0;
        try {
            throw std::runtime_error("no layout");
        } catch (...) {
            // Gets no argument, yet reports the type and the message, so it takes them from the
            // exception being handled and must be called inside a catch block.
            code = ReportStartupFailure();
        }
        QCOMPARE(code, 1);
        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("Application Error"));
        QCOMPARE(shown.text, QStringLiteral("Exception std::runtime_error in module tst_window at "
                                            "00000000.\nno layout."));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttonCount, 1);
        QVERIFY(shown.okButton);
    }

    void failuresReachOneBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("command error") << 0 << "Stream write error.";
        // An empty message still brings up a box, one with an empty text.
        QTest::newRow("empty message") << 1 << "";
        QTest::newRow("memory exhausted") << 2 << "Out of memory.";
        QTest::newRow("standard exception") << 3 << "disk on fire!";
        QTest::newRow("anything else") << 4 << "Unknown failure.";
        // A typed file name is shown as typed, never read as markup.
        QTest::newRow("markup in a path") << 5 << "Cannot create file <b>x</b>.scn.";
    }

    void failuresReachOneBox() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        ShownBox shown;
        closeNextBox(shown);
        bool finished = false;
        // The command does part of its work and then throws. RunReported() has to catch that, show
        // the box and return, or the checks below would not be reached.
        RunReported(form.get(), [&] {
            form->Button2Click();
            switch (kind) {
            case 0:
                throw CommandError("Stream write error");
            case 1:
                throw CommandError("");
            case 2:
                throw std::bad_alloc();
            case 3:
                throw std::runtime_error("disk on fire!");
            case 5:
                throw CommandError("Cannot create file <b>x</b>.scn");
            // Kind 4 ends here. An int carries no message, so the box can only give a general
            // text.
            default:
                throw 42;
            }
            finished = true;
        });
        QVERIFY(!finished);
        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("tst_window"));
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.icon, QMessageBox::Critical);
        // Plain text is what keeps the "<b>" of the last row visible as typed.
        QCOMPARE(shown.format, Qt::PlainText);
        // What the command did before the failure stays.
        QVERIFY(form->Memo1->toPlainText().startsWith(QStringLiteral("BEGIN_DESC")));
    }

    // A path of tens of thousands of characters: the box shows the message's start and the
    // path's end with "..." between, in a box no larger than the screen.
    void longFailureTextFitsTheScreen() {
        // With the words around it the message comes to 19 + 40009 + 4 = 40032 characters, far
        // more than a box can show.
        const std::string path = "first" + std::string(40000, 'x') + "last";
        ShownBox shown;
        QRect box;
        QRect screen;
        // The box can only be measured while it is open. The frame is counted in, since that too
        // must fit on the screen.
        closeNextBox(shown, [&] {
            QWidget* shownBox = QApplication::activeModalWidget();
            box = shownBox->frameGeometry();
            screen = shownBox->screen()->availableGeometry();
        });
        RunReported(form.get(), [&] { throw CommandError("Cannot create file " + path + ".scn"); });
        QVERIFY(shown.seen);
        QVERIFY2(shown.text.startsWith(QStringLiteral("Cannot create file firstxxx")),
                 qPrintable(shown.text.left(100)));
        // The end of the path, its extension and the added full stop survive the shortening.
        QVERIFY2(shown.text.endsWith(QStringLiteral("xxxlast.scn.")),
                 qPrintable(shown.text.right(100)));
        // The text has no dots in a row of its own, so this finds the mark of the cut, and finds
        // it once.
        QCOMPARE(shown.text.count(QStringLiteral("...")), 1);
        QVERIFY2(box.width() <= screen.width() && box.height() <= screen.height(),
                 qPrintable(QStringLiteral("box %1x%2 on a screen of %3x%4")
                                .arg(box.width())
                                .arg(box.height())
                                .arg(screen.width())
                                .arg(screen.height())));
    }

    // A path longer than the box is wide, but not than its lines: shown whole, broken at its
    // separators, each line within the box.
    void longPathShownWholeOnLines_data() {
        QTest::addColumn<QString>("path");
        // The three paths have 126, 145 and 280 characters. The second has a single part of 140,
        // which offers no separator within it.
        QTest::newRow("two long parts")
            << QStringLiteral("/tmp/%1/%2").arg(QString(60, u'a'), QString(60, u'b'));
        QTest::newRow("one long part") << QStringLiteral("/tmp/%1").arg(QString(140, u'c'));
        QTest::newRow("many parts") << QString(QStringLiteral("/folder")).repeated(40);
    }

    void longPathShownWholeOnLines() {
        QFETCH(QString, path);
        const QString message = QStringLiteral("Cannot create file %1.scn").arg(path);
        ShownBox shown;
        QRect box;
        QRect screen;
        QSize labelSize;
        QFont labelFont;
        closeNextBox(shown, [&] {
            QWidget* shownBox = QApplication::activeModalWidget();
            box = shownBox->frameGeometry();
            screen = shownBox->screen()->availableGeometry();
            // The box may hold other labels, such as the one for its icon, so the right one is
            // found by its text. shown.text is already filled at this point.
            for (const QLabel* label : shownBox->findChildren<QLabel*>())
                if (label->text() == shown.text) {
                    labelSize = label->size();
                    labelFont = label->font();
                }
        });
        RunReported(form.get(), [&] { throw CommandError(message.toStdString()); });
        QVERIFY(shown.seen);
        QVERIFY2(shown.text.contains(u'\n'), qPrintable(shown.text));
        QString joined = shown.text;
        // Taking out the line breaks has to give back the message and its full stop, so a break
        // may neither drop a character nor add a blank.
        joined.remove(u'\n');
        QCOMPARE(joined, message + u'.');
        // The label shows the lines as they were broken: none is wider than the label. And
        // nothing runs off it: laid out as the label lays it out, within its width, the text
        // needs no more room than the label has.
        QVERIFY(!labelSize.isEmpty());
        for (const QString& line : shown.text.split(u'\n'))
            QVERIFY2(
                QFontMetrics(labelFont).horizontalAdvance(line) <= labelSize.width(),
                qPrintable(QStringLiteral("%1 wider than %2").arg(line).arg(labelSize.width())));
        // The height given is far more than needed, so only the width forces line breaks and the
        // result shows the height the text really takes.
        const QRect needed = QFontMetrics(labelFont).boundingRect(
            QRect(QPoint(0, 0), QSize(labelSize.width(), 100000)), Qt::TextWordWrap, shown.text);
        QVERIFY2(needed.width() <= labelSize.width() && needed.height() <= labelSize.height(),
                 qPrintable(QStringLiteral("%1x%2 in a label of %3x%4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(labelSize.width())
                                .arg(labelSize.height())));
        QVERIFY(box.width() <= screen.width() && box.height() <= screen.height());
    }

    void failedSaveIsShownAndTheWindowGoesOn() {
        // The folder "missing" is not there, so the file cannot be created.
        const QString target = scratch.filePath(QStringLiteral("missing/example"));
        form->filename->setText(target);
        QTest::mouseClick(form->Button7, Qt::LeftButton);

        ShownBox shown;
        bool clickGotThrough = true;
        closeNextBox(shown, [&] {
            // A real click on another button of the window while the box is up.
            const QPoint at = form->Button2->mapTo(form.get(), form->Button2->rect().center());
            // Sent to the window and not to the button widget, so that it goes through the
            // handling of window events, where a modal box holds clicks back.
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
            // Lets a click that was only queued arrive now, so that it cannot slip past the check.
            QApplication::processEvents();
            clickGotThrough = form->Memo1->toPlainText().contains(QStringLiteral("BEGIN_DESC"));
        });
        QTest::mouseClick(form->Button1, Qt::LeftButton);

        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("tst_window"));
        QCOMPARE(shown.text, QStringLiteral("Cannot create file %1.scn.").arg(target));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttonCount, 1);
        QVERIFY(shown.okButton);
        QCOMPARE(shown.modality, Qt::WindowModal);
        QCOMPARE(shown.parent, form.get());
        QVERIFY2(!clickGotThrough, "the window took a click while the box was up");

        // The window becomes active again some time after the box has closed, so this waits.
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\n"));
        QCOMPARE(form->filename->text(), target);
        // The same click as above goes through now.
        const QPoint at = form->Button6->mapTo(form.get(), form->Button6->rect().center());
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
        // Two lines are added, "END_SHIPS" and an empty one, which explains the double line break
        // at the end.
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\nEND_SHIPS\n\n"));
    }

    // In a field holding a long text the caret does not blink (each blink would shape the whole
    // line anew); elsewhere it blinks as the system says, and it does again once the focus leaves.
    void longTextHoldsTheCaretSteady_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Edit1", "filename", "ComboBox2", "SpinEdit1"})
            QTest::newRow(name) << name;
    }

    void longTextHoldsTheCaretSteady() {
        QFETCH(QString, name);
        QStyleHints* hints = QGuiApplication::styleHints();
        // The flash time belongs to the whole application, so the value found at the start is what
        // must come back whenever the long text loses the focus. It has to be above 0, or a held
        // caret could not be told from a blinking one.
        const int flashTime = hints->cursorFlashTime();
        QVERIFY(flashTime > 0);
        QWidget* target = control(name);
        focusByTabInto(target);
        QCOMPARE(hints->cursorFlashTime(), flashTime);
        // A long paste holds the caret; a short text lets it blink again.
        QApplication::clipboard()->setText(QString(20000, u'w'));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(hints->cursorFlashTime(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // A digit, because the pad field refuses letters.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QCOMPARE(hints->cursorFlashTime(), flashTime);
        // Back into the long text by Tab, and out again to the text area.
        QApplication::clipboard()->setText(QString(20000, u'w'));
        // Nothing is selected now, so this adds to the "2" already typed, and the text is long
        // again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        form->Memo1->setFocus();
        QCOMPARE(hints->cursorFlashTime(), flashTime);
        focusByTabInto(target);
        QCOMPARE(hints->cursorFlashTime(), 0);
        form->Memo1->setFocus();
        QCOMPARE(hints->cursorFlashTime(), flashTime);
    }

    // A text that would take more than the machine's memory in all is refused with its length
    // as the cause, not "Out of memory"; a text that fits is let in.
    void fieldRefusesTextLongerThanMemory() {
        // The number of memory pages times their size. The cast comes first so that the product is
        // worked out in 64 bits where qsizetype has them.
        const qsizetype machine =
            static_cast<qsizetype>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE);
        QVERIFY(machine > 0);
        QString message;
        try {
            // Stored as plain UTF-16, that many characters would fill only about 2 percent of the
            // memory, so the refusal has to rest on an estimate of much more than the characters
            // themselves.
            EnsureRoomToInsert(*form->Edit1, machine / 100);
        } catch (const CommandError& e) {
            message = QString::fromStdString(e.message());
        } catch (const std::bad_alloc&) {
            // Gives this case a text of its own, so that a failure says which of the two
            // exceptions came. With no exception the message stays empty and fails as well.
            message = QStringLiteral("Out of memory");
        }
        QVERIFY2(message.startsWith(QStringLiteral("Text too long for this field: it would take ")),
                 qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral(" GB")), qPrintable(message));
        // Must not throw. It only checks for room and inserts nothing, so the field's text is the
        // same afterwards.
        EnsureRoomToInsert(*form->Edit1, 1000);
        QCOMPARE(form->Edit1->text(), QStringLiteral("test"));
    }

    // Pasted text of any length is kept whole: the toolkit's boxes cut it at 32767 characters.
    void longPastedTextKeptWhole_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"Edit1", "Edit2", "filename", "ComboBox1", "ComboBox2", "SpinEdit1"})
            QTest::newRow(name) << name;
    }

    void longPastedTextKeptWhole() {
        QFETCH(QString, name);
        // The last character differs from the others, so a text that lost its end is noticed.
        const QString pasted = QString(39999, u'y') + u'z';
        pasteInto(control(name), pasted);
        // The length is compared first, so that a cut shows up as two numbers and not as two very
        // long strings.
        QCOMPARE(controlText(control(name)).size(), pasted.size());
        QCOMPARE(controlText(control(name)), pasted);
    }

    // A base of 40,000 characters goes whole into the base line. A pad text that only a cut
    // after 32767 characters would make an integer (blanks, a 2, then letters) gives pad 1.
    void longBaseAndPadUsedWhole() {
        const QString base = QString(39999, u'b') + u'e';
        // 32766 blanks and the 2 make 32767 characters. Cut there, the text would read as pad 2,
        // since leading blanks are allowed; whole, it ends in letters and counts as 1.
        const QString pad = QString(32766, u' ') + u'2' + QString(7233, u'x');
        QCOMPARE(pad.size(), 40000);
        form->ComboBox1->setEditText(QStringLiteral("Delta Glider"));
        pasteInto(form->ComboBox2, base);
        pasteInto(form->SpinEdit1, pad);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        const QStringList lines = form->Memo1->toPlainText().split(u'\n');
        // value() gives an empty string if there are fewer than three lines, where indexing would
        // go out of range.
        QCOMPARE(lines.value(2), QStringLiteral("  BASE ") + base + QStringLiteral(":1"));
        // A text that is no integer is not changed when the field is left.
        QCOMPARE(form->SpinEdit1->text(), pad);
        QCOMPARE(form->ComboBox2->currentText(), base);
    }

    // The wheel changes a selector or the pad field only while it has the focus.
    void wheelOnlyWhenFocused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::newRow("ship box") << "ComboBox1"
                                  << "Shuttle" << false << false << "Shuttle";
        QTest::newRow("base box") << "ComboBox2"
                                  << "Test Site" << false << false << "Test Site";
        QTest::newRow("base box, up") << "ComboBox2"
                                      << "Test Site" << false << true << "Test Site";
        QTest::newRow("pad field") << "SpinEdit1"
                                   << "3" << false << true << "3";
        QTest::newRow("pad field, text") << "SpinEdit1"
                                         << "abc" << false << false << "abc";
        // setEditText() changes the text but not the current index, which is still -1 from the
        // start. The notch down therefore moves on from no item, not from "Test Site".
        QTest::newRow("focused base box") << "ComboBox2"
                                          << "Test Site" << true << false << "Cape Canaveral";
        QTest::newRow("focused pad field") << "SpinEdit1"
                                           << "3" << true << true << "4";
    }

    void wheelOnlyWhenFocused() {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(bool, focused);
        QFETCH(bool, up);
        QFETCH(QString, after);
        QWidget* target = control(name);
        if (auto* box = qobject_cast<QComboBox*>(target))
            box->setEditText(start);
        else
            padEdit()->setText(start);
        // Without this the focus is still on Memo1, where a new form has it.
        if (focused)
            focusByTabInto(target);
        QCOMPARE(focusedControl(), focused ? name : QStringLiteral("Memo1"));
        turnWheel(target, up);
        QCOMPARE(controlText(target), after);
        // The wheel gives no focus either.
        QCOMPARE(focusedControl(), focused ? name : QStringLiteral("Memo1"));
    }

    // Over an unfocused selector the wheel goes to the window, which scrolls.
    void wheelOverUnfocusedSelectorScrollsTheWindow() {
        // Lower than the panel's 399, so the vertical bar appears and the window can scroll.
        form->resize(400, 160);
        QScrollBar* bar = form->ClientScroll->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        form->ComboBox1->setEditText(QStringLiteral("Shuttle"));
        turnWheel(form->ComboBox1, false);
        QVERIFY(bar->value() > 0);
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Shuttle"));
    }

    // Memory running out in a paste is shown in the failure box; the text and the window stay.
    void pasteExhaustingMemoryIsShown_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Memo1", "Edit1", "ComboBox2", "SpinEdit1"})
            QTest::newRow(name) << name;
    }

    void pasteExhaustingMemoryIsShown() {
        QFETCH(QString, name);
        form->Memo1->setPlainText(QStringLiteral("kept"));
        form->Memo1->moveCursor(QTextCursor::End);
        QWidget* target = control(name);
        const QString before = controlText(target);
        if (target == form->Memo1)
            form->Memo1->setFocus();
        else
            focusByTabInto(target);
        // The clipboard now owns the data, which throws as soon as the paste asks for its text.
        QApplication::clipboard()->setMimeData(new ExhaustingMimeData);
        ShownBox shown;
        closeNextBox(shown);
        {
            // Covers just the failing key press, so leaks from the rest of the test are still
            // reported.
            const ToolkitUnwindingLeaks overlooked;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        }
        // Takes the throwing data away, so that a later read of the clipboard does not fail in
        // this test or the next.
        QApplication::clipboard()->clear();

        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("tst_window"));
        QCOMPARE(shown.text, QStringLiteral("Out of memory."));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.parent, form.get());
        QCOMPARE(controlText(target), before);
        // The window goes on: typing and commands work as before.
        QTest::mouseClick(form->Button7, Qt::LeftButton);
        // Into an empty text area the same click leaves "BEGIN_SHIPS" with a line break after it.
        // Here "kept" has no break at its end, so the break comes before the new line.
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept\nBEGIN_SHIPS"));
    }

    // Pastes into a one-line field that memory cannot hold, under an address-space limit in a
    // process of its own, of sizes that run out in the field's own text, in laying it out and
    // in drawing it: each shows "Out of memory." once and leaves the field as it was, so that
    // no command can read text the field does not show. A paste that fits goes in whole.
    void fieldPasteBeyondMemoryChangesNothing_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"Edit1", "Edit2", "ComboBox1", "ComboBox2", "SpinEdit1", "filename"})
            QTest::newRow(name) << name;
    }

    void fieldPasteBeyondMemoryChangesNothing() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizers' allocator does not run under an address-space limit");
#endif
        QFETCH(QString, name);
        // The first call, in the normal process, runs this same row in a child process and passes
        // on its failure text, which is empty on success. The limit holds for a whole process, so
        // setting it here would hamper all later tests.
        if (!InLimitedRun()) {
            const QByteArray failure =
                RunInLimitedChild(QStringLiteral("fieldPasteBeyondMemoryChangesNothing:") + name);
            QVERIFY2(failure.isEmpty(), failure.constData());
            return;
        }

        QWidget* target = control(name);
        // The three pastes go into the same field one after another, so each also depends on the
        // field having been put back after the one before.
        const QString before = controlText(target);
        // 256 MiB, which is 268,435,456 bytes.
        constexpr qsizetype room = qsizetype{256} << 20;
        // At two bytes a character the first text takes two thirds of the room, so one copy fits
        // but not two. The second is about 6.7 million characters, some 13 MB, and fails only once
        // each needs about 40 bytes; the third, about 3 million, fails at about 90. They are built
        // before the limit is set, so that making them does not fail.
        const std::pair<const char*, QString> pastes[] = {
            {"the field's text", QString(room / 3, u'7')},
            {"laying it out", QString(room / 40, u'7')},
            {"drawing it", QString(room / 90, u'7')},
        };
        const QString fits(1000, u'5');
        QVERIFY(LimitAddressSpace(room));
        for (const auto& [stage, text] : pastes) {
            ShownBox shown;
            closeNextBox(shown);
            {
                const ToolkitUnwindingLeaks overlooked;
                pasteInto(target, text);
                form->repaint(); // drawn while the limit holds
                QApplication::processEvents();
            }
            QVERIFY2(shown.seen, stage);
            QCOMPARE(shown.text, QStringLiteral("Out of memory."));
            QVERIFY2(controlText(target) == before, stage);
            // A second box would still be open here, so this shows that each failure was reported
            // once.
            QVERIFY(QApplication::activeModalWidget() == nullptr);
        }
        // This time no box is expected; the poller is there so that an unexpected one would be
        // noticed and closed.
        ShownBox shown;
        closeNextBox(shown);
        pasteInto(target, fits);
        QApplication::processEvents();
        QApplication::clipboard()->clear();
        QVERIFY(!shown.seen);
        QCOMPARE(controlText(target), fits);
    }

    void dropExhaustingMemoryIsShown() {
        form->Memo1->setPlainText(QStringLiteral("kept"));
        QWidget* viewport = form->Memo1->viewport();
        const QPoint at = viewport->rect().center();
        // The events only point to the data and do not own it, so it has to outlive both of them.
        ExhaustingMimeData data;
        ShownBox shown;
        closeNextBox(shown);
        // A drop is preceded by a drag that enters the widget, so that comes first. Both go to the
        // viewport, which is the part of the text area that receives them.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);

        QVERIFY(shown.seen);
        QCOMPARE(shown.text, QStringLiteral("Out of memory."));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept"));
        QTest::mouseClick(form->Button6, Qt::LeftButton);
        // As "kept" has no line break at its end, the two added lines, "END_SHIPS" and an empty
        // one, each put a break before themselves.
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept\nEND_SHIPS\n"));
    }

    // Anything else handling a click that runs out of memory is shown the same way.
    void clickExhaustingMemoryIsShown() {
        // Slots run in the order they were connected. The form made its own connection first, so
        // "BEGIN_SHIPS" is already written when this one throws, and the check below expects it.
        // With the form as context the connection ends with the form.
        connect(form->Button7, &QPushButton::clicked, form.get(), [] { throw std::bad_alloc(); });
        ShownBox shown;
        closeNextBox(shown);
        {
            const ToolkitUnwindingLeaks overlooked;
            QTest::mouseClick(form->Button7, Qt::LeftButton);
        }
        QVERIFY(shown.seen);
        QCOMPARE(shown.text, QStringLiteral("Out of memory."));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\n"));
        // Another button still works, so the exception has not left the window unable to take
        // clicks.
        QTest::mouseClick(form->Button6, Qt::LeftButton);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\nEND_SHIPS\n\n"));
    }

    void typicalRunByClicks() {
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        QTest::mouseClick(form->Button7, Qt::LeftButton);
        pick(form->ComboBox1, 0);
        pick(form->ComboBox2, 0);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        pick(form->ComboBox1, 1);
        pick(form->ComboBox2, 1);
        // Only the second ship gets a pad typed in; the first one uses the value the field had at
        // the start.
        typeInto(form->SpinEdit1, QStringLiteral("2"));
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QTest::mouseClick(form->Button6, Qt::LeftButton);
        // Given without an extension, since the program adds ".scn" itself. The full path makes
        // the result independent of the working directory.
        const QString target = scratch.filePath(QStringLiteral("example"));
        typeInto(form->filename, target);
        QTest::mouseClick(form->Button1, Qt::LeftButton);

        QFile saved(target + QStringLiteral(".scn"));
        // Opened without the text flag, so the bytes are compared as they are, line breaks
        // included.
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray::fromStdString(WorkedExample));
        saved.close();
        // cleanup() fails the test if anything is left in the folder, so the saved file has to go.
        QVERIFY(saved.remove());
    }
};

// The program's own application object, with the event loop counted as running, so that
// failures in events reach the failure box as they do in the program.
int main(int argc, char* argv[]) {
    // Must exist before the first widget is made. The test object is created after it and so
    // destroyed before it.
    Application app(argc, argv);
    // Fixes the scale at 96 dots per inch, so that font sizes and the pixel positions in the table
    // do not depend on the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    MarkEventLoopStarted();
    WindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window.moc"
