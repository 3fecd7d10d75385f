// The failure box over the window, and the title that captions it.
#include "WindowFixture.h"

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
        QCOMPARE(QString::fromStdString(TitleFromPath(path.toStdString(), "/", QtLowerAfterFirst)),
                 title);
    }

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
        const std::string path = "first" + std::string(40000, 'x') + "last";
        ShownBox shown;
        QRect box;
        QRect screen;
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
        QCOMPARE(shown.text.count(QStringLiteral("...")), 1);
        QVERIFY2(box.width() <= screen.width() && box.height() <= screen.height(),
                 qPrintable(QStringLiteral("box %1x%2 on a screen of %3x%4")
                                .arg(box.width())
                                .arg(box.height())
                                .arg(screen.width())
                                .arg(screen.height())));
    }
};

SC_WINDOW_TEST_MAIN(FailuresTest)
#include "tst_failures.moc"
