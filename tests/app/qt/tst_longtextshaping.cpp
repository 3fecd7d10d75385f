// The shaping of a one-line field's text, fitted to its length.
#include "LongTextShaping.h"
#include "WindowFixture.h"

namespace {

bool unshaped(const QLineEdit& edit) {
    return edit.font().styleStrategy() & QFont::PreferNoShaping;
}

// Leading blanks and a 9, which the pad field reads as the number 9.
QString longText() {
    return QString(LongFieldText, u' ') + u'9';
}

// Latin with its accents, Greek and Cyrillic read the same unshaped; Arabic joins its letters,
// Devanagari stacks them.
const QString Accented = QStringLiteral("Fa\u0301tima \u00c5se \u0393\u03b5\u03b9\u03ac \u0416");
const QString Arabic = QStringLiteral("\u0645\u0631\u062d\u0628\u0627");
const QString Devanagari = QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947");

// Types each character as a key that carries it, as a keyboard of its script does.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString longOf(const QString& words) {
    return (words + u' ').repeated(LongFieldText / (words.size() + 1) + 1);
}

} // namespace

class LongTextShapingTest : public WindowFixture {
    Q_OBJECT

    QLineEdit* editOf(const QString& name) const {
        QWidget* target = control(name);
        if (auto* box = qobject_cast<QComboBox*>(target))
            return box->lineEdit();
        if (target == form->SpinEdit1)
            return padEdit();
        return qobject_cast<QLineEdit*>(target);
    }

    // Whether the field was unshaped when the user's change reached it, by the time the
    // toolkit had laid the new text out.
    struct AtChange {
        bool seen = false;
        bool unshaped = false;
    };
    static void watchChange(QLineEdit* edit, AtChange& at) {
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, &at] {
            at.seen = true;
            at.unshaped = unshaped(*edit);
        });
    }

private slots:
    // A text that becomes long is laid out unshaped the first time, not shaped and then again
    // unshaped: whether it is pasted, dropped or typed, in each kind of field. A long text of a
    // script that needs its shaping keeps it.
    void longTextIsLaidOutOnceAsDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unshaped");
        for (const char* name : {"Edit1", "Edit2", "filename", "ComboBox1", "SpinEdit1"})
            QTest::addRow("%s pasted", name) << name << "paste" << longText() << true;
        for (const char* name : {"Edit1", "ComboBox2"}) {
            QTest::addRow("%s dropped", name) << name << "drop" << longText() << true;
            QTest::addRow("%s typed", name) << name << "type" << QStringLiteral("x") << true;
        }
        QTest::newRow("accents pasted") << "Edit1"
                                        << "paste" << longOf(Accented) << true;
        QTest::newRow("Arabic pasted") << "Edit1"
                                       << "paste" << longOf(Arabic) << false;
        QTest::newRow("Devanagari dropped") << "filename"
                                            << "drop" << longOf(Devanagari) << false;
        QTest::newRow("Arabic typed") << "ComboBox2"
                                      << "type" << Arabic.left(1) << false;
    }

    void longTextIsLaidOutOnceAsDrawn() {
        QFETCH(QString, name);
        QFETCH(QString, way);
        QFETCH(QString, text);
        QFETCH(bool, unshaped);
        QLineEdit* edit = editOf(name);
        QVERIFY(edit);
        QVERIFY(!::unshaped(*edit));
        AtChange at;
        if (way == "paste") {
            watchChange(edit, at);
            pasteInto(control(name), text);
        } else if (way == "drop") {
            watchChange(edit, at);
            QMimeData data;
            data.setText(text);
            const QPoint at(2, edit->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
        } else {
            focusByTabInto(control(name));
            edit->setText(QString(LongFieldText, u'w'));
            QVERIFY(!::unshaped(*edit));
            watchChange(edit, at);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            typeText(QApplication::focusWidget(), text);
        }
        QVERIFY(at.seen);
        QCOMPARE(at.unshaped, unshaped);
        QCOMPARE(::unshaped(*edit), unshaped);
        QVERIFY(edit->text().size() > LongFieldText);
        QVERIFY(edit->text().contains(text));
    }

    // Once the text is short again, by whatever way, or holds a script that needs its shaping,
    // it is shaped again.
    void shapedAgainOnceShortOrOfAShapedScript_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("way");
        for (const char* name : {"Edit1", "ComboBox2", "SpinEdit1"}) {
            QTest::addRow("%s retyped", name) << name << "retype";
            QTest::addRow("%s undone", name) << name << "undo";
        }
        // The pad field writes its bound when the focus leaves a number beyond it.
        QTest::newRow("SpinEdit1 left") << "SpinEdit1"
                                        << "leave";
        QTest::newRow("Edit1 set by the program") << "Edit1"
                                                  << "set";
        QTest::newRow("Edit1 Arabic typed") << "Edit1"
                                            << "arabic";
        QTest::newRow("SpinEdit1 Arabic set") << "SpinEdit1"
                                              << "arabic set";
    }

    void shapedAgainOnceShortOrOfAShapedScript() {
        QFETCH(QString, name);
        QFETCH(QString, way);
        QLineEdit* edit = editOf(name);
        const QString before = edit->text();
        pasteInto(control(name), longText());
        QVERIFY(unshaped(*edit));
        QWidget* focused = QApplication::focusWidget();
        if (way == "retype") {
            QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(focused, Qt::Key_3);
            QCOMPARE(edit->text(), QStringLiteral("3"));
        } else if (way == "undo") {
            QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit->text(), before);
        } else if (way == "leave") {
            form->Memo1->setFocus(Qt::TabFocusReason);
            QCOMPARE(edit->text(), QStringLiteral("5"));
        } else if (way == "set") {
            edit->setText(QStringLiteral("short"));
        } else if (way == "arabic") {
            QTest::keyClick(focused, Qt::Key_End);
            typeText(focused, Arabic);
            QVERIFY(edit->text().endsWith(Arabic));
        } else if (way == "arabic set") {
            edit->setText(longText() + Arabic);
        } else {
            QFAIL("no such way");
        }
        QVERIFY(!unshaped(*edit));
    }

    // Unshaped, a field keeps the window's font: its family and its size.
    void unshapedFieldKeepsTheWindowsFont() {
        pasteInto(form->Edit1, longText());
        QVERIFY(unshaped(*form->Edit1));
        const QFont window = form->font();
        QCOMPARE(form->Edit1->font().family(), window.family());
        QCOMPARE(form->Edit1->font().pixelSize(), window.pixelSize());
        QCOMPARE(QFontInfo(form->Edit1->font()).family(), QFontInfo(window).family());
        // And the text is what was pasted, the other fields as they were.
        QCOMPARE(form->Edit1->text(), longText());
        QVERIFY(!unshaped(*form->Edit2));
    }
};

SC_WINDOW_TEST_MAIN(LongTextShapingTest)
#include "tst_longtextshaping.moc"
