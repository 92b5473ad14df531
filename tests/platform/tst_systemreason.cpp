// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/systemreason.h"

#include <QTest>

#include <cerrno>
#include <clocale>
#include <cstring>

using namespace Qt::StringLiterals;

// Checks SystemReason from two sides: error numbers that must give a fixed Russian text, and
// others that must give the same words as strerror. Qt Test runs initTestCase once, before the
// first row, and the locale it sets holds for the whole process, so both halves run under it. Each
// _data function fills a table, and the test function of the same name runs once per row.
class TestSystemReason : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void russianWhateverTheLocale_data();
    void russianWhateverTheLocale();
    void otherReasonsInTheSystemsWords_data();
    void otherReasonsInTheSystemsWords();
};

// QCoreApplication takes the locale from the environment when it is constructed; this runs later
// and so overrides it. setlocale returns null for a locale the machine lacks, hence the fallback
// to plain "C". If both fail, no test function runs.
void TestSystemReason::initTestCase()
{
    // An English locale, where the system's own words would be English.
    QVERIFY(std::setlocale(LC_ALL, "C.UTF-8") || std::setlocale(LC_ALL, "C"));
}

void TestSystemReason::russianWhateverTheLocale_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no such file") << ENOENT << u"Нет такого файла или папки"_s;
    QTest::newRow("no such folder") << ENOTDIR << u"Нет такой папки: часть пути не является папкой"_s;
    QTest::newRow("permission") << EACCES << u"Отказано в доступе"_s;
    QTest::newRow("not permitted") << EPERM << u"Действие не разрешено"_s;
    QTest::newRow("read-only file system") << EROFS << u"Файловая система доступна только для чтения"_s;
    QTest::newRow("a folder") << EISDIR << u"Это папка, а не файл"_s;
    QTest::newRow("disk full") << ENOSPC << u"На диске не осталось места"_s;
    QTest::newRow("file too large") << EFBIG << u"Файл слишком велик"_s;
    QTest::newRow("quota") << EDQUOT << u"Превышена дисковая квота"_s;
    QTest::newRow("input/output error") << EIO << u"Ошибка ввода-вывода"_s;
    QTest::newRow("a loop of links") << ELOOP << u"Слишком много символьных ссылок подряд"_s;
    QTest::newRow("too many links") << EMLINK << u"Слишком много ссылок на файл"_s;
    QTest::newRow("name too long") << ENAMETOOLONG << u"Слишком длинное имя файла"_s;
    // On Linux EWOULDBLOCK and EAGAIN are one number, so this row settles the text for both names.
    QTest::newRow("lock refused") << EWOULDBLOCK << u"Файл занят другой программой"_s;
    QTest::newRow("lock not had in time") << ETIMEDOUT << u"Файл занят другой программой"_s;
}

void TestSystemReason::russianWhateverTheLocale()
{
    // Guards against the system's English words in a Russian message ("... Is a directory").
    QFETCH(int, error);
    QFETCH(QString, reason);

    QCOMPARE(SystemReason(error), reason);
}

void TestSystemReason::otherReasonsInTheSystemsWords_data()
{
    QTest::addColumn<int>("error");

    QTest::newRow("bad file descriptor") << EBADF;
    QTest::newRow("text file busy") << ETXTBSY;
    // glibc still gives words for such a number, "Unknown error 100000", so the check for an empty
    // reason holds here too.
    QTest::newRow("no error number the system knows") << 100'000;
}

void TestSystemReason::otherReasonsInTheSystemsWords()
{
    // Guards against an empty reason, or a wrong one, for an error without a text of our own.
    QFETCH(int, error);

    const QString reason = SystemReason(error);
    // Checked apart from the comparison below, which would pass if both texts were empty.
    QVERIFY(!reason.isEmpty());
    // strerror may reuse its buffer on a later call, so its text is copied into a QString at once.
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(error)));
}

QTEST_GUILESS_MAIN(TestSystemReason)
#include "tst_systemreason.moc"
