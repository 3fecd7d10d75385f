#pragma once

// What the Qt window's tests share: the window made and shown afresh for each test, the ways a
// user reaches its controls, and reading the failure box while it is up.
#include "Application.h"
#include "ExpectedControls.h"
#include "FailureText.h"
#include "Failures.h"
#include "LimitedRun.h"
#include "MemoEdit.h"
#include "MemoryLimit.h"
#include "PadField.h"
#include "SaveScenario.h"
#include "Startup.h"
#include "Title.h"
#include "Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <vector>

// The controls that take the focus, in tab order.
inline QStringList expectedTabOrder() {
    QStringList names;
    for (const std::string& name : ExpectedTabOrder())
        names << QString::fromStdString(name);
    return names;
}

inline const QStringList TabOrder = expectedTabOrder();

// A failure that unwinds through the toolkit's event code, which is built without exception
// cleanup, leaves the few bytes behind that those frames held (a guarded pointer's count, an
// event's point). That is the price of going on; the leak checker is told to overlook what is
// allocated while such an event is handled, and the count of a guarded pointer to a control
// that existed before.
class ToolkitUnwindingLeaks {
public:
    ToolkitUnwindingLeaks() {
#ifdef __SANITIZE_ADDRESS__
        __lsan_disable();
#endif
    }
    ~ToolkitUnwindingLeaks() {
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
    }
    ToolkitUnwindingLeaks(const ToolkitUnwindingLeaks&) = delete;
    ToolkitUnwindingLeaks& operator=(const ToolkitUnwindingLeaks&) = delete;
};

// Clipboard or drop data whose text cannot be had: memory runs out when it is read.
class ExhaustingMimeData : public QMimeData {
public:
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    QVariant retrieveData(const QString&, QMetaType) const override { throw std::bad_alloc(); }
};

// What a message box showed, read while it is up.
struct ShownBox {
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QList<QAbstractButton*>::size_type buttonCount = 0;
    bool okButton = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
};

// Reads the next modal message box once it is up, runs `whileShown`, then presses its OK.
inline void closeNextBox(ShownBox& shown, std::function<void()> whileShown = {}) {
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&shown, whileShown, attempts, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (++*attempts < 500)
                QTimer::singleShot(10, *poll);
            return;
        }
        shown.seen = true;
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.format = box->textFormat();
        shown.buttonCount = box->buttons().size();
        shown.okButton = box->button(QMessageBox::Ok) != nullptr;
        shown.modality = box->windowModality();
        shown.parent = box->parentWidget();
        if (whileShown)
            whileShown();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        poll->operator=(nullptr);
    };
    QTimer::singleShot(0, *poll);
}

inline QString controlText(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* p = qobject_cast<PadField*>(w))
        return p->text();
    return QStringLiteral("<unknown control>");
}

class WindowFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TForm1> form;
    QTemporaryDir scratch;

    QWidget* control(const QString& name) const {
        return form->ClientPanel->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    }
    // The control of the table that holds the keyboard focus, or its name if it is another.
    QString focusedControl() const {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (TabOrder.contains(w->objectName()))
                return w->objectName();
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                           : QStringLiteral("<none>");
    }
    QLineEdit* padEdit() const { return form->SpinEdit1->findChild<QLineEdit*>(); }
    void focusByTabInto(QWidget* target) {
        const int index = TabOrder.indexOf(target->objectName());
        control(TabOrder.at((index + TabOrder.size() - 1) % TabOrder.size()))
            ->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedControl(), target->objectName());
    }
    void pick(QComboBox* box, int row) {
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
        const QRect item = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!view->isVisible());
    }
    // Pastes the text over what the control holds, as the user does with Ctrl+A, Ctrl+V.
    void pasteInto(QWidget* control, const QString& text) {
        focusByTabInto(control);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    }
    // One notch of the mouse wheel, up or down, over the middle of the control, delivered as
    // the window system delivers it: to the innermost widget there, free to pass to parents.
    void turnWheel(QWidget* control, bool up) {
        const QPoint inWindow = control->mapTo(form.get(), control->rect().center());
        QWidget* target = form->childAt(inWindow);
        QVERIFY(target && (target == control || control->isAncestorOf(target)));
        const QPointF local = target->mapFrom(form.get(), inWindow);
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, up ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(target, &wheel);
    }
    void typeInto(QWidget* field, const QString& text) {
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

private slots:
    void initTestCase() {
        QVERIFY(scratch.isValid());
        // Any file that a wrongly clicked save writes lands here, where tests look for it.
        QVERIFY(QDir::setCurrent(scratch.path()));
    }

    void init() {
        form = std::make_unique<TForm1>();
        QCOMPARE(Form1, form.get());
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() {
        form.reset();
        QCOMPARE(Form1, nullptr);
        QVERIFY(QDir(scratch.path()).isEmpty());
    }
};

// The program's own application object, with the event loop counted as running, so that
// failures in events reach the failure box as they do in the program.
#define SC_WINDOW_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char* argv[]) {                                                             \
        Application app(argc, argv);                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        MarkEventLoopStarted();                                                                    \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
