// Pastes into the one-line fields: a clipboard without text, and texts that memory cannot hold.
#include "CommandError.h"
#include "FieldRoom.h"
#include "WindowFixture.h"

#include <QImage>
#include <QMenu>

#include <unistd.h>

// Opens the control's context menu from the keyboard and triggers its Paste, if offered.
static void pasteByMenu(QWidget* control) {
    bool menuSeen = false;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&menuSeen, poll, attempts = 0]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            if (++attempts < 500)
                QTimer::singleShot(10, *poll);
            return;
        }
        menuSeen = true;
        if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste")))
            paste->trigger();
        menu->close();
        *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                control->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(control, &menuEvent);
    QVERIFY(menuSeen);
}

class FieldRoomTest : public WindowFixture {
    Q_OBJECT

private slots:
    // Memory running out in a paste is shown in the failure box; the text and the window stay.
    void pasteExhaustingMemoryIsShown_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Memo1", "Edit1", "ComboBox2", "SpinEdit1"})
            QTest::newRow(name) << name;
    }

    void pasteExhaustingMemoryIsShown() {
        QFETCH(QString, name);
        form->Memo1->setPlainText(QStringLiteral("kept"));
        form->Memo1->moveCursor(QTextCursor::End);
        QWidget* target = control(name);
        const QString before = controlText(target);
        if (target == form->Memo1)
            form->Memo1->setFocus();
        else
            focusByTabInto(target);
        QApplication::clipboard()->setMimeData(new ExhaustingMimeData);
        ShownBox shown;
        closeNextBox(shown);
        {
            const ToolkitUnwindingLeaks overlooked;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        }
        QApplication::clipboard()->clear();

        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("tst_fieldroom"));
        QCOMPARE(shown.text, QStringLiteral("Out of memory."));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.parent, form.get());
        QCOMPARE(controlText(target), before);
        // The window goes on: typing and commands work as before.
        QTest::mouseClick(form->Button7, Qt::LeftButton);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("kept\nBEGIN_SHIPS"));
    }

    // Pastes into a one-line field that memory cannot hold, under an address-space limit in a
    // process of its own, of sizes that run out in the field's own text, in laying it out and
    // in drawing it: each shows "Out of memory." once and leaves the field as it was, so that
    // no command can read text the field does not show. A paste that fits goes in whole.
    void fieldPasteBeyondMemoryChangesNothing_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"Edit1", "Edit2", "ComboBox1", "ComboBox2", "SpinEdit1", "filename"})
            QTest::newRow(name) << name;
    }

    void fieldPasteBeyondMemoryChangesNothing() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizers' allocator does not run under an address-space limit");
#endif
        QFETCH(QString, name);
        if (!InLimitedRun()) {
            const QByteArray failure =
                RunInLimitedChild(QStringLiteral("fieldPasteBeyondMemoryChangesNothing:") + name);
            QVERIFY2(failure.isEmpty(), failure.constData());
            return;
        }

        QWidget* target = control(name);
        const QString before = controlText(target);
        constexpr qsizetype room = qsizetype{256} << 20;
        const std::pair<const char*, QString> pastes[] = {
            {"the field's text", QString(room / 3, u'7')},
            {"laying it out", QString(room / 40, u'7')},
            {"drawing it", QString(room / 90, u'7')},
        };
        const QString fits(1000, u'5');
        QVERIFY(LimitAddressSpace(room));
        for (const auto& [stage, text] : pastes) {
            ShownBox shown;
            closeNextBox(shown);
            {
                const ToolkitUnwindingLeaks overlooked;
                pasteInto(target, text);
                form->repaint(); // drawn while the limit holds
                QApplication::processEvents();
            }
            QVERIFY2(shown.seen, stage);
            QCOMPARE(shown.text, QStringLiteral("Out of memory."));
            QVERIFY2(controlText(target) == before, stage);
            QVERIFY(QApplication::activeModalWidget() == nullptr);
        }
        ShownBox shown;
        closeNextBox(shown);
        pasteInto(target, fits);
        QApplication::processEvents();
        QApplication::clipboard()->clear();
        QVERIFY(!shown.seen);
        QCOMPARE(controlText(target), fits);
    }

    // A clipboard without text (a picture only, an empty text, no owner at all) pastes nothing
    // into a one-line field, as into the text area: the selected text stays, by key and by the
    // field's menu alike.
    void pasteWithoutTextChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("clipboard");
        const char* const names[] = {"Edit1",     "Edit2",     "filename",
                                     "ComboBox1", "ComboBox2", "SpinEdit1"};
        const char* const clipboards[] = {"picture", "empty text", "no owner"};
        for (const char* name : names)
            for (int kind = 0; kind < 3; ++kind)
                QTest::addRow("%s, %s", name, clipboards[kind]) << name << kind;
    }

    void pasteWithoutTextChangesNothing() {
        QFETCH(QString, name);
        QFETCH(int, clipboard);
        QWidget* target = control(name);
        focusByTabInto(target); // selects the whole text
        const QString before = controlText(target);
        QVERIFY(!before.isEmpty());
        QLineEdit* edit = target == form->SpinEdit1 ? padEdit()
                          : qobject_cast<QComboBox*>(target)
                              ? qobject_cast<QComboBox*>(target)->lineEdit()
                              : qobject_cast<QLineEdit*>(target);
        QCOMPARE(edit->selectedText(), before);
        QClipboard* board = QApplication::clipboard();
        if (clipboard == 0) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            board->setImage(picture);
        } else if (clipboard == 1) {
            board->setText(QString());
        } else {
            board->clear();
        }
        QVERIFY(board->text().isEmpty());
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(controlText(target), before);
        QTest::keyClick(focused, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(controlText(target), before);
        QCOMPARE(edit->selectedText(), before);
        // The field's own menu: its Paste triggered as the user would. (A selector's edit shares
        // the description's menu; offscreen, a popup over a selector closes as it opens.)
        if (qobject_cast<QComboBox*>(target) == nullptr)
            pasteByMenu(target == form->SpinEdit1 ? target : edit);
        QCOMPARE(controlText(target), before);
        // Text pastes as ever.
        board->setText(QStringLiteral("7"));
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(controlText(target), QStringLiteral("7"));
    }

    // A text that would take more than the machine's memory in all is refused with its length
    // as the cause, not "Out of memory"; a text that fits is let in.
    void fieldRefusesTextLongerThanMemory() {
        const qsizetype machine =
            static_cast<qsizetype>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE);
        QVERIFY(machine > 0);
        QString message;
        try {
            EnsureRoomToInsert(*form->Edit1, machine / 100);
        } catch (const CommandError& e) {
            message = QString::fromStdString(e.message());
        } catch (const std::bad_alloc&) {
            message = QStringLiteral("Out of memory");
        }
        QVERIFY2(message.startsWith(QStringLiteral("Text too long for this field: it would take ")),
                 qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral(" GB")), qPrintable(message));
        EnsureRoomToInsert(*form->Edit1, 1000);
        QCOMPARE(form->Edit1->text(), QStringLiteral("test"));
    }
};

SC_WINDOW_TEST_MAIN(FieldRoomTest)
#include "tst_fieldroom.moc"
