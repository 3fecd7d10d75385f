/*
 * Checks what ScenarioText writes into a MemoEdit and what it reads back, mostly by comparing the
 * bytes from FullText(), where line breaks come out as CR LF. Two table-driven tests cover where
 * line breaks go when a line is appended; the others look at caret, selection, scrolling and undo
 * history. Each check builds its own Memo and declares the ScenarioText after it, so the wrapper
 * is destroyed before the widget it works on.
 */
#include "MemoEdit.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"

#include <QScrollBar>
#include <QTest>

// The window's text area at the window's size.
class Memo : public MemoEdit {
public:
    // The width matters to the 5000-character row of appendRules_data(), whose text has to wrap
    // here.
    Memo() { resize(257, 321); }
};

class TestScenarioText : public QObject {
    Q_OBJECT

private slots:
    void appendRules_data();
    void appendRules();
    void typedLineBreaks_data();
    void typedLineBreaks();
    void appendDropsSelectionAndMovesCaret();
    void appendIsNotUndoable();
    void appendScrollsToTheEnd();
    void clearEmptiesTextAndHistory();
    void fullTextLeavesCaretAndSelection();
};

// The rows pin one rule. If the area is empty or ends in a line break, an appended line gets a
// break after it; if the last line is open, the break goes before it and none follows. So "x" plus
// "END" gives "x\r\nEND", while "x\n" plus "END" gives "x\r\nEND\r\n".
void TestScenarioText::appendRules_data() {
    QTest::addColumn<QString>("before"); // what the user left in the area
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("expected");

    const QString longLine(5000, u'w');
    const QStringList desc{"BEGIN_DESC", "test", "END_DESC", ""};

    QTest::newRow("empty, one line")
        << "" << QStringList{"BEGIN_SHIPS"} << QByteArray("BEGIN_SHIPS\r\n");
    QTest::newRow("empty, empty line") << "" << QStringList{""} << QByteArray("\r\n");
    QTest::newRow("empty, two empty lines") << "" << QStringList{"", ""} << QByteArray("\r\n\r\n");
    QTest::newRow("terminated line") << "x\n" << QStringList{"END"} << QByteArray("x\r\nEND\r\n");
    QTest::newRow("open line") << "x" << QStringList{"BEGIN_SHIPS"}
                               << QByteArray("x\r\nBEGIN_SHIPS");
    QTest::newRow("open line, two appends")
        << "x" << QStringList{"BEGIN_SHIPS", "END"} << QByteArray("x\r\nBEGIN_SHIPS\r\nEND");
    // The empty append closes the open line, so a further append would find a terminated text.
    QTest::newRow("open line, empty append") << "x" << QStringList{""} << QByteArray("x\r\n");
    QTest::newRow("description block on empty")
        << "" << desc << QByteArray("BEGIN_DESC\r\ntest\r\nEND_DESC\r\n\r\n");
    QTest::newRow("description block after open line")
        << "x" << desc << QByteArray("x\r\nBEGIN_DESC\r\ntest\r\nEND_DESC\r\n");
    QTest::newRow("empty line stays") << "x\n\n"
                                      << QStringList{"END"} << QByteArray("x\r\n\r\nEND\r\n");
    QTest::newRow("trailing blanks stay")
        << "x  " << QStringList{"END"} << QByteArray("x  \r\nEND");
    // Wrapping on screen must not show up as line breaks in the bytes.
    QTest::newRow("line longer than the area")
        << longLine + "\n"
        << QStringList{"END"} << longLine.toUtf8() + "\r\nEND\r\n";
    QTest::newRow("break inside the argument starts a line")
        << "" << QStringList{"a\nb"} << QByteArray("a\r\nb\r\n");
    // The expected literal is split after \xa0 because a hex escape takes all hex digits that
    // follow, and the "b" would be read as one.
    QTest::newRow("non-breaking space and accents kept")
        << QString::fromUtf8("a\u00a0b \u00e9") << QStringList{""}
        << QByteArray("a\xc2\xa0"
                      "b \xc3\xa9\r\n");
    QTest::newRow("blank-only open line") << "   " << QStringList{""} << QByteArray("   \r\n");
}

void TestScenarioText::appendRules() {
    QFETCH(QString, before);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, expected);

    Memo memo;
    memo.show();
    memo.setPlainText(before);
    ScenarioText text(memo);
    for (const QString& line : lines)
        text.AppendLine(line);
    QCOMPARE(text.FullText(), expected);
}

// CR LF, a lone CR and a lone LF each count as one break, but LF CR counts as two. A pasted
// trailing break terminates the line, so "END" then gets its own break.
void TestScenarioText::typedLineBreaks_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("expected"); // after one more AppendLine("END")

    QTest::newRow("CR LF") << "a\r\nb" << QByteArray("a\r\nb\r\nEND");
    QTest::newRow("lone CR") << "a\rb" << QByteArray("a\r\nb\r\nEND");
    QTest::newRow("lone LF") << "a\nb" << QByteArray("a\r\nb\r\nEND");
    QTest::newRow("trailing lone CR") << "a\r" << QByteArray("a\r\nEND\r\n");
    QTest::newRow("trailing lone LF") << "a\n" << QByteArray("a\r\nEND\r\n");
    QTest::newRow("LF CR is two breaks") << "a\n\r" << QByteArray("a\r\n\r\nEND\r\n");
}

// Text pasted at the caret goes through the widget's own paste path.
void TestScenarioText::typedLineBreaks() {
    QFETCH(QString, pasted);
    QFETCH(QByteArray, expected);

    Memo memo;
    memo.show();
    memo.insertPlainText(pasted);
    ScenarioText text(memo);
    text.AppendLine("END");
    QCOMPARE(text.FullText(), expected);
}

void TestScenarioText::appendDropsSelectionAndMovesCaret() {
    Memo memo;
    memo.show();
    memo.setPlainText("first\nsecond\n");
    QTextCursor sel = memo.textCursor();
    sel.setPosition(0);
    // Selects "first", which an append made at the selection would replace.
    sel.setPosition(5, QTextCursor::KeepAnchor);
    memo.setTextCursor(sel);

    ScenarioText text(memo);
    text.AppendLine("END");

    QCOMPARE(text.FullText(), QByteArray("first\r\nsecond\r\nEND\r\n"));
    QVERIFY(!memo.textCursor().hasSelection());
    // characterCount() includes the document's final paragraph mark, so the last caret position is
    // one less: here 17 characters of text, a count of 18 and a caret at 17.
    QCOMPARE(memo.textCursor().position(), memo.document()->characterCount() - 1);
}

void TestScenarioText::appendIsNotUndoable() {
    Memo memo;
    memo.show();
    memo.setFocus();
    QTest::keyClicks(&memo, "typed");
    QVERIFY(memo.document()->isUndoAvailable());

    ScenarioText text(memo);
    BeginShips(text);
    // Neither undo may remove the append or the typing before it, so an append also ends the
    // earlier history.
    memo.undo();
    memo.undo();
    QCOMPARE(text.FullText(), QByteArray("typed\r\nBEGIN_SHIPS"));

    // Typing after an append stays undoable, and undoing it leaves the append alone.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, "more");
    QVERIFY(memo.document()->isUndoAvailable());
    // The typing may be stored as several steps, so undo runs until none is left.
    while (memo.document()->isUndoAvailable())
        memo.undo();
    QCOMPARE(text.FullText(), QByteArray("typed\r\nBEGIN_SHIPS"));
}

void TestScenarioText::appendScrollsToTheEnd() {
    Memo memo;
    // Replaces the size set by Memo so that 200 lines cannot fit.
    memo.resize(120, 60);
    memo.show();
    ScenarioText text(memo);
    for (int i = 0; i < 200; ++i)
        text.AppendLine(QString::number(i));
    QVERIFY(memo.verticalScrollBar()->value() > 0);
    QVERIFY(memo.viewport()->rect().contains(memo.cursorRect()));
}

void TestScenarioText::clearEmptiesTextAndHistory() {
    Memo memo;
    memo.show();
    memo.setFocus();
    QTest::keyClicks(&memo, "hand typed");
    ScenarioText text(memo);
    EndShips(text);

    ClearScenario(text);
    QCOMPARE(text.FullText(), QByteArray());
    QVERIFY(!memo.document()->isUndoAvailable());
    QCOMPARE(memo.textCursor().position(), 0);
    // History left over from before the clear would bring text back here.
    memo.undo();
    QCOMPARE(text.FullText(), QByteArray());

    // A cleared area follows the rule for an empty one, so the break comes after the line.
    text.AppendLine("END");
    QCOMPARE(text.FullText(), QByteArray("END\r\n"));
}

void TestScenarioText::fullTextLeavesCaretAndSelection() {
    Memo memo;
    memo.setPlainText("abc\ndef");
    QTextCursor sel = memo.textCursor();
    // The selection runs backwards, from anchor 5 to caret 2, so a read that restored it the wrong
    // way round would be noticed.
    sel.setPosition(5);
    sel.setPosition(2, QTextCursor::KeepAnchor);
    memo.setTextCursor(sel);

    ScenarioText text(memo);
    QCOMPARE(text.FullText(), QByteArray("abc\r\ndef"));
    QCOMPARE(memo.textCursor().anchor(), 5);
    QCOMPARE(memo.textCursor().position(), 2);
    QCOMPARE(memo.toPlainText(), QString("abc\ndef"));
}

QTEST_MAIN(TestScenarioText)
#include "tst_scenariotext.moc"
