// Every design the fuzzer was seeded with, and every input that once made it
// fail, read by the real reader: each builds the window or raises Exception
// naming a line of the design.
#include "Unit1.h"
#include "application.h"

#include <QDir>
#include <QtTest>

class DesignCorpusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Application->Initialize(); }

    void readsOrRejectsCleanly_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *folder : {"corpus", "crashes"}) {
            QDir dir(QStringLiteral(TVK41_FUZZ_DIR "/") + QLatin1String(folder));
            for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(folder), file.fileName())))
                    << file.filePath();
        }
    }

    void readsOrRejectsCleanly()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TForm1 form(Application);
        try {
            form.ReadDesign(QString::fromUtf8(file.readAll()), QStringLiteral("TForm1"));
            QVERIFY(form.VrMeter1 && form.ComPort1); // a design that reads fills every field
        } catch (const Exception &error) {
            QVERIFY2(error.Message.startsWith(QStringLiteral("TForm1 design, line ")), qPrintable(error.Message));
        }
    }
};

QTEST_MAIN(DesignCorpusTest)
#include "tst_designcorpus.moc"
