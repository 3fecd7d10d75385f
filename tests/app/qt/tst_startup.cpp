// The "Application Error" box for a failure before the event loop.
#include "WindowFixture.h"

// Throws and catches an exception, has ReportStartupFailure() show it, and checks what the message
// box held and that the returned code is 1.
class StartupTest : public WindowFixture {
    Q_OBJECT

private slots:
    void startupFailureBox() {
        ShownBox shown;
        // Has to come before the report, because the box holds its caller until something closes
        // it.
        closeNextBox(shown);
        int code = 0;
        try {
            throw std::runtime_error("no layout");
        } catch (...) {
            code = ReportStartupFailure();
        }
        QCOMPARE(code, 1);
        QVERIFY(shown.seen);
        QCOMPARE(shown.caption, QStringLiteral("Application Error"));
        QCOMPARE(shown.text, QStringLiteral("Exception std::runtime_error in module tst_startup at "
                                            "00000000.\nno layout."));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttonCount, 1);
        QVERIFY(shown.okButton);
    }
};

SC_WINDOW_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
