// The mouse wheel over the selectors and the pad field.
#include "WindowFixture.h"

// Turns the mouse wheel over the selectors and the pad field, with and without the focus, and
// checks the text, the focus and the window's scroll position afterwards. A data row gives the
// start text, says whether to tab into the control first, and names the text expected after one
// notch. A second test shrinks the window so that it has something to scroll.
class WheelOnlyWhenFocusedTest : public WindowFixture {
    Q_OBJECT

private slots:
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
        // setEditText() changes the text but not the current index, so the notch down does not
        // count from the row "Test Site" may have in the list.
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
        if (focused)
            focusByTabInto(target);
        // Memo1 has the focus at the start, so the unfocused rows expect to find it there.
        QCOMPARE(focusedControl(), focused ? name : QStringLiteral("Memo1"));
        turnWheel(target, up);
        QCOMPARE(controlText(target), after);
        // The wheel gives no focus either.
        QCOMPARE(focusedControl(), focused ? name : QStringLiteral("Memo1"));
    }

    // Over an unfocused selector the wheel goes to the window, which scrolls.
    void wheelOverUnfocusedSelectorScrollsTheWindow() {
        // At this height the form no longer fits, so the vertical bar appears and the window can
        // scroll.
        form->resize(400, 160);
        QScrollBar* bar = form->ClientScroll->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        form->ComboBox1->setEditText(QStringLiteral("Shuttle"));
        turnWheel(form->ComboBox1, false);
        QVERIFY(bar->value() > 0);
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Shuttle"));
    }
};

SC_WINDOW_TEST_MAIN(WheelOnlyWhenFocusedTest)
#include "tst_wheelonlywhenfocused.moc"
