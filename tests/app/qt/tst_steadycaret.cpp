// The caret of a one-line field that holds a long text.
#include "WindowFixture.h"

#include <QStyleHints>

class SteadyCaretTest : public WindowFixture {
    Q_OBJECT

private slots:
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
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QCOMPARE(hints->cursorFlashTime(), flashTime);
        // Back into the long text by Tab, and out again to the text area.
        QApplication::clipboard()->setText(QString(20000, u'w'));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        form->Memo1->setFocus();
        QCOMPARE(hints->cursorFlashTime(), flashTime);
        focusByTabInto(target);
        QCOMPARE(hints->cursorFlashTime(), 0);
        form->Memo1->setFocus();
        QCOMPARE(hints->cursorFlashTime(), flashTime);
    }
};

SC_WINDOW_TEST_MAIN(SteadyCaretTest)
#include "tst_steadycaret.moc"
