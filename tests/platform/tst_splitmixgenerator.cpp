// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/splitmixgenerator.h"

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// A start of the test's choosing, so that a sequence can be repeated.
constexpr std::uint64_t Start = 0x0123456789abcdefULL;

// What the child process prints when started with DrawArgument: the first numbers of 1 to 10000 that a
// fresh generator draws, re-seeded before each draw with one fixed time of day, as vorlek draws.
const char *const DrawArgument = "--draw-numbers";
constexpr double SameClock = 43200.5078125;

QByteArray drawnNumbers(RandomSource &random)
{
    QByteArray numbers;
    for (int i = 0; i < 8; ++i) {
        random.Reseed(SameClock);
        numbers += QByteArray::number(int(random.NextFraction() * 10000) + 1) + ' ';
    }
    return numbers;
}
} // namespace

class TestSplitMixGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reseedWithTheSameValueMovesOn_data();
    void reseedWithTheSameValueMovesOn();
    void fractionsLieInTheUnitInterval();
    void fractionsAreSpreadEvenly();
    void sameSeedsGiveTheSameSequence();
    void differentSeedsGiveDifferentSequences();
    void twoProgramsStartedTogetherDrawApart();
};

void TestSplitMixGenerator::reseedWithTheSameValueMovesOn_data()
{
    QTest::addColumn<double>("seed");

    // Times of day as the clock gives them, and the corner values of a double.
    QTest::newRow("midnight") << 0.0;
    QTest::newRow("negative zero") << -0.0;
    QTest::newRow("a time of day") << double(43200.5078125f);
    QTest::newRow("last moment of the day") << double(86399.9921875f);
    QTest::newRow("one") << 1.0;
}

void TestSplitMixGenerator::reseedWithTheSameValueMovesOn()
{
    // Guards against a Reseed that restarts the sequence: the grid game re-seeds from an unchanged clock.
    QFETCH(double, seed);

    SplitMixGenerator generator(Start);
    constexpr int draws = 10'000;
    QSet<float> seen;
    float previous = -1;
    for (int i = 0; i < draws; ++i) {
        generator.Reseed(seed);
        const float r = generator.NextFraction();
        QVERIFY2(r != previous, qPrintable(QStringLiteral("draw %1 repeats the one before").arg(i)));
        previous = r;
        seen.insert(r);
    }
    // 10 000 draws from 2^24 values: a handful of equal pairs is chance, a cycle is not.
    QVERIFY2(seen.size() > draws - 20, qPrintable(QStringLiteral("only %1 different fractions").arg(seen.size())));
}

void TestSplitMixGenerator::fractionsLieInTheUnitInterval()
{
    // Guards against a fraction of 1 (which would draw square 31 or number 10001) or below 0.
    SplitMixGenerator generator(Start);
    float smallest = 1;
    float largest = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        if (i % 1000 == 0)
            generator.Reseed(double(i));
        const float r = generator.NextFraction();
        QVERIFY2(r >= 0.0f && r < 1.0f, qPrintable(QString::number(double(r), 'g', 10)));
        smallest = std::min(smallest, r);
        largest = std::max(largest, r);
    }
    // The ends of the interval are reached, so the range is not squeezed either.
    QVERIFY(smallest < 1e-5f);
    QVERIFY(largest > 1.0f - 1e-5f);
}

void TestSplitMixGenerator::fractionsAreSpreadEvenly()
{
    // Guards against a skewed spread: some squares or numbers far more likely than others.
    SplitMixGenerator generator(Start);
    generator.Reseed(12345.678);
    constexpr int buckets = 30;
    constexpr int draws = 300'000;
    std::array<int, buckets> counts {};
    for (int i = 0; i < draws; ++i)
        ++counts[std::size_t(generator.NextFraction() * buckets)];
    // 10 000 expected per bucket with a standard deviation of about 100: 6 deviations either way.
    for (int b = 0; b < buckets; ++b)
        QVERIFY2(std::abs(counts[std::size_t(b)] - draws / buckets) < 600,
            qPrintable(QStringLiteral("bucket %1 holds %2").arg(b).arg(counts[std::size_t(b)])));
}

void TestSplitMixGenerator::sameSeedsGiveTheSameSequence()
{
    // Guards against hidden state (a global, an uninitialised member) that makes two fresh generators differ.
    const QList<double> seeds = {0.0, 31.25, 31.25, 86399.5, 7.0};
    QList<float> first;
    QList<float> second;
    SplitMixGenerator a(Start);
    SplitMixGenerator b(Start);
    for (const double seed : seeds) {
        a.Reseed(seed);
        b.Reseed(seed);
        for (int i = 0; i < 3; ++i) {
            first.append(a.NextFraction());
            second.append(b.NextFraction());
        }
    }
    QCOMPARE(first, second);
}

void TestSplitMixGenerator::differentSeedsGiveDifferentSequences()
{
    // Guards against a seed that is ignored or loses its fraction, so that games begun close together draw alike.
    // Every generator starts alike, so that only the seeds can set them apart.
    const QList<double> seeds = {100.0, 100.0078125, 100.5, 101.0, -100.0};
    QSet<float> firstDraws;
    for (const double seed : seeds) {
        SplitMixGenerator generator(Start);
        generator.Reseed(seed);
        firstDraws.insert(generator.NextFraction());
    }
    QCOMPARE(firstDraws.size(), seeds.size());
}

void TestSplitMixGenerator::twoProgramsStartedTogetherDrawApart()
{
    // Guards against a start that every program shares: two programs started in the same instant read the
    // same time of day, and would think of the same numbers. Two processes, as two programs are.
    const QString self = QCoreApplication::applicationFilePath();
    QProcess first;
    QProcess second;
    first.start(self, {QString::fromLatin1(DrawArgument)});
    second.start(self, {QString::fromLatin1(DrawArgument)});
    for (QProcess *process : {&first, &second}) {
        QVERIFY2(process->waitForFinished(60'000), qPrintable(process->errorString()));
        QCOMPARE(process->exitCode(), 0);
    }
    const QByteArray firstNumbers = first.readAllStandardOutput();
    const QByteArray secondNumbers = second.readAllStandardOutput();
    QCOMPARE(firstNumbers.count(' '), 8);
    // Eight numbers of 10 000 alike by chance: 1 in 10^32.
    QVERIFY2(firstNumbers != secondNumbers, firstNumbers.constData());
}

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], DrawArgument) == 0) {
        SplitMixGenerator random;
        std::fputs(drawnNumbers(random).constData(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestSplitMixGenerator test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_splitmixgenerator.moc"
