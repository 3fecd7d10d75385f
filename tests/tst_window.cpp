/*
 * Drives the real TForm1 window with simulated keys and clicks and checks its layout, focus order,
 * pad field, selectors, failure boxes and saved file. The window is rebuilt before each test
 * function or data row and destroyed after it, while one scratch folder, also the current
 * directory, serves the whole run and has to be empty again each time. Message boxes block their
 * caller, so closeNextBox() has to be armed before the action that opens one. A few tests call
 * text helpers such as WithFullStop() and TitleFromPath() directly.
 */
#include "Failures.h"
#include "PadField.h"
#include "SaveScenario.h"
#include "Startup.h"
#include "Unit1.h"
#include "WorkedExample.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>

namespace {

// Object names in the order the Tab key visits them, treated as a ring: after "filename" comes
// "Memo1" again. The focus helpers work out a control's neighbours from its index here, so a
// control added to the form's tab chain also needs its place in this list.
const QStringList TabOrder{"Memo1",   "Button1",   "Edit1",     "Button2",   "Edit2",
                           "Button3", "ComboBox1", "SpinEdit1", "ComboBox2", "Button4",
                           "Button5", "Button6",   "Button7",   "filename"};

// What a message box showed, read while it is up.
struct ShownBox {
    // Stays false if no box came up in time, which tells a missing box from one with empty fields.
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QList<QAbstractButton*>::size_type buttonCount = 0;
    bool okButton = false;
    Qt::WindowModality modality = Qt::NonModal;
    // Kept only to compare addresses.
    QWidget* parent = nullptr;
};

// Reads the next modal message box once it is up, runs `whileShown`, then presses its OK.
void closeNextBox(ShownBox& shown, std::function<void()> whileShown = {}) {
    // Shared, because each timer run works on a copy of the closure and the count has to carry
    // over between runs.
    auto attempts = std::make_shared<int>(0);
    // The function sits behind a shared pointer so that the closure can hand itself to the next
    // timer.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&shown, whileShown, attempts, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            // Tries again every 10 ms, up to 500 times, so it gives up after roughly five seconds
            // and leaves `shown` as it was.
            if (++*attempts < 500)
                QTimer::singleShot(10, *poll);
            return;
        }
        shown.seen = true;
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.format = box->textFormat();
        shown.buttonCount = box->buttons().size();
        shown.okButton = box->button(QMessageBox::Ok) != nullptr;
        shown.modality = box->windowModality();
        shown.parent = box->parentWidget();
        // Runs inside the box's own event loop, so the callback sees the window while it is still
        // blocked.
        if (whileShown)
            whileShown();
        // The box has to close either way, or the code that opened it would never return; a box
        // without OK is rejected and okButton records the difference.
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        // The closure holds a pointer to the function that holds the closure. Emptying that
        // function breaks the cycle so that both can be freed; the timer is running its own copy,
        // so the code in progress is not destroyed.
        poll->operator=(nullptr);
    };
    // The zero delay puts the first look into the next event loop to run, which is normally the
    // one the box starts. `shown` is captured by reference and has to outlive the polling.
    QTimer::singleShot(0, *poll);
}

// Tries one widget family after another. An unlisted type yields a visible marker instead of an
// empty string, so it cannot pass for a control whose text is expected to be empty, such as Memo1.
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
    return QStringLiteral("<unknown control>");
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, then init() and cleanup() around each test
// function or data row. The members above the slots are plain helpers and are not run as tests.
class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    // Removes its folder when the test object is destroyed.
    QTemporaryDir scratch;

    // Returns null for an unknown name. Only direct children of ClientPanel are searched, so the
    // inner widgets of the combo boxes and the pad field cannot be mistaken for controls.
    QWidget* control(const QString& name) const {
        return form->ClientPanel->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    }
    // The control of the table that holds the keyboard focus, or its name if it is another.
    QString focusedControl() const {
        // Focus may rest on an inner line edit, so the search climbs the parents until it meets a
        // name from TabOrder.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (TabOrder.contains(w->objectName()))
                return w->objectName();
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                           : QStringLiteral("<none>");
    }
    // The line edit inside the pad field, needed to set text without typing it and to read the
    // selection.
    QLineEdit* padEdit() const { return form->SpinEdit1->findChild<QLineEdit*>(); }
    // Focuses the control before the target and presses Tab, so the target gets focus as it would
    // from the keyboard. With 14 names, Memo1 at index 0 is reached from (0 + 14 - 1) % 14 = 13,
    // "filename". The target has to be in TabOrder. A failed compare returns from this helper
    // only, so the calling test runs on but is still recorded as failed.
    void focusByTabInto(QWidget* target) {
        const int index = TabOrder.indexOf(target->objectName());
        control(TabOrder.at((index + TabOrder.size() - 1) % TabOrder.size()))
            ->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedControl(), target->objectName());
    }
    // Picks through the popup like a user. The row's rectangle is read only once the list is
    // visible, and the helper waits for the list to close, since an open popup would catch the
    // next click.
    void pick(QComboBox* box, int row) {
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
        const QRect item = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!view->isVisible());
    }
    void typeInto(QWidget* field, const QString& text) {
        // The point near the left edge keeps clear of the arrows at the right end of the pad
        // field.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        // Selects the old text so that the typing replaces it. The keys go to whichever widget
        // took the focus, which may be an inner editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

private slots:
    void initTestCase() {
        QVERIFY(scratch.isValid());
        // Any file that a wrongly clicked save writes lands here, where tests look for it.
        QVERIFY(QDir::setCurrent(scratch.path()));
    }

    // A fresh form for each row means that no text, focus or selection carries over from the row
    // before.
    void init() {
        form = std::make_unique<TForm1>();
        // The constructor is expected to set the global Form1, and cleanup() checks that
        // destroying the form resets it.
        QCOMPARE(Form1, form.get());
        form->show();
        QApplication::setActiveWindow(form.get());
        // Keyboard focus depends on the window being active, so no test starts before that.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() {
        form.reset();
        QCOMPARE(Form1, nullptr);
        // Catches a save that a test did not intend. A test that saves on purpose has to delete
        // its file first, as typicalRunByClicks() does.
        QVERIFY(QDir(scratch.path()).isEmpty());
    }

    void windowSettings() {
        // The title is the program name, 30 blanks and a fixed text; the name is that of this test
        // program.
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("tst_window") + QString(30, u' ') +
                     QStringLiteral("Build 1, Launchpad Works, Kestrel, 2026"));
        QCOMPARE(form->size(), QSize(684, 399));
        QCOMPARE(form->frameGeometry().topLeft(), QPoint(235, 106));
        QCOMPARE(QApplication::focusWidget(), form->Memo1);

        QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(form->font().pixelSize(), 11);
        QCOMPARE(form->Label12->palette().color(QPalette::WindowText), QColor(128, 128, 128));

        QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // With this set, Tab leaves the text area instead of typing a tab character, which
        // tabCycle() relies on.
        QVERIFY(form->Memo1->tabChangesFocus());

        for (QPushButton* button : form->ClientPanel->findChildren<QPushButton*>()) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(),
                     qPrintable(button->objectName()));
            // Qt reads an ampersand in a caption as the mark of an Alt shortcut, so its absence
            // means the buttons have none.
            QVERIFY(!button->text().contains(u'&'));
        }
        for (QLabel* label : form->ClientPanel->findChildren<QLabel*>()) {
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QVERIFY(!label->text().contains(u'&'));
        }

        const QImage icon = ApplicationIcon().pixmap(32, 32).toImage();
        QCOMPARE(ApplicationIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
        QCOMPARE(icon.size(), QSize(32, 32));
        // Counts the distinct pixel values. More than two rules out a blank or two-tone icon, and
        // at most 16 holds it to a small palette.
        std::set<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                colours.insert(icon.pixel(x, y));
        QVERIFY(colours.size() > 2 && colours.size() <= 16);
    }

    // Rectangles are x, y, width and height inside ClientPanel. The buddy column applies to labels
    // only and names the control a label belongs to; when it is left out, the label must have
    // none.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("buddy");

        const auto row = [](const char* name, int x, int y, int w, int h, const char* text,
                            const char* buddy = "") {
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h)
                                << QString::fromLatin1(text) << QString::fromLatin1(buddy);
        };
        row("Memo1", 416, 8, 257, 321, "");
        row("Button1", 232, 336, 115, 25, "Save Orbiter-scenario");
        row("Edit1", 96, 8, 217, 21, "test");
        row("Button2", 320, 8, 89, 25, "Add description");
        row("Edit2", 128, 40, 185, 21, "51981.6008");
        row("Button3", 336, 40, 75, 25, "Set MJD");
        // This text is not one of the box's items; selectorsStartWithNoItemPicked() checks that no
        // item is current while it shows.
        row("ComboBox1", 168, 112, 145, 21, "Choose ship...");
        row("SpinEdit1", 272, 176, 41, 22, "1");
        row("ComboBox2", 168, 144, 145, 21, "Choose base");
        row("Button4", 600, 336, 75, 25, "Clear Scenario");
        row("Button5", 168, 208, 147, 25, "Add vessel");
        row("Button6", 168, 240, 145, 25, "End adding ships");
        row("Button7", 168, 80, 145, 25, "Begin adding ships");
        row("filename", 104, 336, 121, 21, "enter_filename...");
        // Labels: place and the smallest size; they grow where this font needs more room.
        row("Label10", 8, 16, 71, 13, "1. enter descr.:", "Edit1");
        row("Label1", 96, 48, 22, 13, "MJD", "Edit2");
        row("Label4", 8, 88, 63, 13, "2. Add Ships:");
        row("Label3", 144, 88, 9, 13, "1.");
        row("Label5", 144, 120, 9, 13, "2.", "ComboBox1");
        row("Label6", 144, 152, 9, 13, "3.", "ComboBox2");
        row("Label7", 144, 184, 9, 13, "4.");
        row("Label2", 168, 184, 82, 13, "Landed on LPad:", "SpinEdit1");
        row("Label8", 144, 216, 9, 13, "5.");
        row("Label9", 144, 248, 9, 13, "6.");
        row("Label11", 8, 344, 57, 13, "3. Sace scn", "filename");
        row("Label13", 432, 336, 144, 13, "You also may edit here manual", "Memo1");
        row("Label12", 496, 384, 182, 13, "Compatible with Default Orbiter version");
    }

    // Labels may be larger than their listed size, while other controls have to match it exactly.
    // In both cases the caption is measured in the widget's own font.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(QString, buddy);

        QWidget* w = control(name);
        QVERIFY2(w, "no such control");
        QCOMPARE(controlText(w), text);
        const QFontMetrics metrics(w->font());

        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label without a buddy gives a null string, which compares equal to the empty one
            // in the table.
            QCOMPARE(label->buddy() ? label->buddy()->objectName() : QString(), buddy);
            // Grown to the right, or to the left where the client area would cut it off.
            const QRect r = label->geometry();
            QCOMPARE(r.top(), place.top());
            // One side has to stay put. Label12 starts at 496 and is 182 wide, so it ends 6 pixels
            // short of the 684-pixel client area; if it needs more than that, it has to keep its
            // right edge and grow to the left.
            QVERIFY(r.left() == place.left() || r.right() == place.right());
            QVERIFY(r.width() >= place.width() && r.height() >= place.height());
            QVERIFY2(metrics.horizontalAdvance(text) <= r.width(), "caption cut off");
            QVERIFY2(metrics.height() <= r.height(), "caption cut off");
            QVERIFY(form->ClientPanel->rect().contains(r));
            return;
        }
        QCOMPARE(w->geometry(), place);
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // The room left for the caption once the style has taken off the frame and margins,
            // which is less than the button's full width.
            const QRect room =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            QVERIFY2(metrics.horizontalAdvance(text) <= room.width(), "caption cut off");
        }
    }

    void selectorsStartWithNoItemPicked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("ship") << "ComboBox1" << QStringList{"Delta Glider", "Shuttle Alpha"};
        QTest::newRow("base") << "ComboBox2" << QStringList{"Cape Canaveral", "Habana"};
    }

    void selectorsStartWithNoItemPicked() {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        auto* box = qobject_cast<QComboBox*>(control(name));
        // The null check comes first because the cast fails if the control is missing or of
        // another type.
        QVERIFY(box && box->isEditable());
        QCOMPARE(box->currentIndex(), -1);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        QCOMPARE(shown, items);
    }

    // Both lists start with the first stop after Memo1 and end on Memo1 itself. Forwards is
    // TabOrder turned by one place; backwards is TabOrder reversed, which already starts with
    // "filename".
    void tabCycle_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        QStringList forwards = TabOrder.mid(1);
        forwards << TabOrder.first();
        QStringList backwards = TabOrder;
        std::reverse(backwards.begin(), backwards.end());
        QTest::newRow("Tab") << int(Qt::Key_Tab) << forwards;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << backwards;
    }

    void tabCycle() {
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        // The walk counts from the control that has focus in a new window, so a different start
        // would shift the whole list.
        QCOMPARE(focusedControl(), QStringLiteral("Memo1"));
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            visited << focusedControl();
        }
        QCOMPARE(visited, expected);
        // A Tab typed into the text area would show up here.
        QVERIFY(form->Memo1->toPlainText().isEmpty());
    }

    // Plain Return, Enter and Space press a focused button, while Shift, Ctrl or Alt with Return
    // does not. In the edit fields Return and Escape must not set off any button, as a default or
    // cancel button would.
    void keysOnControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clicks");
        const int none = Qt::NoModifier;
        QTest::newRow("Return on a button") << "Button2" << int(Qt::Key_Return) << none << true;
        // Real keypad keys carry the keypad modifier, so Enter has to work with it set, unlike the
        // other modifiers.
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

    // Four fields times three ways in gives 12 rows.
    void keyboardFocusSelectsAll_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how");
        for (const char* name : {"Edit1", "Edit2", "filename", "SpinEdit1"})
            for (const char* how : {"Tab", "Shift+Tab", "mouse"})
                QTest::addRow("%s by %s", name, how) << name << how;
    }

    void keyboardFocusSelectsAll() {
        QFETCH(QString, name);
        QFETCH(QString, how);
        QWidget* target = control(name);
        // For the pad field the selection belongs to its inner line edit, not to the control
        // itself.
        auto* edit =
            name == QLatin1String("SpinEdit1") ? padEdit() : qobject_cast<QLineEdit*>(target);
        QVERIFY(edit);
        const int index = TabOrder.indexOf(name);
        if (how == QLatin1String("mouse")) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
        } else {
            const bool forwards = how == QLatin1String("Tab");
            // Tab has to come from the control before the target and Shift+Tab from the one after
            // it. For Edit1 at index 2 these are 1, Button1, and 3, Button2; for "filename" at 13
            // the one after wraps to 0, Memo1.
            const qsizetype from =
                (index + TabOrder.size() + (forwards ? -1 : 1)) % TabOrder.size();
            control(TabOrder.at(from))->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget(), forwards ? Qt::Key_Tab : Qt::Key_Backtab);
        }
        QCOMPARE(focusedControl(), name);
        // Arriving by key selects the whole text, while a click only places the caret.
        QCOMPARE(edit->selectedText(), how == QLatin1String("mouse") ? QString() : edit->text());
    }

    // A row sets `start`, types the characters of `typed`, then presses `key` unless it is 0.
    // `refused` is the number of keyRefused signals expected for all of that together.
    void padFieldKeys_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("refused");
        // Taken from the locale, because the character accepted as decimal point may be a comma.
        const QString point = QLocale().decimalPoint();
        QTest::newRow("digits") << "1"
                                << "23" << 0 << "123" << 0;
        QTest::newRow("signs and decimal point") << ""
                                                 << "+-" + point << 0 << "+-" + point << 0;
        QTest::newRow("letter") << "3"
                                << "a" << 0 << "3" << 1;
        QTest::newRow("blank") << "3"
                               << " " << 0 << "3" << 1;
        // One signal for each refused character, so four here.
        QTest::newRow("other characters") << "3"
                                          << "/*x$" << 0 << "3" << 4;
        // Return and Enter count as refused keys too, though they leave the text alone.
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
        // A step first brings the value into 1 to 5, then moves by one and stays within those
        // bounds. So "9" becomes 5 and goes down to 4, and "-3" becomes 1 and goes up to 2. Text
        // that is not a whole number, such as "2.5" or nothing, counts as 1.
        QTest::newRow("Up at the top") << "5"
                                       << "" << int(Qt::Key_Up) << "5" << 0;
        QTest::newRow("Down at the bottom") << "1"
                                            << "" << int(Qt::Key_Down) << "1" << 0;
        QTest::newRow("Up from a fraction") << "2" + point + "5"
                                            << "" << int(Qt::Key_Up) << "2" << 0;
        QTest::newRow("Down from empty") << ""
                                         << "" << int(Qt::Key_Down) << "1" << 0;
        QTest::newRow("Up from above the top") << "9"
                                               << "" << int(Qt::Key_Up) << "5" << 0;
        QTest::newRow("Down from above the top") << "9"
                                                 << "" << int(Qt::Key_Down) << "4" << 0;
        QTest::newRow("Up from below the bottom") << "-3"
                                                  << "" << int(Qt::Key_Up) << "2" << 0;
        // The "$" marks a hexadecimal number, so "$3" is 3 and steps to a plain "4". It is set as
        // start text because typing "$" is refused.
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
        // Drops any selection and puts the caret at the end, so typed characters are added: "1"
        // and "23" make "123".
        padEdit()->end(false);
        // Created after the setup, so it counts only the keys of the row.
        QSignalSpy refusals(pad, &PadField::keyRefused);
        QTest::keyClicks(pad, typed);
        if (key)
            QTest::keyClick(pad, Qt::Key(key));
        QCOMPARE(pad->text(), expected);
        QCOMPARE(refusals.size(), refused);
        // Shows that Return in the pad field did not press a button that writes to the text.
        QVERIFY(form->Memo1->toPlainText().isEmpty());
    }

    // The key filter applies to typing only: pasted letters and blanks go in unchanged and raise
    // no signal.
    void padFieldTakesAnyPastedText() {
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
        form->Memo1->moveCursor(QTextCursor::End);
        form->Memo1->setFocus();
        // The clipboard takes ownership of the new object, so it is not deleted here.
        QApplication::clipboard()->setMimeData(new QMimeData);
        QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept"));

        // The pasted CR LF has to become a single line break in the text area.
        QApplication::clipboard()->setText(QStringLiteral("\r\nmore"));
        QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept\nmore"));
    }

    void padFieldArrowButtons_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up") << "1" << true << "2";
        QTest::newRow("down") << "3" << false << "2";
        QTest::newRow("up at the top") << "5" << true << "5";
        QTest::newRow("down at the bottom") << "1" << false << "1";
        // Text that is no number counts as 1, as with the arrow keys: up gives 2, and down stays
        // at the lower bound.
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

    // `kept` is the field's text after it loses focus, and `pad` the number the command writes.
    // Whole numbers that fit in 32 bits are pulled into 1 to 5 and rewritten: "$A" is 10 and
    // becomes "5". Other text stays as typed, and the command uses 1 in its place.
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
        QTest::newRow("leading blanks") << "  7"
                                        << "5" << 5;
        QTest::newRow("hexadecimal") << "$A"
                                     << "5" << 5;
        QTest::newRow("within") << "3"
                                << "3" << 3;
        QTest::newRow("fraction left alone") << "2.5"
                                             << "2.5" << 1;
        QTest::newRow("empty left alone") << ""
                                          << "" << 1;
        // Too large for a 32-bit integer, so it is treated like words and not as a number above
        // the top.
        QTest::newRow("beyond 32 bits left alone") << "99999999999"
                                                   << "99999999999" << 1;
        QTest::newRow("words left alone") << "abc"
                                          << "abc" << 1;
    }

    void padFieldKeepsIntegersInBounds() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, pad);
        // Uses an exact item name, since other spellings get no call sign; see
        // selectorKeepsTypedText(). The base box is left alone, so its starting text "Choose base"
        // ends up in the output.
        form->ComboBox1->setEditText(QStringLiteral("Delta Glider"));
        focusByTabInto(form->SpinEdit1);
        padEdit()->setText(typed);
        // The click moves the focus to the button before the command reads the field.
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(form->SpinEdit1->text(), kept);
        // The line break after the number is part of the match, so 5 would not also match 50.
        QVERIFY2(
            form->Memo1->toPlainText().contains(QStringLiteral("  BASE Choose base:%1\n").arg(pad)),
            qPrintable(form->Memo1->toPlainText()));
    }

    // `callSign` is the text before the first colon once Button5 is pressed. Only a name that
    // equals an item in case, length and blanks gives one, so the rows show that near matches are
    // neither corrected nor accepted.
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
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(leaveKey));
        // An editable QComboBox by default completes typed text from its items, which would turn
        // "Shuttle" into "Shuttle Alpha". The text has to stay as typed, both after the key and
        // after the click below takes the focus away.
        QCOMPARE(form->ComboBox1->currentText(), typed);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(form->ComboBox1->currentText(), typed);
        QCOMPARE(form->Memo1->toPlainText().section(u':', 0, 0), callSign);
    }

    // ClientPanel keeps its 684 by 399 size whatever the window does: a smaller window shows
    // scroll bars and a larger one leaves empty space around it.
    void shrinkingOrGrowingMovesNoControl() {
        QList<QRect> places;
        const QList<QWidget*> all =
            form->ClientPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Recorded before the first resize, to be compared after both size changes.
        for (QWidget* w : all)
            places << w->geometry();

        form->resize(300, 200);
        QTRY_VERIFY(form->ClientScroll->horizontalScrollBar()->isVisible());
        QVERIFY(form->ClientScroll->verticalScrollBar()->isVisible());
        QCOMPARE(form->ClientPanel->size(), QSize(684, 399));

        form->showMaximized();
        // The window system may apply the new size late, so the test waits for it. The screen has
        // to be wider than 684 pixels.
        QTRY_VERIFY(form->width() > 684);
        QTRY_VERIFY(!form->ClientScroll->horizontalScrollBar()->isVisible());
        QCOMPARE(form->ClientPanel->size(), QSize(684, 399));
        QList<QRect> after;
        for (QWidget* w : all)
            after << w->geometry();
        QCOMPARE(after, places);
    }

    // What decides is the code of the last character. Anything above the full stop, code 46, gets
    // one added: slash is 47, and digits, colon, question mark and letters come later. The full
    // stop itself and lower codes such as "!", ")", "-", "," and blank get none. An empty message
    // stays empty.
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
        QTest::newRow("beyond ASCII")
            << QString::fromUtf8("caf\u00e9") << QString::fromUtf8("caf\u00e9.");
        QTest::newRow("empty") << ""
                               << "";
    }

    void fullStopRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(WithFullStop(message), shown);
    }

    // The title is the last path part, cut at its first dot, with the first character kept and the
    // rest in lower case. "SAMPLE.EXE" gives "Sample", "my.tool.exe" gives "my", and ".hidden"
    // gives nothing because the dot comes first.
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
        QTest::newRow("beyond ASCII")
            << QString::fromUtf8("/opt/\u00c4BC\u00d6") << QString::fromUtf8("\u00c4bc\u00f6");
    }

    void titleFromPath() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TitleFromPath(path), title);
    }

    // The address is printed as at least eight upper-case hexadecimal digits, so 0x1a2b becomes
    // 00001A2B. The message follows on its own line under the same full stop rule as in
    // fullStopRule_data(); an empty one leaves just the line break.
    void startupFailureText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<quintptr>("address");
        QTest::addColumn<QString>("text");
        const QString head =
            QStringLiteral("Exception std::runtime_error in module scenario-composer at ");
        QTest::newRow("letter") << "no layout" << quintptr(0) << head + "00000000.\nno layout.";
        QTest::newRow("address") << "x" << quintptr(0x1a2b) << head + "00001A2B.\nx.";
        QTest::newRow("full stop") << "done." << quintptr(0) << head + "00000000.\ndone.";
        QTest::newRow("question gets one") << "why?" << quintptr(0) << head + "00000000.\nwhy?.";
        QTest::newRow("empty") << "" << quintptr(0) << head + "00000000.\n";
    }

    void startupFailureText() {
        QFETCH(QString, message);
        QFETCH(quintptr, address);
        QFETCH(QString, text);
        QCOMPARE(StartupFailureText(QStringLiteral("std::runtime_error"),
                                    QStringLiteral("scenario-composer"), address, message),
                 text);
    }

    void startupFailureBox() {
        ShownBox shown;
        // Has to come before the throw, because the report does not return until its box is
        // closed.
        closeNextBox(shown);
        int code = 0;
        try {
            throw std::runtime_error("no layout");
        } catch (...) {
            // Takes no argument and has to work out the exception from the one being handled, so
            // it is called inside the catch block.
            code = ReportStartupFailure();
        }
        QCOMPARE(code, 1);
        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("Application Error"));
        // The module named is the running program, here the test itself.
        QCOMPARE(shown.text, QStringLiteral("Exception std::runtime_error in module tst_window at "
                                            "00000000.\nno layout."));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttonCount, 1);
        QVERIFY(shown.okButton);
    }

    // `kind` selects what failuresReachOneBox() throws; 4 has no case of its own and lands in the
    // default branch. The texts follow the full stop rule, so "disk on fire!" gets nothing added.
    void failuresReachOneBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("command error") << 0 << "Stream write error.";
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
        RunReported(form.get(), [&] {
            // Changes the text before the failure, so that the last check can tell whether the
            // change was kept.
            form->Button2Click();
            switch (kind) {
            case 0:
                throw CommandError(QStringLiteral("Stream write error"));
            case 1:
                throw CommandError(QString());
            case 2:
                throw std::bad_alloc();
            case 3:
                throw std::runtime_error("disk on fire!");
            case 5:
                throw CommandError(QStringLiteral("Cannot create file <b>x</b>.scn"));
            default:
                // An int has no message and does not derive from std::exception, so this stands
                // for anything unexpected.
                throw 42;
            }
            finished = true;
        });
        QVERIFY(!finished);
        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("tst_window"));
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.format, Qt::PlainText);
        // What the command did before the failure stays.
        QVERIFY(form->Memo1->toPlainText().startsWith(QStringLiteral("BEGIN_DESC")));
    }

    void failedSaveIsShownAndTheWindowGoesOn() {
        // The folder "missing" does not exist, so the file cannot be created and the scratch
        // folder stays empty for cleanup().
        const QString target = scratch.filePath(QStringLiteral("missing/example"));
        form->filename->setText(target);
        QTest::mouseClick(form->Button7, Qt::LeftButton);

        ShownBox shown;
        // Starts as true so that the check below also fails if the callback never runs.
        bool clickGotThrough = true;
        closeNextBox(shown, [&] {
            // A real click on another button of the window while the box is up.
            const QPoint at = form->Button2->mapTo(form.get(), form->Button2->rect().center());
            // Sent to the window instead of the widget, so that it goes through Qt's window
            // handling, where a modal box blocks input.
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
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

        // The window gets its activation back some time after the box closes, so the test waits
        // before it clicks again.
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        // The failed save left both the text and the file name as they were.
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\n"));
        QCOMPARE(form->filename->text(), target);
        // The same click as above goes through now.
        const QPoint at = form->Button6->mapTo(form.get(), form->Button6->rect().center());
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\nEND_SHIPS\n\n"));
    }

    // Goes through the whole job in the order a user would: description, date, begin ships, two
    // vessels, end ships, save. The order matters because the commands append to the text and the
    // result is compared as a whole.
    void typicalRunByClicks() {
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        QTest::mouseClick(form->Button7, Qt::LeftButton);
        // The first vessel takes row 0 of both boxes and leaves the pad at its starting value of
        // 1; the second takes row 1 of both and pad 2.
        pick(form->ComboBox1, 0);
        pick(form->ComboBox2, 0);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        pick(form->ComboBox1, 1);
        pick(form->ComboBox2, 1);
        typeInto(form->SpinEdit1, QStringLiteral("2"));
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QTest::mouseClick(form->Button6, Qt::LeftButton);
        const QString target = scratch.filePath(QStringLiteral("example"));
        typeInto(form->filename, target);
        QTest::mouseClick(form->Button1, Qt::LeftButton);

        // The typed name has no extension, so the save has to add ".scn".
        QFile saved(target + QStringLiteral(".scn"));
        // Opened without text mode, so line breaks are compared exactly as they were written.
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), WorkedExample);
        saved.close();
        // cleanup() requires an empty scratch folder, so the file has to go before this test ends.
        QVERIFY(saved.remove());
    }
};

// Creates the QApplication the widgets need and runs the slots. The .moc include after it supplies
// the meta-object code that a Q_OBJECT class needs when it is defined in a source file.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
