// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "number/numbergame.h"
#include "tests/support/fixedclock.h"
#include "tests/support/scriptedrandom.h"

#include <QTest>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(GuessOutcome)
Q_DECLARE_METATYPE(NumberGame::State)

namespace
{
const QString CrLf = u"\r\n"_s;

// What the window hands over at start-up: the title in double quotes, a break after "мой ", a final line end.
const QString StartUpText = u"Игра \"Зирмель\"Автор - Dravik. Посетите мой \r\nсайт http://site\r\n"_s;

// Everything of the intro text that comes before the author's address.
const QString IntroBeforeAddress = u"Игра ''Зирмель''Автор - Dravik. Посетите мой сайт "_s;

QString hitLine(int secret)
{
    return u"Вы угадали!Число :"_s + QString::number(secret);
}

// A game whose first draw gives the secret; the draw is made, as the window's Load makes it.
struct DrawnGame {
    explicit DrawnGame(int secret, const QString &start = StartUpText)
        : random({ScriptedRandom::fractionFor(secret)}), game(start, clock, random)
    {
        game.DrawSecretNumber();
    }

    FixedClock clock {1000.25f};
    ScriptedRandom random;
    NumberGame game;
};

// Calls a hook at every draw, so that a test can look at the game as it stands when the number is drawn.
class WatchingRandom : public ScriptedRandom
{
public:
    using ScriptedRandom::ScriptedRandom;
    float NextFraction() override
    {
        if (onDraw)
            onDraw();
        return ScriptedRandom::NextFraction();
    }
    std::function<void()> onDraw;
};
} // namespace

class TestNumberGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction_data();
    void construction();
    void drawSecretNumber_data();
    void drawSecretNumber();
    void everyDrawReseedsOnceAndTakesOneFraction();
    void guess_data();
    void guess();
    void oddGuessTexts_data();
    void oddGuessTexts();
    void firstGuessLine_data();
    void firstGuessLine();
    void recordTakesTheGuessesBeforeTheWin_data();
    void recordTakesTheGuessesBeforeTheWin();
    void countGuess();
    void newGame_data();
    void newGame();
    void newGameDrawsLast();
};

void TestNumberGame::construction_data()
{
    QTest::addColumn<QString>("start");

    QTest::newRow("start-up text") << StartUpText;
    QTest::newRow("empty") << QString();
    QTest::newRow("lone line ends") << u"a\rb\nc"_s;
}

void TestNumberGame::construction()
{
    // Guards against a constructor that draws at once, alters the given text or starts the counter elsewhere.
    QFETCH(QString, start);
    FixedClock clock;
    ScriptedRandom random;
    const NumberGame game(start, clock, random);

    QCOMPARE(game.SecretNumber(), std::int16_t(0));
    QCOMPARE(game.Transcript(), start);
    QCOMPARE(game.AttemptsText(), u"0"_s);
    QCOMPARE(game.GameState(), NumberGame::State::Playing);
    QCOMPARE(clock.reads, 0);
    QCOMPARE(random.draws, 0);
    QVERIFY(random.seeds.isEmpty());
}

void TestNumberGame::drawSecretNumber_data()
{
    QTest::addColumn<float>("fraction");
    QTest::addColumn<int>("secret");

    QTest::newRow("fraction 0 gives 1") << 0.0f << 1;
    QTest::newRow("fraction 0.99995 gives 10000") << 0.99995f << 10000;
    QTest::newRow("largest fraction below 1") << std::nextafter(1.0f, 0.0f) << 10000;
    QTest::newRow("just below the step to 2") << 0.00009f << 1;
    QTest::newRow("one half") << 0.5f << 5001;
    QTest::newRow("middle of a step") << ScriptedRandom::fractionFor(1234) << 1234;
}

void TestNumberGame::drawSecretNumber()
{
    // Guards against a draw outside 1..10000: a lost "+ 1", rounding in place of floor, or a wrong scale.
    QFETCH(float, fraction);
    QFETCH(int, secret);
    FixedClock clock;
    ScriptedRandom random({fraction});
    NumberGame game(StartUpText, clock, random);

    game.DrawSecretNumber();
    QCOMPARE(game.SecretNumber(), std::int16_t(secret));
    // Drawing changes nothing else.
    QCOMPARE(game.Transcript(), StartUpText);
    QCOMPARE(game.AttemptsText(), u"0"_s);
    QCOMPARE(game.GameState(), NumberGame::State::Playing);
}

void TestNumberGame::everyDrawReseedsOnceAndTakesOneFraction()
{
    // Guards against a draw that skips the re-seed, seeds from something other than the clock, or loops.
    FixedClock clock(45678.5f);
    ScriptedRandom random({0.1f, 0.2f});
    NumberGame game(StartUpText, clock, random);

    game.DrawSecretNumber();
    QCOMPARE(clock.reads, 1);
    QCOMPARE(random.seeds, QList<double> {45678.5});
    QCOMPARE(random.draws, 1);
    QCOMPARE(game.SecretNumber(), std::int16_t(1001));

    clock.seconds = 45679.75f;
    game.DrawSecretNumber();
    QCOMPARE(clock.reads, 2);
    QCOMPARE(random.seeds, (QList<double> {45678.5, 45679.75}));
    QCOMPARE(random.draws, 2);
    QCOMPARE(game.SecretNumber(), std::int16_t(2001));
}

void TestNumberGame::guess_data()
{
    QTest::addColumn<int>("secret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<GuessOutcome>("outcome");
    QTest::addColumn<QString>("line");

    QTest::newRow("equal") << 1234 << u"1234"_s << GuessOutcome::Hit << hitLine(1234);
    QTest::newRow("hit at 1") << 1 << u"1"_s << GuessOutcome::Hit << hitLine(1);
    QTest::newRow("hit at 10000") << 10000 << u"10000"_s << GuessOutcome::Hit << hitLine(10000);
    QTest::newRow("number then letters") << 1234 << u"1234abc"_s << GuessOutcome::Hit << hitLine(1234);
    QTest::newRow("number then Russian words") << 77 << u"77 штук"_s << GuessOutcome::Hit << hitLine(77);
    QTest::newRow("leading zeros") << 42 << u"0042"_s << GuessOutcome::Hit << hitLine(42);
    QTest::newRow("whole number with a point") << 5 << u"5.0"_s << GuessOutcome::Hit << hitLine(5);
    QTest::newRow("one above") << 1234 << u"1235"_s << GuessOutcome::TooHigh << u"1235-Меньше!"_s;
    QTest::newRow("one below") << 1234 << u"1233"_s << GuessOutcome::TooLow << u"1233-Больше!"_s;
    QTest::newRow("above 10000") << 10000 << u"10001"_s << GuessOutcome::TooHigh << u"10001-Меньше!"_s;
    QTest::newRow("far above 10000") << 10000 << u"99999999"_s << GuessOutcome::TooHigh << u"99999999-Меньше!"_s;
    QTest::newRow("zero") << 1 << u"0"_s << GuessOutcome::TooLow << u"0-Больше!"_s;
    QTest::newRow("negative") << 1 << u"-5"_s << GuessOutcome::TooLow << u"-5-Больше!"_s;
    QTest::newRow("minus the secret") << 3 << u"-3"_s << GuessOutcome::TooLow << u"-3-Больше!"_s;
    QTest::newRow("empty") << 1 << QString() << GuessOutcome::TooLow << u"-Больше!"_s;
    QTest::newRow("letters only") << 1 << u"abc"_s << GuessOutcome::TooLow << u"abc-Больше!"_s;
    QTest::newRow("half-way, secret below") << 4 << u"4.5"_s << GuessOutcome::TooHigh << u"4.5-Меньше!"_s;
    QTest::newRow("half-way, secret above") << 5 << u"4.5"_s << GuessOutcome::TooLow << u"4.5-Больше!"_s;
    QTest::newRow("a hair above") << 5 << u"5.0000001"_s << GuessOutcome::TooHigh << u"5.0000001-Меньше!"_s;
    QTest::newRow("miss with letters and spaces")
        << 1234 << u" 12 штук "_s << GuessOutcome::TooLow << u" 12 штук -Больше!"_s;
    QTest::newRow("miss with a line end") << 1234 << u"9999\r\n"_s << GuessOutcome::TooHigh << u"9999\r\n-Меньше!"_s;
    QTest::newRow("miss over two lines, read by its first")
        << 1234 << u"9999\r\n1"_s << GuessOutcome::TooHigh << u"9999\r\n1-Меньше!"_s;
}

void TestNumberGame::guess()
{
    // Guards against a wrong comparison, a rounded guess, a miss line showing the value instead of the text
    // typed, a hit line showing the text, a lost CR LF before the line, or an answer that hands back
    // another line than the one the transcript gained (such as the part of a pasted guess after its line
    // end).
    QFETCH(int, secret);
    QFETCH(QString, text);
    QFETCH(GuessOutcome, outcome);
    QFETCH(QString, line);
    DrawnGame drawn(secret);
    NumberGame &game = drawn.game;
    QCOMPARE(game.SecretNumber(), std::int16_t(secret));

    const GuessAnswer answer = game.Guess(text);
    QCOMPARE(answer.outcome, outcome);
    QCOMPARE(answer.line, line);
    QCOMPARE(game.Transcript(), StartUpText + CrLf + line);
    QCOMPARE(game.GameState(), outcome == GuessOutcome::Hit ? NumberGame::State::Won : NumberGame::State::Playing);
    QCOMPARE(game.AttemptsText(), u"0"_s);
    QCOMPARE(game.SecretNumber(), std::int16_t(secret));
    QCOMPARE(drawn.random.draws, 1);
}

void TestNumberGame::oddGuessTexts_data()
{
    QTest::addColumn<int>("secret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<GuessOutcome>("outcome");

    const QString longNumber = u"1"_s + QString(99'999, u'0');
    const QString longZeros = QString(99'999, u'0') + u"7"_s;

    QTest::newRow("plus sign") << 5 << u"+5"_s << GuessOutcome::Hit;
    QTest::newRow("leading space") << 12 << u" 12"_s << GuessOutcome::Hit;
    QTest::newRow("leading tab") << 12 << u"\t12"_s << GuessOutcome::Hit;
    QTest::newRow("exponent") << 5000 << u"5e3"_s << GuessOutcome::Hit;
    QTest::newRow("decimal comma ends the number") << 12 << u"12,5"_s << GuessOutcome::Hit;
    QTest::newRow("beyond a double") << 10000 << u"1e999"_s << GuessOutcome::TooHigh;
    QTest::newRow("below a double") << 1 << u"-1e999"_s << GuessOutcome::TooLow;
    QTest::newRow("too small for a double") << 1 << u"1e-999"_s << GuessOutcome::TooLow;
    QTest::newRow("nan") << 1 << u"nan"_s << GuessOutcome::TooLow;
    QTest::newRow("inf") << 1 << u"inf"_s << GuessOutcome::TooLow;
    QTest::newRow("-inf") << 1 << u"-inf"_s << GuessOutcome::TooLow;
    QTest::newRow("hex read as 0") << 16 << u"0x10"_s << GuessOutcome::TooLow;
    QTest::newRow("full-width digits") << 12 << u"\uFF11\uFF12"_s << GuessOutcome::TooLow;
    QTest::newRow("Arabic-Indic digits") << 12 << u"\u0661\u0662"_s << GuessOutcome::TooLow;
    QTest::newRow("control character first") << 5 << u"\u00015"_s << GuessOutcome::TooLow;
    QTest::newRow("NUL after the number") << 5 << QStringView(u"5\0x", 3).toString() << GuessOutcome::Hit;
    QTest::newRow("escape and bell") << 5 << u"\u001B[5\u0007"_s << GuessOutcome::TooLow;
    QTest::newRow("lone surrogate") << 5 << QString(QChar(0xD800)) + u"5"_s << GuessOutcome::TooLow;
    QTest::newRow("100 000 digits, huge") << 10000 << longNumber << GuessOutcome::TooHigh;
    QTest::newRow("100 000 digits, leading zeros") << 7 << longZeros << GuessOutcome::Hit;
}

void TestNumberGame::oddGuessTexts()
{
    // Guards against a crash or a wrong answer for texts a player can paste: each is answered by comparing
    // the value it is read as, and a miss repeats it unchanged.
    QFETCH(int, secret);
    QFETCH(QString, text);
    QFETCH(GuessOutcome, outcome);
    DrawnGame drawn(secret);
    NumberGame &game = drawn.game;

    const GuessAnswer answer = game.Guess(text);
    QCOMPARE(answer.outcome, outcome);
    QString line = hitLine(secret);
    if (outcome == GuessOutcome::TooHigh)
        line = text + u"-Меньше!"_s;
    else if (outcome == GuessOutcome::TooLow)
        line = text + u"-Больше!"_s;
    QCOMPARE(answer.line, line);
    QCOMPARE(game.Transcript(), StartUpText + CrLf + line);
}

void TestNumberGame::firstGuessLine_data()
{
    QTest::addColumn<bool>("afterNewGame");
    QTest::addColumn<QString>("expected");

    QTest::newRow("at start-up, after an empty line")
        << false << u"Игра \"Зирмель\"Автор - Dravik. Посетите мой \r\nсайт http://site\r\n\r\n1-Больше!"_s;
    QTest::newRow("after a new game, on the next line") << true << NumberGame::IntroText + u"\r\n1-Больше!"_s;
}

void TestNumberGame::firstGuessLine()
{
    // Guards against a line end dropped or doubled: the start-up text ends with CR LF, the intro text without.
    QFETCH(bool, afterNewGame);
    QFETCH(QString, expected);
    DrawnGame drawn(500);
    if (afterNewGame)
        drawn.game.NewGame();

    drawn.game.Guess(u"1"_s);
    QCOMPARE(drawn.game.Transcript(), expected);
}

void TestNumberGame::recordTakesTheGuessesBeforeTheWin_data()
{
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<QString>("atHit");
    QTest::addColumn<QString>("counted");

    QTest::newRow("win at the first guess") << QStringList() << u"0"_s << u"1"_s;
    QTest::newRow("win after three misses") << QStringList {u"1"_s, u"20000"_s, u""_s} << u"3"_s << u"4"_s;
}

void TestNumberGame::recordTakesTheGuessesBeforeTheWin()
{
    // Guards against a Guess that counts by itself, which would record the winning guess as well.
    QFETCH(QStringList, misses);
    QFETCH(QString, atHit);
    QFETCH(QString, counted);
    DrawnGame drawn(321);
    NumberGame &game = drawn.game;

    for (const QString &miss : std::as_const(misses)) {
        QVERIFY(game.Guess(miss).outcome != GuessOutcome::Hit);
        game.CountGuess();
    }
    QCOMPARE(game.Guess(u"321"_s).outcome, GuessOutcome::Hit);
    QCOMPARE(game.AttemptsText(), atHit);
    QCOMPARE(game.GameState(), NumberGame::State::Won);
    game.CountGuess();
    QCOMPARE(game.AttemptsText(), counted);
    QCOMPARE(game.GameState(), NumberGame::State::Won);
}

void TestNumberGame::countGuess()
{
    // Guards against a counter written with a decimal point or grouping, or one that stops or skips.
    DrawnGame drawn(1);
    for (int n = 1; n <= 1234; ++n) {
        drawn.game.CountGuess();
        QCOMPARE(drawn.game.AttemptsText(), QString::number(n));
    }
    QCOMPARE(drawn.game.Transcript(), StartUpText);
}

void TestNumberGame::newGame_data()
{
    QTest::addColumn<QStringList>("guesses");
    QTest::addColumn<NumberGame::State>("stateBefore");

    QTest::newRow("right after start-up") << QStringList() << NumberGame::State::Playing;
    QTest::newRow("in the middle of a game") << QStringList {u"1"_s, u"abc"_s} << NumberGame::State::Playing;
    QTest::newRow("after a win") << QStringList {u"9999"_s, u"600"_s} << NumberGame::State::Won;
}

void TestNumberGame::newGame()
{
    // Guards against a new game that keeps the old transcript, counter, state or number, or writes the
    // start-up text (double quotes, line breaks) in place of the intro text.
    QFETCH(QStringList, guesses);
    QFETCH(NumberGame::State, stateBefore);
    FixedClock clock(3600.5f);
    ScriptedRandom random({ScriptedRandom::fractionFor(600), ScriptedRandom::fractionFor(7)});
    NumberGame game(StartUpText, clock, random);
    game.DrawSecretNumber();
    for (const QString &text : std::as_const(guesses)) {
        game.Guess(text);
        game.CountGuess();
    }
    QCOMPARE(game.GameState(), stateBefore);

    game.NewGame();
    QCOMPARE(game.Transcript(), NumberGame::IntroText);
    QVERIFY(game.Transcript().startsWith(IntroBeforeAddress));
    QVERIFY(game.Transcript().size() > IntroBeforeAddress.size());
    QVERIFY(!game.Transcript().contains(u'\r'));
    QVERIFY(!game.Transcript().contains(u'\n'));
    QVERIFY(!game.Transcript().contains(u'"'));
    QVERIFY(!game.Transcript().endsWith(u' '));
    QCOMPARE(game.AttemptsText(), u"0"_s);
    QCOMPARE(game.GameState(), NumberGame::State::Playing);
    QCOMPARE(game.SecretNumber(), std::int16_t(7));
    QCOMPARE(random.draws, 2);
    QCOMPARE(random.seeds, (QList<double> {3600.5, 3600.5}));
    QCOMPARE(clock.reads, 2);
}

void TestNumberGame::newGameDrawsLast()
{
    // Guards against a new game that draws before the transcript, counter and state are set anew.
    FixedClock clock;
    WatchingRandom random({0.25f, 0.75f});
    NumberGame game(StartUpText, clock, random);
    game.DrawSecretNumber();
    game.Guess(u"2501"_s);
    game.CountGuess();
    QCOMPARE(game.GameState(), NumberGame::State::Won);

    int draws = 0;
    random.onDraw = [&] {
        ++draws;
        QCOMPARE(game.Transcript(), NumberGame::IntroText);
        QCOMPARE(game.AttemptsText(), u"0"_s);
        QCOMPARE(game.GameState(), NumberGame::State::Playing);
        QCOMPARE(game.SecretNumber(), std::int16_t(2501));
    };
    game.NewGame();
    QCOMPARE(draws, 1);
    QCOMPARE(game.SecretNumber(), std::int16_t(7501));
}

QTEST_GUILESS_MAIN(TestNumberGame)
#include "tst_numbergame.moc"
