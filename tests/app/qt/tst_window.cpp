// The window of the control table: its settings and controls, the tab order, what the
// commands read and write through it, a failed save and a run of the worked example.
#include "WindowFixture.h"
#include "WorkedExample.h"

namespace {

// The window as it must be (ExpectedControls.h in tests/support), each control with the class
// it is built as. Labels: their place and smallest size; they grow where this font needs more room.
struct ExpectedWidget {
    const char* name;
    const char* className;
    QRect place;
    int tab; // -1: takes no focus
    const char* text;
    const char* buddy;
    QStringList items;
};

std::vector<ExpectedWidget> expectedControls() {
    const std::map<std::string, const char*> classes{
        {"memo", "MemoEdit"},      {"button", "QPushButton"}, {"edit", "QLineEdit"},
        {"combobox", "QComboBox"}, {"spinedit", "PadField"},  {"label", "QLabel"}};
    std::vector<ExpectedWidget> expected;
    for (const ExpectedControl& c : ExpectedControls()) {
        const char* buddy = "";
        for (const ExpectedControl& input : ExpectedControls())
            if (std::string_view(input.label) == c.name)
                buddy = input.name;
        const QString items = QString::fromUtf8(c.items);
        expected.push_back({c.name, classes.at(c.kind), QRect(c.left, c.top, c.width, c.height),
                            c.tab, c.text, buddy,
                            items.isEmpty() ? QStringList() : items.split(u'|')});
    }
    return expected;
}

const std::vector<ExpectedWidget> Expected = expectedControls();

} // namespace

class WindowTest : public WindowFixture {
    Q_OBJECT

private slots:
    void windowSettings() {
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("tst_window") + QString(30, u' ') +
                     QStringLiteral("Build 1, Launchpad Works, Kestrel, 2026"));
        QCOMPARE(form->size(), QSize(684, 399));
        QCOMPARE(form->frameGeometry().topLeft(), QPoint(235, 106));
        QCOMPARE(QApplication::focusWidget(), form->Memo1);

        QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(form->font().pixelSize(), 11);
        QCOMPARE(form->Label12->palette().color(QPalette::WindowText), QColor(128, 128, 128));

        QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(form->Memo1->tabChangesFocus());

        for (QPushButton* button : form->ClientPanel->findChildren<QPushButton*>()) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(),
                     qPrintable(button->objectName()));
            QVERIFY(!button->text().contains(u'&'));
        }
        for (QLabel* label : form->ClientPanel->findChildren<QLabel*>()) {
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QVERIFY(!label->text().contains(u'&'));
        }

        const QImage icon = ApplicationIcon().pixmap(32, 32).toImage();
        QCOMPARE(ApplicationIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
        QCOMPARE(icon.size(), QSize(32, 32));
        std::set<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                colours.insert(icon.pixel(x, y));
        QVERIFY(colours.size() > 2 && colours.size() <= 16);
    }

    void exactlyTheControlsOfTheTable() {
        QStringList expected;
        for (const ExpectedWidget& c : Expected)
            expected << QString::fromLatin1(c.name);
        QStringList built;
        for (QWidget* w :
             form->ClientPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            built << w->objectName();
        expected.sort();
        built.sort();
        QCOMPARE(built, expected);
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("buddy");
        for (const ExpectedWidget& c : Expected)
            QTest::newRow(c.name) << QString::fromLatin1(c.name) << QString::fromLatin1(c.className)
                                  << c.place << QString::fromLatin1(c.text)
                                  << QString::fromLatin1(c.buddy);
    }

    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(QString, buddy);

        QWidget* w = control(name);
        QVERIFY2(w, "no such control");
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(controlText(w), text);
        const QFontMetrics metrics(w->font());

        if (auto* label = qobject_cast<QLabel*>(w)) {
            QCOMPARE(label->buddy() ? label->buddy()->objectName() : QString(), buddy);
            // Grown to the right, or to the left where the client area would cut it off.
            const QRect r = label->geometry();
            QCOMPARE(r.top(), place.top());
            QVERIFY(r.left() == place.left() || r.right() == place.right());
            QVERIFY(r.width() >= place.width() && r.height() >= place.height());
            QVERIFY2(metrics.horizontalAdvance(text) <= r.width(), "caption cut off");
            QVERIFY2(metrics.height() <= r.height(), "caption cut off");
            QVERIFY(form->ClientPanel->rect().contains(r));
            return;
        }
        QCOMPARE(w->geometry(), place);
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            QVERIFY2(metrics.horizontalAdvance(text) <= room.width(), "caption cut off");
        }
    }

    void selectorsStartWithNoItemPicked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        for (const ExpectedWidget& c : Expected)
            if (!c.items.isEmpty())
                QTest::newRow(c.name) << QString::fromLatin1(c.name) << c.items;
    }

    void selectorsStartWithNoItemPicked() {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        auto* box = qobject_cast<QComboBox*>(control(name));
        QVERIFY(box && box->isEditable());
        QCOMPARE(box->currentIndex(), -1);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        QCOMPARE(shown, items);
    }

    void tabCycle_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        QStringList forwards = TabOrder.mid(1);
        forwards << TabOrder.first();
        QStringList backwards = TabOrder;
        std::reverse(backwards.begin(), backwards.end());
        QTest::newRow("Tab") << int(Qt::Key_Tab) << forwards;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << backwards;
    }

    void tabCycle() {
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        QCOMPARE(focusedControl(), QStringLiteral("Memo1"));
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            visited << focusedControl();
        }
        QCOMPARE(visited, expected);
        QVERIFY(form->Memo1->toPlainText().isEmpty());
    }

    void keyboardFocusSelectsAll_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how");
        for (const char* name : {"Edit1", "Edit2", "filename", "SpinEdit1"})
            for (const char* how : {"Tab", "Shift+Tab", "mouse"})
                QTest::addRow("%s by %s", name, how) << name << how;
    }

    void keyboardFocusSelectsAll() {
        QFETCH(QString, name);
        QFETCH(QString, how);
        QWidget* target = control(name);
        auto* edit =
            name == QLatin1String("SpinEdit1") ? padEdit() : qobject_cast<QLineEdit*>(target);
        QVERIFY(edit);
        const int index = TabOrder.indexOf(name);
        if (how == QLatin1String("mouse")) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
        } else {
            const bool forwards = how == QLatin1String("Tab");
            const qsizetype from =
                (index + TabOrder.size() + (forwards ? -1 : 1)) % TabOrder.size();
            control(TabOrder.at(from))->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget(), forwards ? Qt::Key_Tab : Qt::Key_Backtab);
        }
        QCOMPARE(focusedControl(), name);
        QCOMPARE(edit->selectedText(), how == QLatin1String("mouse") ? QString() : edit->text());
    }

    void selectorKeepsTypedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leaveKey");
        QTest::addColumn<QString>("callSign");
        QTest::newRow("lower case, Return") << "delta glider" << int(Qt::Key_Return) << "";
        QTest::newRow("lower case, Tab") << "delta glider" << int(Qt::Key_Tab) << "";
        QTest::newRow("upper case, Tab") << "DELTA GLIDER" << int(Qt::Key_Tab) << "";
        QTest::newRow("prefix, Return") << "Shuttle" << int(Qt::Key_Return) << "";
        QTest::newRow("trailing blank, Tab") << "Delta Glider " << int(Qt::Key_Tab) << "";
        QTest::newRow("exact, Return") << "Delta Glider" << int(Qt::Key_Return) << "GL-01";
        QTest::newRow("exact, Tab") << "Shuttle Alpha" << int(Qt::Key_Tab) << "SH-01";
    }

    void selectorKeepsTypedText() {
        QFETCH(QString, typed);
        QFETCH(int, leaveKey);
        QFETCH(QString, callSign);
        focusByTabInto(form->ComboBox1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(leaveKey));
        QCOMPARE(form->ComboBox1->currentText(), typed);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QCOMPARE(form->ComboBox1->currentText(), typed);
        QCOMPARE(form->Memo1->toPlainText().section(u':', 0, 0), callSign);
    }

    void shrinkingOrGrowingMovesNoControl() {
        QList<QRect> places;
        const QList<QWidget*> all =
            form->ClientPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* w : all)
            places << w->geometry();

        form->resize(300, 200);
        QTRY_VERIFY(form->ClientScroll->horizontalScrollBar()->isVisible());
        QVERIFY(form->ClientScroll->verticalScrollBar()->isVisible());
        QCOMPARE(form->ClientPanel->size(), QSize(684, 399));

        form->showMaximized();
        QTRY_VERIFY(form->width() > 684);
        QTRY_VERIFY(!form->ClientScroll->horizontalScrollBar()->isVisible());
        QCOMPARE(form->ClientPanel->size(), QSize(684, 399));
        QList<QRect> after;
        for (QWidget* w : all)
            after << w->geometry();
        QCOMPARE(after, places);
    }

    void failedSaveIsShownAndTheWindowGoesOn() {
        const QString target = scratch.filePath(QStringLiteral("missing/example"));
        form->filename->setText(target);
        QTest::mouseClick(form->Button7, Qt::LeftButton);

        ShownBox shown;
        bool clickGotThrough = true;
        closeNextBox(shown, [&] {
            // A real click on another button of the window while the box is up.
            const QPoint at = form->Button2->mapTo(form.get(), form->Button2->rect().center());
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
            QApplication::processEvents();
            clickGotThrough = form->Memo1->toPlainText().contains(QStringLiteral("BEGIN_DESC"));
        });
        QTest::mouseClick(form->Button1, Qt::LeftButton);

        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("tst_window"));
        QCOMPARE(shown.text, QStringLiteral("Cannot create file %1.scn.").arg(target));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttonCount, 1);
        QVERIFY(shown.okButton);
        QCOMPARE(shown.modality, Qt::WindowModal);
        QCOMPARE(shown.parent, form.get());
        QVERIFY2(!clickGotThrough, "the window took a click while the box was up");

        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\n"));
        QCOMPARE(form->filename->text(), target);
        // The same click as above goes through now.
        const QPoint at = form->Button6->mapTo(form.get(), form->Button6->rect().center());
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\nEND_SHIPS\n\n"));
    }

    // Pasted text of any length is kept whole: the toolkit's boxes cut it at 32767 characters.
    void longPastedTextKeptWhole_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"Edit1", "Edit2", "filename", "ComboBox1", "ComboBox2", "SpinEdit1"})
            QTest::newRow(name) << name;
    }

    void longPastedTextKeptWhole() {
        QFETCH(QString, name);
        const QString pasted = QString(39999, u'y') + u'z';
        pasteInto(control(name), pasted);
        QCOMPARE(controlText(control(name)).size(), pasted.size());
        QCOMPARE(controlText(control(name)), pasted);
    }

    // A base of 40,000 characters goes whole into the base line. A pad text that only a cut
    // after 32767 characters would make an integer (blanks, a 2, then letters) gives pad 1.
    void longBaseAndPadUsedWhole() {
        const QString base = QString(39999, u'b') + u'e';
        const QString pad = QString(32766, u' ') + u'2' + QString(7233, u'x');
        QCOMPARE(pad.size(), 40000);
        form->ComboBox1->setEditText(QStringLiteral("Delta Glider"));
        pasteInto(form->ComboBox2, base);
        pasteInto(form->SpinEdit1, pad);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        const QStringList lines = form->Memo1->toPlainText().split(u'\n');
        QCOMPARE(lines.value(2), QStringLiteral("  BASE ") + base + QStringLiteral(":1"));
        QCOMPARE(form->SpinEdit1->text(), pad);
        QCOMPARE(form->ComboBox2->currentText(), base);
    }

    // Anything else handling a click that runs out of memory is shown the same way.
    void clickExhaustingMemoryIsShown() {
        connect(form->Button7, &QPushButton::clicked, form.get(), [] { throw std::bad_alloc(); });
        ShownBox shown;
        closeNextBox(shown);
        {
            const ToolkitUnwindingLeaks overlooked;
            QTest::mouseClick(form->Button7, Qt::LeftButton);
        }
        QVERIFY(shown.seen);
        QCOMPARE(shown.text, QStringLiteral("Out of memory."));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\n"));
        QTest::mouseClick(form->Button6, Qt::LeftButton);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("BEGIN_SHIPS\nEND_SHIPS\n\n"));
    }

    void typicalRunByClicks() {
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        QTest::mouseClick(form->Button7, Qt::LeftButton);
        pick(form->ComboBox1, 0);
        pick(form->ComboBox2, 0);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        pick(form->ComboBox1, 1);
        pick(form->ComboBox2, 1);
        typeInto(form->SpinEdit1, QStringLiteral("2"));
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QTest::mouseClick(form->Button6, Qt::LeftButton);
        const QString target = scratch.filePath(QStringLiteral("example"));
        typeInto(form->filename, target);
        QTest::mouseClick(form->Button1, Qt::LeftButton);

        QFile saved(target + QStringLiteral(".scn"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray::fromStdString(WorkedExample));
        saved.close();
        QVERIFY(saved.remove());
    }
};

SC_WINDOW_TEST_MAIN(WindowTest)
#include "tst_window.moc"
