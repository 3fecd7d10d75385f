// The keys that the window takes before the focused control: which ones click a button.
#include "WindowFixture.h"

// Qt Test pairs the two slots by name: keysOnControls_data fills the table, then keysOnControls
// runs once per row, so a new case needs only a new row.
class WindowKeysTest : public WindowFixture {
    Q_OBJECT

private slots:
    // Column names and types here must match the QFETCH lines of keysOnControls; a mismatch shows
    // up only when the test runs.
    void keysOnControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clicks");
        // Held as int because a row's values must have exactly the type of their column, which is
        // also why the keys and modifiers below are cast.
        const int none = Qt::NoModifier;
        QTest::newRow("Return on a button") << "Button2" << int(Qt::Key_Return) << none << true;
        // The keypad's Enter arrives with a modifier of its own and must still click, whereas
        // Shift, Ctrl or Alt with Return must not.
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
        // The key goes to whichever widget has the focus after the tabbing, and the ints from the
        // table are turned back into Qt's types.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        // Every button but the save and the clear appends to the text; a save would leave a
        // file in the scratch folder, which cleanup() finds.
        QCOMPARE(form->Memo1->toPlainText(),
                 clicks ? QStringLiteral("BEGIN_DESC\ntest\nEND_DESC\n\n") : QString());
    }
};

SC_WINDOW_TEST_MAIN(WindowKeysTest)
#include "tst_windowkeys.moc"
