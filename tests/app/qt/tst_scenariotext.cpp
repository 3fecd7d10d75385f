// The scenario text rules on the program's own text area: MemoEdit through MemoTextArea.
#include "AppendCases.h"
#include "LimitedRun.h"
#include "LineBreaks.h"
#include "MemoEdit.h"
#include "MemoTextArea.h"
#include "MemoryLimit.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

// The window's text area at the window's size, with the paste and drop entry points open.
class Memo : public MemoEdit {
public:
    Memo() { resize(257, 321); }
    using MemoEdit::dropEvent;
    using MemoEdit::insertFromMimeData;
};

// The text area and the rules over it, as the window holds them.
struct Area {
    Memo memo;
    MemoTextArea adapter{memo};
    ScenarioText text{adapter};
};

// Drops text at the end of the area, as a drag from elsewhere would.
void dropAtEnd(Memo& memo, const QMimeData& data) {
    const QPointF below(memo.viewport()->width() - 1, memo.viewport()->height() - 1);
    QDropEvent drop(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    memo.dropEvent(&drop);
}

// Data that cannot be read: memory ran out while the toolkit fetched it.
class ExhaustingData : public QMimeData {
public:
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

protected:
    QVariant retrieveData(const QString&, QMetaType) const override { throw std::bad_alloc(); }
};

// Every paragraph of the document is one line of the saved text: nothing shows as a break
// that is not one.
void checkScreenMatchesText(const Memo& memo, const std::string& saved) {
    QVERIFY2(!memo.document()->toRawText().contains(QChar::LineSeparator),
             "a line separator is stored where the screen shows a break");
    int breaks = 0;
    for (std::size_t at = saved.find("\r\n"); at != std::string::npos;
         at = saved.find("\r\n", at + 2))
        ++breaks;
    QCOMPARE(memo.document()->blockCount(), breaks + 1);
}

} // namespace

class TestScenarioText : public QObject {
    Q_OBJECT

private slots:
    void appendRules_data();
    void appendRules();
    void insertedLineBreaks_data();
    void insertedLineBreaks();
    void enterWithModifiers_data();
    void enterWithModifiers();
    void typedLineSeparator();
    void exhaustedPasteKeepsText();
    void pasteBeyondMemoryKeepsText();
    void textFollowsCoreBreakRule();
    void tailIsEndOfText();
    void appendDropsSelectionAndMovesCaret();
    void appendIsNotUndoable();
    void appendScrollsToTheEnd();
    void longRunWrapsAtTheWidth();
    void shapingKeptForTheCaretsLongParagraphAlone();
    void clearEmptiesTextAndHistory();
    void fullTextLeavesCaretAndSelection();
};

// The append cases of every text area, then what only this one is given: UTF-16 text, with
// breaks the toolkit has beyond CR LF.
void TestScenarioText::appendRules_data() {
    QTest::addColumn<QString>("before"); // what the user left in the area
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("expected");

    for (const AppendCase& c : AppendCases()) {
        QStringList lines;
        for (const std::string& line : c.lines)
            lines << QString::fromStdString(line);
        QTest::newRow(c.name) << QString::fromStdString(c.before) << lines
                              << QByteArray::fromStdString(c.expected);
    }
    QTest::newRow("LF inside the argument starts a line")
        << "" << QStringList{"a\nb"} << QByteArray("a\r\nb\r\n");
    QTest::newRow("separators inside the argument start lines")
        << "" << QStringList{QString::fromUtf8("a\u2028b\u2029c")} << QByteArray("a\r\nb\r\nc\r\n");
    QTest::newRow("emoji ends the open line")
        << QString::fromUtf8("x\U0001F600") << QStringList{"END"}
        << QByteArray("x\xf0\x9f\x98\x80\r\nEND");
    QTest::newRow("line separator ends the last line")
        << QString::fromUtf8("x\u2028") << QStringList{"END"} << QByteArray("x\r\nEND\r\n");
}

void TestScenarioText::appendRules() {
    QFETCH(QString, before);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, expected);

    Area area;
    area.memo.show();
    area.memo.setPlainText(before);
    for (const QString& line : lines)
        area.text.AppendLine(line.toStdString());
    const std::string saved = area.text.FullText();
    QCOMPARE(QByteArray::fromStdString(saved), expected);
    if (!before.contains(QChar::LineSeparator)) // set by the program, not typed
        checkScreenMatchesText(area.memo, saved);
}

void TestScenarioText::insertedLineBreaks_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("expected"); // after one more AppendLine("END")

    QTest::newRow("CR LF") << "a\r\nb" << QByteArray("a\r\nb\r\nEND");
    QTest::newRow("lone CR") << "a\rb" << QByteArray("a\r\nb\r\nEND");
    QTest::newRow("lone LF") << "a\nb" << QByteArray("a\r\nb\r\nEND");
    QTest::newRow("trailing lone CR") << "a\r" << QByteArray("a\r\nEND\r\n");
    QTest::newRow("trailing lone LF") << "a\n" << QByteArray("a\r\nEND\r\n");
    QTest::newRow("LF CR is two breaks") << "a\n\r" << QByteArray("a\r\n\r\nEND\r\n");
    QTest::newRow("line separator") << QString::fromUtf8("a\u2028b") << QByteArray("a\r\nb\r\nEND");
    QTest::newRow("paragraph separator")
        << QString::fromUtf8("a\u2029b") << QByteArray("a\r\nb\r\nEND");
    QTest::newRow("trailing line separator")
        << QString::fromUtf8("a\u2028") << QByteArray("a\r\nEND\r\n");
    QTest::newRow("CR then line separator is two breaks")
        << QString::fromUtf8("a\r\u2028b") << QByteArray("a\r\n\r\nb\r\nEND");
    QTest::newRow("every kind in a row") << QString::fromUtf8("1\r\n2\r3\n4\u20285\u20296")
                                         << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nEND");
}

// Text inserted at the caret by the program, pasted from the clipboard, or dropped: each break
// is one line, on the screen and in the saved text alike.
void TestScenarioText::insertedLineBreaks() {
    QFETCH(QString, pasted);
    QFETCH(QByteArray, expected);

    for (const char* way : {"inserted", "pasted", "dropped"}) {
        Area area;
        area.memo.show();
        area.memo.setFocus();
        const std::string how(way);
        if (how == "inserted") {
            area.memo.insertPlainText(pasted);
        } else if (how == "pasted") {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(&area.memo, Qt::Key_V, Qt::ControlModifier);
        } else {
            QMimeData data;
            data.setText(pasted);
            dropAtEnd(area.memo, data);
        }
        area.text.AppendLine("END");
        const std::string saved = area.text.FullText();
        QVERIFY2(QByteArray::fromStdString(saved) == expected, way);
        if (how != "inserted") // the program's own insertions are not the user's
            checkScreenMatchesText(area.memo, saved);
    }
}

void TestScenarioText::enterWithModifiers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    const std::pair<const char*, Qt::KeyboardModifiers> mods[] = {
        {"", Qt::NoModifier},
        {"Shift+", Qt::ShiftModifier},
        {"Ctrl+", Qt::ControlModifier},
        {"Alt+", Qt::AltModifier},
        {"Meta+", Qt::MetaModifier},
        {"Shift+Ctrl+", Qt::ShiftModifier | Qt::ControlModifier},
        {"Shift+Alt+", Qt::ShiftModifier | Qt::AltModifier},
        {"Shift+Meta+", Qt::ShiftModifier | Qt::MetaModifier},
    };
    for (const auto& [name, mod] : mods) {
        QTest::addRow("%sReturn", name) << int(Qt::Key_Return) << int(mod.toInt());
        QTest::addRow("%sEnter on the keypad", name)
            << int(Qt::Key_Enter) << int((mod | Qt::KeypadModifier).toInt());
    }
}

// Enter with any modifiers either adds nothing or one line break, and what shows as a break is
// saved as one.
void TestScenarioText::enterWithModifiers() {
    QFETCH(int, key);
    QFETCH(int, modifiers);

    Area area;
    area.memo.show();
    area.memo.setFocus();
    QTest::keyClicks(&area.memo, "ab");
    QTest::keyClick(&area.memo, Qt::Key_Left);
    QTest::keyClick(&area.memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const std::string saved = area.text.FullText();
    QVERIFY2(saved == "a\r\nb" || saved == "ab", saved.c_str());
    checkScreenMatchesText(area.memo, saved);
    // Shift with either Enter is a break, as without it.
    if ((modifiers & ~Qt::KeypadModifier) == Qt::NoModifier ||
        (modifiers & ~Qt::KeypadModifier) == Qt::ShiftModifier)
        QCOMPARE(saved, std::string("a\r\nb"));
    // A break stays an edit of the user's: undo takes it back.
    if (saved != "ab") {
        area.memo.undo();
        QCOMPARE(area.text.FullText(), std::string("ab"));
    }
}

// A key or an input method that sends a line separator as its text.
void TestScenarioText::typedLineSeparator() {
    Area area;
    area.memo.show();
    area.memo.setFocus();
    QTest::keyClicks(&area.memo, "a");
    QTest::sendKeyEvent(QTest::Click, &area.memo, Qt::Key_unknown, QString(QChar::LineSeparator),
                        Qt::NoModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("b") + QChar::LineSeparator + QStringLiteral("c"));
    QApplication::sendEvent(&area.memo, &commit);
    const std::string saved = area.text.FullText();
    QCOMPARE(saved, std::string("a\r\nb\r\nc"));
    checkScreenMatchesText(area.memo, saved);
}

// Memory running out while the pasted or dropped data is read ends the paste, not the text: the
// exception goes on to the window's failure box, and the text and its history are as before.
void TestScenarioText::exhaustedPasteKeepsText() {
    for (const bool drop : {false, true}) {
        Area area;
        area.memo.show();
        area.memo.setFocus();
        QTest::keyClicks(&area.memo, "typed");
        area.text.AppendLine("END");
        QTest::keyClicks(&area.memo, "more");
        QTextCursor sel = area.memo.textCursor();
        sel.setPosition(1);
        sel.setPosition(3, QTextCursor::KeepAnchor); // a paste would replace this
        area.memo.setTextCursor(sel);
        const std::string before = area.text.FullText();

        ExhaustingData data;
        if (drop)
            QVERIFY_THROWS_EXCEPTION(std::bad_alloc, dropAtEnd(area.memo, data));
        else
            QVERIFY_THROWS_EXCEPTION(std::bad_alloc, area.memo.insertFromMimeData(&data));

        QCOMPARE(area.text.FullText(), before);
        QCOMPARE(area.memo.textCursor().selectedText(), QStringLiteral("yp"));
        // The area goes on working: its history and the next paste are as before.
        area.memo.undo();
        QCOMPARE(area.text.FullText(), std::string("typed\r\nEND"));
        QMimeData good;
        good.setText(QStringLiteral("x"));
        area.memo.moveCursor(QTextCursor::End);
        area.memo.insertFromMimeData(&good);
        QCOMPARE(area.text.FullText(), std::string("typed\r\nENDx"));
    }
}

// Pastes of 8 million characters until memory really runs out, under an address-space limit,
// in a process of its own: the paste that does not fit changes nothing, and the area goes on.
void TestScenarioText::pasteBeyondMemoryKeepsText() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizers' allocator does not run under an address-space limit");
#endif
    if (!InLimitedRun()) {
        const QByteArray failure = RunInLimitedChild("pasteBeyondMemoryKeepsText");
        QVERIFY2(failure.isEmpty(), failure.constData());
        return;
    }

    Area area;
    area.memo.setPlainText("keep");
    area.text.AppendLine("END");
    QString lines;
    for (int i = 0; i < 160000; ++i)
        lines += QString(49, u'x') + u'\n';
    QMimeData data;
    data.setText(lines);
    QVERIFY(LimitAddressSpace(std::size_t{400} << 20));

    bool ranOut = false;
    for (int paste = 0; paste < 100 && !ranOut; ++paste) {
        QTextDocument* doc = area.memo.document();
        const int characters = doc->characterCount();
        const int blocks = doc->blockCount();
        area.memo.moveCursor(QTextCursor::End);
        try {
            area.memo.insertFromMimeData(&data);
        } catch (const std::bad_alloc&) {
            ranOut = true;
            QCOMPARE(doc->characterCount(), characters);
            QCOMPARE(doc->blockCount(), blocks);
        }
    }
    QVERIFY2(ranOut, "memory never ran out");
    area.text.AppendLine("after");
    QCOMPARE(area.adapter.Tail(7), std::string("after\r\n"));
    QCOMPARE(area.memo.document()->firstBlock().text(), QStringLiteral("keep"));
}

// The adapter reads the document by the core's break rule, for any characters the text may hold:
// compared with the core's own conversion on the same text.
void TestScenarioText::textFollowsCoreBreakRule() {
    // Runs of plain ASCII long enough to be read several characters at a time, broken off at
    // every offset by what is not plain ASCII, the characters either side of 0x80 included.
    const QString alphabet[] = {"abcdefg",
                                "0123456789",
                                QString(QChar(0x7F)),
                                QString(QChar(0x80)),
                                QString(QChar(0xFF)),
                                QString(QChar(0x100)),
                                "a",
                                "Z",
                                " ",
                                "\t",
                                "\r",
                                "\n",
                                "\r\n",
                                "\n\r",
                                QString(QChar::LineSeparator),
                                QString(QChar::ParagraphSeparator),
                                QString::fromUtf8("\u00a0"),
                                QString::fromUtf8("\u00e9"),
                                QString::fromUtf8("\u07ff"),
                                QString::fromUtf8("\u0800"),
                                QString::fromUtf8("\u6f22"),
                                QString::fromUtf8("\uffff"),
                                QString::fromUtf8("\U0001F600"),
                                QString::fromUtf8("\U0010FFFF"),
                                QString(QChar(0xD83D)), // lone halves of a pair
                                QString(QChar(0xDE00))};
    std::mt19937 rng(4711);
    for (int round = 0; round < 300; ++round) {
        // Mostly short texts; now and then a long one that outgrows the first buffer.
        const int pieces = round % 50 == 0 ? 40000 : int(rng() % 30);
        QString s;
        for (int i = 0; i < pieces; ++i)
            s += alphabet[rng() % std::size(alphabet)];
        Area area;
        area.memo.setPlainText(s);
        const QByteArray utf8 = s.toUtf8();
        const std::string want = WithCrLfBreaks(
            std::string_view(utf8.constData(), std::size_t(utf8.size())), Charset::Utf8);
        const std::string got = area.text.FullText();
        QVERIFY2(got == want, qPrintable(QString("round %1: %2")
                                             .arg(round)
                                             .arg(QString::fromLatin1(utf8.toPercentEncoding()))));
    }
}

// The tail is the end of the whole text, however far back it reaches.
void TestScenarioText::tailIsEndOfText() {
    const QString texts[] = {"",
                             "x",
                             "ab\ncd",
                             "\n\n",
                             QString::fromUtf8("a\n\U0001F600"),
                             QString::fromUtf8("\u00e9\n\n\u6f22b\u2028"),
                             "abc\n"};
    for (const QString& s : texts) {
        Area area;
        area.memo.setPlainText(s);
        const std::string all = area.adapter.Text();
        for (std::size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 100u}) {
            const std::string want = all.substr(all.size() - std::min(count, all.size()));
            QVERIFY2(area.adapter.Tail(count) == want,
                     qPrintable(QString("'%1', %2").arg(s).arg(count)));
        }
    }
}

void TestScenarioText::appendDropsSelectionAndMovesCaret() {
    Area area;
    Memo& memo = area.memo;
    memo.show();
    memo.setPlainText("first\nsecond\n");
    QTextCursor sel = memo.textCursor();
    sel.setPosition(0);
    sel.setPosition(5, QTextCursor::KeepAnchor);
    memo.setTextCursor(sel);

    area.text.AppendLine("END");

    QCOMPARE(area.text.FullText(), std::string("first\r\nsecond\r\nEND\r\n"));
    QVERIFY(!memo.textCursor().hasSelection());
    QCOMPARE(memo.textCursor().position(), memo.document()->characterCount() - 1);
}

void TestScenarioText::appendIsNotUndoable() {
    Area area;
    Memo& memo = area.memo;
    memo.show();
    memo.setFocus();
    QTest::keyClicks(&memo, "typed");
    QVERIFY(memo.document()->isUndoAvailable());

    BeginShips(area.text);
    memo.undo();
    memo.undo();
    QCOMPARE(area.text.FullText(), std::string("typed\r\nBEGIN_SHIPS"));

    // Typing after an append stays undoable, and undoing it leaves the append alone.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, "more");
    QVERIFY(memo.document()->isUndoAvailable());
    while (memo.document()->isUndoAvailable())
        memo.undo();
    QCOMPARE(area.text.FullText(), std::string("typed\r\nBEGIN_SHIPS"));
}

void TestScenarioText::appendScrollsToTheEnd() {
    Area area;
    Memo& memo = area.memo;
    memo.resize(120, 60);
    memo.show();
    for (int i = 0; i < 200; ++i)
        area.text.AppendLine(std::to_string(i));
    QVERIFY(memo.verticalScrollBar()->value() > 0);
    QVERIFY(memo.viewport()->rect().contains(memo.cursorRect()));

    // The user scrolled back to the top, the caret still at the end: the view follows again,
    // and so it does when the caret was elsewhere.
    for (const bool caretAtEnd : {true, false}) {
        if (!caretAtEnd)
            memo.moveCursor(QTextCursor::Start);
        memo.verticalScrollBar()->setValue(0);
        QCOMPARE(memo.textCursor().atEnd(), caretAtEnd);
        area.text.AppendLine("END");
        QVERIFY(memo.textCursor().atEnd());
        QVERIFY(memo.verticalScrollBar()->value() > 0);
        QVERIFY(memo.viewport()->rect().contains(memo.cursorRect()));
    }
}

// A line with a long run of characters and no blank (a pasted block of data) is wrapped at the
// area's width like any line, for display only; lines of words still wrap between words.
void TestScenarioText::longRunWrapsAtTheWidth() {
    Area area;
    Memo& memo = area.memo;
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    QString run;
    for (int i = 0; run.size() < 20000; ++i)
        run += QString::number(i % 10);
    QMimeData pasted;
    pasted.setText(words + "\n" + run + "\n" + words);
    memo.insertFromMimeData(&pasted);
    area.text.AppendLine("END");
    const std::string line = words.toStdString() + "\r\n";
    std::string expected = line + run.toStdString() + "\r\n" + words.toStdString() + "\r\nEND";
    QCOMPARE(area.text.FullText(), expected);

    // Every row within the width; the rows of words end between words.
    const auto checkRows = [&memo](int blockNumber, bool betweenWords) {
        const QTextBlock block = memo.document()->findBlockByNumber(blockNumber);
        memo.document()->documentLayout()->blockBoundingRect(block); // laid out as when shown
        const QTextLayout* layout = block.layout();
        QVERIFY(layout->lineCount() > 1);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine row = layout->lineAt(i);
            QVERIFY(row.naturalTextWidth() <= memo.viewport()->width());
            if (betweenWords && i + 1 < layout->lineCount())
                QCOMPARE(block.text().at(row.textStart() + row.textLength() - 1), u' ');
        }
    };
    checkRows(0, true);
    checkRows(1, false);
    checkRows(2, true);
    QCOMPARE(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Typed into the middle of the run, and broken there by Enter: the rows follow.
    QTextCursor caret(memo.document()->findBlockByNumber(1));
    caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 10000);
    memo.setTextCursor(caret);
    QTest::keyClicks(&memo, "x y");
    QTest::keyClick(&memo, Qt::Key_Return);
    expected = line + run.left(10000).toStdString() + "x y\r\n" + run.mid(10000).toStdString() +
               "\r\n" + words.toStdString() + "\r\nEND";
    QCOMPARE(area.text.FullText(), expected);
    checkRows(1, false);
    checkRows(2, false);
    checkScreenMatchesText(memo, area.text.FullText());
}

// The shaping data of a long paragraph (tens of bytes per character) is kept for the caret's
// paragraph only, so that what is held stays one paragraph's however the caret and the
// paragraphs move: the numbers of the paragraphs that keep theirs, and the caret's if long.
void TestScenarioText::shapingKeptForTheCaretsLongParagraphAlone() {
    Area area;
    Memo& memo = area.memo;
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    const auto kept = [&memo] {
        QList<int> numbers;
        for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
            if (b.layout()->cacheEnabled())
                numbers << b.blockNumber();
        return numbers;
    };
    const auto caretsIfLong = [&memo] {
        const QTextBlock b = memo.textCursor().block();
        return b.length() > 1000 ? QList<int>{b.blockNumber()} : QList<int>{};
    };
    const auto caretTo = [&memo](int block, QTextCursor::MoveOperation where) {
        QTextCursor c(memo.document()->findBlockByNumber(block));
        c.movePosition(where);
        memo.setTextCursor(c);
    };
    const QString run(3000, u'x');
    QMimeData pasted;
    pasted.setText(run + "\nshort\n" + run + "\n" + run);
    memo.insertFromMimeData(&pasted);
    QCOMPARE(kept(), QList<int>{3});

    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"caret to the first", [&] { caretTo(0, QTextCursor::EndOfBlock); }},
        {"caret to a short one", [&] { caretTo(1, QTextCursor::StartOfBlock); }},
        {"caret to the third", [&] { caretTo(2, QTextCursor::StartOfBlock); }},
        {"merged into the short one", [&] { QTest::keyClick(&memo, Qt::Key_Backspace); }},
        {"lines put in before it", [&] { QTextCursor(memo.document()).insertText("a\nb\nc\n"); }},
        {"caret to the merged one", [&] { caretTo(4, QTextCursor::EndOfBlock); }},
        {"the kept one joined to the one before",
         [&] {
             caretTo(3, QTextCursor::EndOfBlock);
             QTest::keyClick(&memo, Qt::Key_Delete);
         }},
        {"appended after it", [&] { area.text.AppendLine("END"); }},
        {"caret back into the merged one", [&] { caretTo(3, QTextCursor::StartOfBlock); }},
        {"its text deleted",
         [&] {
             QTextCursor c = memo.textCursor();
             c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
             memo.setTextCursor(c);
             QTest::keyClick(&memo, Qt::Key_Delete);
         }},
        {"caret to the first again", [&] { caretTo(0, QTextCursor::StartOfBlock); }},
        {"cleared", [&] { ClearScenario(area.text); }},
    };
    for (const auto& s : steps) {
        s.step();
        QCoreApplication::processEvents();
        if (kept() != caretsIfLong())
            QFAIL(qPrintable(QStringLiteral("%1: kept %2, the caret in %3")
                                 .arg(s.name)
                                 .arg(QString::number(kept().size()))
                                 .arg(memo.textCursor().blockNumber())));
    }
    QVERIFY(kept().isEmpty());
}

void TestScenarioText::clearEmptiesTextAndHistory() {
    Area area;
    Memo& memo = area.memo;
    memo.show();
    memo.setFocus();
    QTest::keyClicks(&memo, "hand typed");
    EndShips(area.text);

    ClearScenario(area.text);
    QCOMPARE(area.text.FullText(), std::string());
    QVERIFY(!memo.document()->isUndoAvailable());
    QCOMPARE(memo.textCursor().position(), 0);
    memo.undo();
    QCOMPARE(area.text.FullText(), std::string());

    area.text.AppendLine("END");
    QCOMPARE(area.text.FullText(), std::string("END\r\n"));
}

void TestScenarioText::fullTextLeavesCaretAndSelection() {
    Area area;
    Memo& memo = area.memo;
    memo.setPlainText("abc\ndef");
    QTextCursor sel = memo.textCursor();
    sel.setPosition(5);
    sel.setPosition(2, QTextCursor::KeepAnchor);
    memo.setTextCursor(sel);

    QCOMPARE(area.text.FullText(), std::string("abc\r\ndef"));
    QCOMPARE(memo.textCursor().anchor(), 5);
    QCOMPARE(memo.textCursor().position(), 2);
    QCOMPARE(memo.toPlainText(), QString("abc\ndef"));
}

QTEST_MAIN(TestScenarioText)
#include "tst_scenariotext.moc"
