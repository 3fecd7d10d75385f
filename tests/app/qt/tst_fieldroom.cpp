// Pastes into the one-line fields that memory cannot hold.
#include "WindowFixture.h"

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
};

SC_WINDOW_TEST_MAIN(FieldRoomTest)
#include "tst_fieldroom.moc"
