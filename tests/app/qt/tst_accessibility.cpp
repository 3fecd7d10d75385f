// What assistive technology reads from the window: each input control is named by the label
// beside it, and the labels stay out of the keyboard's way.
#include "ExpectedControls.h"
#include "Unit1.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTest>

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void inputNamedByItsLabel_data();
    void inputNamedByItsLabel();
    void everyInputHasALabel();
    void labelsTakeNoFocusAndNoShortcut();
    void selectorsDescribedByTheirPurpose_data();
    void selectorsDescribedByTheirPurpose();
    void closedListReportsNoFocusedItem_data();
    void closedListReportsNoFocusedItem();

private:
    static QString accessibleName(QWidget* widget);
    static QStringList labelledBy(QWidget* widget);
    static QList<QWidget*> inputControls(const QWidget& window);
    static QStringList focusedItems(QAccessibleInterface* iface, bool inList = false);
};

QString TestAccessibility::accessibleName(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The names of the objects that the control reports as its labels.
QStringList TestAccessibility::labelledBy(QWidget* widget) {
    QStringList labels;
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget)) {
        for (const auto& [label, relation] : iface->relations(QAccessible::Label))
            labels.append(label->text(QAccessible::Name));
    }
    return labels;
}

// On Linux Qt names a combo box by its text, the way AT-SPI expects, and gives its label only
// through the label relation; elsewhere, and for every other control, the label is the name.
static bool namedByLabel(QWidget* widget) {
#ifdef Q_OS_UNIX
    return !qobject_cast<QComboBox*>(widget);
#else
    Q_UNUSED(widget);
    return true;
#endif
}

// The controls the user types into or picks from; the editors inside a combo box or a spin box
// belong to their box and are not counted on their own.
QList<QWidget*> TestAccessibility::inputControls(const QWidget& window) {
    QList<QWidget*> inputs;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           qobject_cast<QAbstractSpinBox*>(widget) ||
                           qobject_cast<QPlainTextEdit*>(widget);
        QWidget* owner = widget->parentWidget();
        const bool part = qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner);
        if (input && !part)
            inputs.append(widget);
    }
    return inputs;
}

void TestAccessibility::inputNamedByItsLabel_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");

    const auto row = [](const char* control, const char* label, const char* name) {
        QTest::newRow(control) << QString(control) << QString(label) << QString(name);
    };
    for (const ExpectedControl& c : ExpectedControls())
        if (*c.label)
            row(c.name, c.label, ExpectedControlNamed(c.label)->text);
}

void TestAccessibility::inputNamedByItsLabel() {
    QFETCH(QString, control);
    QFETCH(QString, label);
    QFETCH(QString, name);

    TForm1 window;
    auto* input = window.findChild<QWidget*>(control);
    auto* caption = window.findChild<QLabel*>(label);
    QVERIFY(input);
    QVERIFY(caption);
    QCOMPARE(caption->buddy(), input);
    QCOMPARE(caption->text(), name);
    QCOMPARE(labelledBy(input), QStringList{name});
    if (namedByLabel(input))
        QCOMPARE(accessibleName(input), name);

    // Content typed by the user is the control's value, never its name.
    if (auto* edit = qobject_cast<QLineEdit*>(input))
        edit->setText("typed");
    else if (auto* combo = qobject_cast<QComboBox*>(input))
        combo->setEditText("typed");
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(input))
        memo->setPlainText("typed");
    QCOMPARE(labelledBy(input), QStringList{name});
    if (namedByLabel(input))
        QCOMPARE(accessibleName(input), name);
}

void TestAccessibility::everyInputHasALabel() {
    TForm1 window;
    const QList<QWidget*> inputs = inputControls(window);
    QVERIFY(!inputs.isEmpty());
    for (QWidget* input : inputs) {
        const QByteArray what = input->objectName().toUtf8();
        const QStringList labels = labelledBy(input);
        QVERIFY2(labels.size() == 1, what.constData());
        QVERIFY2(!labels.front().isEmpty(), what.constData());
        if (namedByLabel(input))
            QVERIFY2(accessibleName(input) == labels.front(), what.constData());
    }
}

void TestAccessibility::labelsTakeNoFocusAndNoShortcut() {
    TForm1 window;
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    QVERIFY(!labels.isEmpty());
    for (QLabel* label : labels) {
        const QByteArray what = label->objectName().toUtf8();
        QVERIFY2(label->focusPolicy() == Qt::NoFocus, what.constData());
        QVERIFY2(!label->text().contains('&'), what.constData());
        QVERIFY2(QKeySequence::mnemonic(label->text()).isEmpty(), what.constData());
    }
    QVERIFY(window.findChildren<QShortcut*>().isEmpty());
    for (QAction* action : window.findChildren<QAction*>())
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
}

// The items of the selector's list that report the keyboard focus.
QStringList TestAccessibility::focusedItems(QAccessibleInterface* iface, bool inList) {
    QStringList focused;
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child)
            continue;
        if (inList && child->state().focused)
            focused.append(child->text(QAccessible::Name));
        focused += focusedItems(child, inList || child->role() == QAccessible::List);
    }
    return focused;
}

// On Linux a selector's name is its text, so the label "2." or "3." alone would never tell a
// user which selector is which: its description says what it picks, from the window's own words.
void TestAccessibility::selectorsDescribedByTheirPurpose_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("description");
    QTest::newRow("ComboBox1") << "ComboBox1"
                               << "Add Ships: the ship";
    QTest::newRow("ComboBox2") << "ComboBox2"
                               << "Add Ships: the base";
}

void TestAccessibility::selectorsDescribedByTheirPurpose() {
    QFETCH(QString, control);
    QFETCH(QString, description);

    TForm1 window;
    auto* box = window.findChild<QComboBox*>(control);
    QVERIFY(box);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // Neither a picked item nor typed text changes what the selector is for.
    box->setCurrentIndex(1);
    QCOMPARE(iface->text(QAccessible::Description), description);
    box->setEditText("typed");
    QCOMPARE(iface->text(QAccessible::Description), description);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("typed"));
}

void TestAccessibility::closedListReportsNoFocusedItem_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("ComboBox1, by keys") << "ComboBox1" << false;
    QTest::newRow("ComboBox1, by mouse") << "ComboBox1" << true;
    QTest::newRow("ComboBox2, by keys") << "ComboBox2" << false;
    QTest::newRow("ComboBox2, by mouse") << "ComboBox2" << true;
}

void TestAccessibility::closedListReportsNoFocusedItem() {
    QFETCH(QString, control);
    QFETCH(bool, byMouse);

    TForm1 window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* box = window.findChild<QComboBox*>(control);
    QVERIFY(box);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface);
    box->setFocus();
    QVERIFY2(focusedItems(iface).isEmpty(), qPrintable(focusedItems(iface).join(", ")));

    // The second item is picked from the open list, by the keyboard or by a click.
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    if (byMouse) {
        const QRect item = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    } else {
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
    }
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(box->currentText(), box->itemText(1));
    QTRY_VERIFY2(focusedItems(iface).isEmpty(), qPrintable(focusedItems(iface).join(", ")));

    // Opened again, the list shows the picked item as its current one.
    box->showPopup();
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->currentIndex().row(), 1);
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(box->currentIndex(), 1);
    QTRY_VERIFY2(focusedItems(iface).isEmpty(), qPrintable(focusedItems(iface).join(", ")));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
