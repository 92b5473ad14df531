// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Saves of a records window whose writer gives no answer: killed before it wrote anything, or after it
// wrote and before its answer came. A stand-in in the writer's place runs the real writer (or does not)
// and then kills itself, as often as the row says. Each save must report exactly what the log holds: a
// record reported as saved is in the log once, a record reported as not saved is not in it, and the
// window's next save gives the log every record once.

#include "platform/cp1251.h"
#include "platform/systemreason.h"
#include "platform/textview.h"
#include "records/recordsfile.h"
#include "records/recordswindow.h"
#include "tests/support/filecontent.h"
#include "tests/support/standinrecords.h"
#include "tests/support/tempappfolder.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString FirstRecord = u"\r\n Имя: Аня Попыток: 3 Квадрат: 5"_s;
const QString SecondRecord = u"\r\n Имя: Борис Попыток: 4 Квадрат: 6"_s;

QByteArray OldLog()
{
    return Cp1251::Encode(u"\r\n Имя: Игрок Попыток: 7 Квадрат: 12\r\n");
}

enum class Save { Win, Edit };

// The writer's stand-in: the first `times` runs kill themselves, after the real writer carried out the
// request when `written`, before it saw it otherwise; later runs are the real writer. The real one lies
// beside it, so that its score folder is the same.
bool PutStandIn(const QString &appFolder, int times, bool written)
{
    const QString writer = appFolder + u"/rek-writer"_s;
    const QString real = appFolder + u"/rek-writer.real"_s;
    const QString count = appFolder + u"/runs"_s;
    if (!QFile::rename(writer, real))
        return false;
    const QString script = u"#!/bin/sh\n"
                           u"runs=$(/bin/cat '%1' 2>/dev/null || echo 0)\n"
                           u"echo $((runs + 1)) > '%1'\n"
                           u"[ \"$runs\" -ge %2 ] && exec '%3'\n"
                           u"%4"
                           u"kill -9 $$\n"_s.arg(count, QString::number(times), real,
                               written ? u"'%1' > /dev/null\n"_s.arg(real) : QString());
    QFile file(writer);
    return file.open(QIODevice::WriteOnly) && file.write(script.toUtf8()) > 0
        && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

Q_DECLARE_METATYPE(Save)

class TestLastStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lostAnswerIsReportedExactly_data();
    void lostAnswerIsReportedExactly();
};

void TestLastStep::lostAnswerIsReportedExactly_data()
{
    QTest::addColumn<Save>("save");
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("saved");

    for (const Save save : {Save::Win, Save::Edit}) {
        const char *how = save == Save::Win ? "win" : "edited box";
        QTest::addRow("%s, killed once after its write", how) << save << 1 << true << true;
        QTest::addRow("%s, killed once before its write", how) << save << 1 << false << true;
        QTest::addRow("%s, killed twice before its write", how) << save << 2 << false << false;
    }
}

void TestLastStep::lostAnswerIsReportedExactly()
{
    // Guards against a save taken for failed that is in the log, so that the next save writes its record
    // a second time; a save taken for done that is not; and a lost answer with no second request.
    QFETCH(Save, save);
    QFETCH(int, times);
    QFETCH(bool, written);
    QFETCH(bool, saved);

    const TempAppFolder folder(OldLog());
    QVERIFY(PutStandIn(folder.path(), times, written));

    RecordsWindow window(EditableRecords);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.load(LoadRecords());
    if (save == Save::Edit)
        window.Text1()->replace(0, 0, u"Правка"_s);
    window.appendRecord(FirstRecord);
    const QByteArray newLog = Cp1251::Encode(window.Text1()->text()) + "\r\n";

    const SavedRecords first = window.save(LockWait());
    QCOMPARE(!first.error, saved);
    QCOMPARE(folder.logBytes(), saved ? newLog : OldLog());
    if (!saved)
        QVERIFY2(first.error->reason.contains(u"не ответила"_s), qPrintable(first.error->reason));

    // The next win, with nothing failing: the log holds what the window shows, each record once.
    window.appendRecord(SecondRecord);
    const SavedRecords next = window.save(LockWait());
    QVERIFY2(!next.error, qPrintable(next.error ? next.error->reason : QString()));
    const QString log = Cp1251::Decode(folder.logBytes());
    const bool whole
        = log == window.Text1()->text() + u"\r\n"_s && log.count(FirstRecord) == 1 && log.count(SecondRecord) == 1;
    QVERIFY2(whole,
        qPrintable(
            u"the log holds %1 records of Аня and %2 of Борис, and %3 the window's text"_s.arg(log.count(FirstRecord))
                .arg(log.count(SecondRecord))
                .arg(log == window.Text1()->text() + u"\r\n"_s ? u"is"_s : u"is not"_s)));
}

QTEST_MAIN(TestLastStep)
#include "tst_laststep.moc"
