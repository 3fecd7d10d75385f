// The pad field in the window: keys, pasted text, its arrows and the bounds on leaving.
#include "WindowFixture.h"

// Checks how SpinEdit1 filters keys, steps its value and corrects its text when the focus leaves
// it. Most tests are tables: a data method fills rows, and the method of the same name runs once
// per row in the window. The rows together describe one reading of the text: integers, $
// hexadecimal included, are held to 1 through 5, and text that is no 32-bit integer counts as 1.
// The last test also follows that number through Button5 into the memo.
class PadFieldTest : public WindowFixture {
    Q_OBJECT

private slots:
    // Each row gives the text in the field, the characters typed after it, one further key or 0
    // for none, the text that must result, and how many keyRefused signals must come.
    void padFieldKeys_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("refused");
        // The accepted decimal point follows the locale, so the rows take it from there instead of
        // fixing a dot.
        const QString point = QLocale().decimalPoint();
        QTest::newRow("digits") << "1"
                                << "23" << 0 << "123" << 0;
        QTest::newRow("signs and decimal point") << ""
                                                 << "+-" + point << 0 << "+-" + point << 0;
        QTest::newRow("letter") << "3"
                                << "a" << 0 << "3" << 1;
        QTest::newRow("blank") << "3"
                               << " " << 0 << "3" << 1;
        // Each of the four characters is refused by itself, hence four signals. The dollar sign is
        // among them, though a $ number already in the field is understood.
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
        // A fraction is no integer and counts as 1, so one step up gives 2, not 3 or 3.5.
        QTest::newRow("Up from a fraction") << "2" + point + "5"
                                            << "" << int(Qt::Key_Up) << "2" << 0;
        QTest::newRow("Down from empty") << ""
                                         << "" << int(Qt::Key_Down) << "1" << 0;
        QTest::newRow("Up from above the top") << "9"
                                               << "" << int(Qt::Key_Up) << "5" << 0;
        // The value is brought into range before the step: 9 becomes 5, then 4. Stepping first
        // would give 8 and end at 5.
        QTest::newRow("Down from above the top") << "9"
                                                 << "" << int(Qt::Key_Down) << "4" << 0;
        // Again range first, then step: -3 becomes 1, then 2.
        QTest::newRow("Up from below the bottom") << "-3"
                                                  << "" << int(Qt::Key_Up) << "2" << 0;
        // $3 is read as 3, and the result is written back in decimal.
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
        // The caret goes behind the text with nothing selected, so typing adds to it: 1 and then
        // 23 make 123, and Backspace turns 34 into 3.
        padEdit()->end(false);
        // Created after the start text is set, so that it counts only what the keys below cause.
        QSignalSpy refusals(pad, &PadField::keyRefused);
        QTest::keyClicks(pad, typed);
        if (key)
            QTest::keyClick(pad, Qt::Key(key));
        QCOMPARE(pad->text(), expected);
        QCOMPARE(refusals.size(), refused);
        // No key, Return and Enter included, may leave text in the memo.
        QVERIFY(form->Memo1->toPlainText().isEmpty());
    }

    // The key filter does not apply to a paste: x and the blank would each be refused when typed,
    // yet both arrive here without a signal.
    void padFieldTakesAnyPastedText() {
        focusByTabInto(form->SpinEdit1);
        QApplication::clipboard()->setText(QStringLiteral("x y"));
        QSignalSpy refusals(form->SpinEdit1, &PadField::keyRefused);
        QTest::keyClick(form->SpinEdit1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->SpinEdit1->text(), QStringLiteral("x y"));
        QCOMPARE(refusals.size(), 0);
    }

    void padFieldArrowButtons_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up") << "1" << true << "2";
        QTest::newRow("down") << "3" << false << "2";
        QTest::newRow("up at the top") << "5" << true << "5";
        QTest::newRow("down at the bottom") << "1" << false << "1";
        // Text that is no number counts as 1, so up gives 2 and down stays at the lower bound.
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

    // Each row gives the text put in the field, the text left there once the focus has gone, and
    // the pad number the command then writes. The last two differ where the text is no integer: it
    // stays as it was, while the command uses 1.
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
        // $A is 10, above the range, so it is replaced by a decimal 5.
        QTest::newRow("hexadecimal") << "$A"
                                     << "5" << 5;
        QTest::newRow("within") << "3"
                                << "3" << 3;
        QTest::newRow("fraction left alone") << "2.5"
                                             << "2.5" << 1;
        QTest::newRow("empty left alone") << ""
                                          << "" << 1;
        // This is above 2147483647, the largest 32-bit integer, so it is treated like a word and
        // not cut down to 5.
        QTest::newRow("beyond 32 bits left alone") << "99999999999"
                                                   << "99999999999" << 1;
        QTest::newRow("words left alone") << "abc"
                                          << "abc" << 1;
    }

    void padFieldKeepsIntegersInBounds() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, pad);
        // The command adds an entry only for a known ship; without one the memo would have no BASE
        // line to check.
        form->ComboBox1->setEditText(QStringLiteral("Delta Glider"));
        // The field needs the focus first, as the bounds are applied on losing it.
        focusByTabInto(form->SpinEdit1);
        padEdit()->setText(typed);
        // The click moves the focus to the button before the command reads the field.
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(form->SpinEdit1->text(), kept);
        // The line break after the number is part of the match, so a pad of 1 cannot pass on a
        // longer number that starts with 1.
        QVERIFY2(
            form->Memo1->toPlainText().contains(QStringLiteral("  BASE Choose base:%1\n").arg(pad)),
            qPrintable(form->Memo1->toPlainText()));
    }
};

SC_WINDOW_TEST_MAIN(PadFieldTest)
#include "tst_padfield.moc"
