// The failure box over the window, and the title that captions it.
#include "CommandError.h"
#include "WindowFixture.h"

// Checks how a thrown failure becomes a message box over the window, and how a program path is cut
// down to a title. The box tests share one order: closeNextBox is armed with a ShownBox to fill,
// RunReported then runs a command that throws, and the recorded text, caption or geometry is
// compared once it returns. Arming comes first because a modal box holds up the command until
// something closes it. The layout tests also pass a callback that measures the box while it is
// still open.
class FailuresTest : public WindowFixture {
    Q_OBJECT

private slots:
    void titleFromPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case with extension") << "/opt/tools/SAMPLE.EXE"
                                                   << "Sample";
        QTest::newRow("several dots") << "/opt/my.tool.exe"
                                      << "my";
        QTest::newRow("this program") << "/usr/bin/scenario-composer"
                                      << "scenario-composer";
        // The folder has to go before the dot is looked for: cutting "/opt/v1.2/Tool" at its first
        // dot would leave "/opt/v1" and lose the name.
        QTest::newRow("dot in a folder only") << "/opt/v1.2/Tool"
                                              << "Tool";
        // The name is cut at its first dot, not its last, so "my.tool.exe" gives "my" and
        // ".hidden" leaves nothing.
        QTest::newRow("leading dot") << "/opt/.hidden"
                                     << "";
        QTest::newRow("one character") << "/opt/X.bin"
                                       << "X";
        // Lowering works on letters, not bytes: the first letter keeps its case and the final one
        // is lowered although both take two bytes in UTF-8.
        QTest::newRow("beyond ASCII")
            << QString::fromUtf8("/opt/\u00c4BC\u00d6") << QString::fromUtf8("\u00c4bc\u00f6");
    }

    void titleFromPath() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(QString::fromStdString(TitleFromPath(path.toStdString(), "/", QtLowerAfterFirst)),
                 title);
    }

    void failuresReachOneBox_data() {
        // The number picks the throw in failuresReachOneBox; 4 has no case of its own there and
        // falls to the default. The expected texts also fix the punctuation: a full stop is added
        // to "Stream write error", none follows "disk on fire!", and an empty message stays empty.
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
            // Runs before the throw so that the memo already holds text, which the last check
            // expects to find again after the failure.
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
            default:
                // An int does not derive from std::exception, so only a handler for every type can
                // catch it.
                throw 42;
            }
            finished = true;
        });
        QVERIFY(!finished);
        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("tst_failures"));
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.format, Qt::PlainText);
        // What the command did before the failure stays.
        QVERIFY(form->Memo1->toPlainText().startsWith(QStringLiteral("BEGIN_DESC")));
    }

    // A path of tens of thousands of characters: the box shows the message's start and the
    // path's end with "..." between, in a box no larger than the screen.
    void longFailureTextFitsTheScreen() {
        // The distinct ends show which parts survive the shortening: the x's on both sides of the
        // cut prove that it falls inside the run of 40000.
        const std::string path = "first" + std::string(40000, 'x') + "last";
        ShownBox shown;
        QRect box;
        QRect screen;
        // The geometry is read inside the callback because activeModalWidget no longer gives this
        // box once it has closed.
        closeNextBox(shown, [&] {
            QWidget* shownBox = QApplication::activeModalWidget();
            box = shownBox->frameGeometry();
            screen = shownBox->screen()->availableGeometry();
        });
        RunReported(form.get(), [&] { throw CommandError("Cannot create file " + path + ".scn"); });
        QVERIFY(shown.seen);
        QVERIFY2(shown.text.startsWith(QStringLiteral("Cannot create file firstxxx")),
                 qPrintable(shown.text.left(100)));
        QVERIFY2(shown.text.endsWith(QStringLiteral("xxxlast.scn.")),
                 qPrintable(shown.text.right(100)));
        // The path has no dots of its own and ".scn." has only single ones, so the one match is
        // the mark of the cut.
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
        // The paths are 126, 145 and 280 characters long. The second has no separator within its
        // 140 letters, yet its text must still come out on several lines.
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
            // The label is recognised by its text, so shown.text must be filled before this
            // callback runs. If no label matches, labelSize keeps its invalid default and the
            // isEmpty check below fails.
            for (const QLabel* label : shownBox->findChildren<QLabel*>())
                if (label->text() == shown.text) {
                    labelSize = label->size();
                    labelFont = label->font();
                }
        });
        RunReported(form.get(), [&] { throw CommandError(message.toStdString()); });
        QVERIFY(shown.seen);
        QVERIFY2(shown.text.contains(u'\n'), qPrintable(shown.text));
        // Taking out the line breaks must give back the exact message plus its full stop, so a
        // break may neither replace a space nor drop a character.
        QString joined = shown.text;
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
        // The height of 100000 leaves the layout free to grow downwards: if a line wrapped again
        // at the label's width, the extra line would show up as a needed height above the label's
        // own.
        const QRect needed = QFontMetrics(labelFont).boundingRect(
            QRect(QPoint(0, 0), QSize(labelSize.width(), 100000)), Qt::TextWordWrap, shown.text);
        QVERIFY2(needed.width() <= labelSize.width() && needed.height() <= labelSize.height(),
                 qPrintable(QStringLiteral("%1x%2 in a label of %3x%4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(labelSize.width())
                                .arg(labelSize.height())));
        // The frame counts towards the box's size, and the available geometry leaves out areas
        // such as a taskbar.
        QVERIFY(box.width() <= screen.width() && box.height() <= screen.height());
    }
};

SC_WINDOW_TEST_MAIN(FailuresTest)
#include "tst_failures.moc"
