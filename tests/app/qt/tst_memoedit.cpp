// The text area in the window: pastes and drops that carry nothing or run out of memory.
#include "WindowFixture.h"

// Sends key and drop events to the window's Memo1 and compares its whole text with what stood
// there before. Both tests start from the word kept, so a lost or doubled edit shows, and both end
// with an ordinary edit that must still work.
class MemoEditTest : public WindowFixture {
    Q_OBJECT

private slots:
    // Clipboard data without any format crashes the toolkit's own paste; text still pastes.
    void memoPasteSurvivesEmptyClipboard() {
        form->Memo1->setPlainText(QStringLiteral("kept"));
        // setPlainText leaves the caret at the start, so without this move the second paste would
        // land before kept.
        form->Memo1->moveCursor(QTextCursor::End);
        form->Memo1->setFocus();
        QApplication::clipboard()->setMimeData(new QMimeData);
        QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept"));

        QApplication::clipboard()->setText(QStringLiteral("\r\nmore"));
        QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept\nmore"));
    }

    void dropExhaustingMemoryIsShown() {
        form->Memo1->setPlainText(QStringLiteral("kept"));
        QWidget* viewport = form->Memo1->viewport();
        const QPoint at = viewport->rect().center();
        ExhaustingMimeData data;
        ShownBox shown;
        // Must be set up before the events go out: sendEvent returns only after they are handled,
        // and the box is checked right after.
        closeNextBox(shown);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);

        QVERIFY(shown.seen);
        QCOMPARE(shown.text, QStringLiteral("Out of memory."));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept"));
        QTest::mouseClick(form->Button6, Qt::LeftButton);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept\nEND_SHIPS\n"));
    }
};

SC_WINDOW_TEST_MAIN(MemoEditTest)
#include "tst_memoedit.moc"
