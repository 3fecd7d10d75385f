#include <QTest>
class TestSave : public QObject { Q_OBJECT private slots: void placeholder() {} };
QTEST_MAIN(TestSave)
#include "tst_save.moc"
