// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/systemreason.h"
#include "records/refusedsave.h"

#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LogWriter::Refusal)

class TestRefusedSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachRefusalIsTold_data();
    void eachRefusalIsTold();
};

void TestRefusedSave::eachRefusalIsTold_data()
{
    QTest::addColumn<LogWriter::Refusal>("refusal");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("said"); // a part of the reason that fits the refusal

    const QString administrator = u"администратору"_s;
    QTest::newRow("bad request") << LogWriter::Refusal::BadRequest << 0 << u"разных версий"_s;
    QTest::newRow("not a plain file") << LogWriter::Refusal::NotPlainFile << 0 << NotPlainFileReason();
    QTest::newRow("too large") << LogWriter::Refusal::TooLarge << 0 << u"Удалите часть текста"_s;
    QTest::newRow("the log over the limit") << LogWriter::Refusal::TooLarge << EFBIG << u"Файл оставлен как есть"_s;
    QTest::newRow("lock") << LogWriter::Refusal::Lock << 0 << u"занят другой игрой"_s;
    QTest::newRow("folder") << LogWriter::Refusal::Folder << ENOENT << SystemReason(ENOENT);
    QTest::newRow("folder's advice") << LogWriter::Refusal::Folder << ENOENT << administrator;
    QTest::newRow("owner") << LogWriter::Refusal::Owner << 0 << administrator;
    QTest::newRow("input and output") << LogWriter::Refusal::Io << ENOSPC << SystemReason(ENOSPC);
}

void TestRefusedSave::eachRefusalIsTold()
{
    // Guards against a refusal told with no reason, with one that does not fit, or naming another file
    // than the one the writer writes (a link beside the programs rather than the score folder).
    QFETCH(LogWriter::Refusal, refusal);
    QFETCH(int, error);
    QFETCH(QString, said);

    LogWriter::Answer answer;
    answer.outcome = LogWriter::Outcome::Refused;
    answer.refusal = refusal;
    answer.error = error;
    answer.folder = "/var/games/tessmir-vorlek";
    const FileError told = RefusedSave(answer);
    QCOMPARE(told.path, u"/var/games/tessmir-vorlek/rek.log"_s);
    QVERIFY2(told.reason.contains(said), qPrintable(told.reason));
}

QTEST_GUILESS_MAIN(TestRefusedSave)
#include "tst_refusedsave.moc"
