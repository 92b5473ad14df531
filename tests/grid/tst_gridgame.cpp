// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "grid/gridgame.h"
#include "tests/support/fixedclock.h"
#include "tests/support/scriptedrandom.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The board as it is laid out: the cell at each place, rows from the top, columns from the left.
constexpr int BoardLefts[GridGame::Columns] = {240, 720, 1200, 1680, 2160, 2640};
constexpr int BoardTops[GridGame::Rows] = {240, 720, 1200, 1680, 2160};
constexpr int Board[GridGame::Rows][GridGame::Columns] = {
    {1, 6, 11, 16, 21, 26},
    {2, 7, 12, 17, 22, 27},
    {3, 8, 13, 18, 23, 28},
    {4, 9, 14, 19, 24, 29},
    {5, 10, 15, 20, 25, 30},
};

QPoint boardPlace(int cell)
{
    for (int row = 0; row < GridGame::Rows; ++row) {
        for (int column = 0; column < GridGame::Columns; ++column) {
            if (Board[row][column] == cell)
                return {BoardLefts[column], BoardTops[row]};
        }
    }
    return {};
}

// Presses the arrow buttons of a route: R, L, D, U.
void walk(GridGame &game, QStringView route)
{
    for (QChar step : route) {
        switch (step.unicode()) {
        case u'R':
            game.MoveRight();
            break;
        case u'L':
            game.MoveLeft();
            break;
        case u'D':
            game.MoveDown();
            break;
        case u'U':
            game.MoveUp();
            break;
        default:
            QFAIL("unknown step in route");
        }
    }
}

// The route from the start (cell 1) to a cell's place, made of rights and downs.
QString routeTo(int cell)
{
    return QString(qsizetype((cell - 1) / 5), u'R') + QString(qsizetype((cell - 1) % 5), u'D');
}

QPoint cursor(const GridGame &game)
{
    return {game.CursorLeft(), game.CursorTop()};
}

// Records the order in which the draw re-seeds and draws: "S" for a seed, "D" for a draw.
class OrderedRandom : public ScriptedRandom
{
public:
    using ScriptedRandom::ScriptedRandom;
    void Reseed(double seed) override
    {
        order += u'S';
        ScriptedRandom::Reseed(seed);
    }
    float NextFraction() override
    {
        order += u'D';
        return ScriptedRandom::NextFraction();
    }
    QString order;
};

// A clock that moves on by one second at every reading.
class TickingClock : public FixedClock
{
public:
    using FixedClock::FixedClock;
    float TimeOfDaySeconds() override
    {
        const float now = FixedClock::TimeOfDaySeconds();
        seconds += 1;
        return now;
    }
};
} // namespace

class tst_GridGame : public QObject
{
    Q_OBJECT

private:
    static void cellTable();

private Q_SLOTS:
    void startsOnCellOne();
    void moves_data();
    void moves();
    void cellPlace_data();
    void cellPlace();
    void winsAtItsOwnPlaceOnly_data();
    void winsAtItsOwnPlaceOnly();
    void counterRunsAcrossGames();
    void showKK_data();
    void showKK();
    void newGame_data();
    void newGame();
    void draw_data();
    void draw();
    void drawReadsTheClockAtEveryTry();
};

void tst_GridGame::cellTable()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QPoint>("place");
    for (int cell = 1; cell <= GridGame::Cells; ++cell)
        QTest::addRow("cell %d", cell) << cell << boardPlace(cell);
}

// Guards against a game that starts with a counter, a cursor off cell 1 or a draw outside the board.
void tst_GridGame::startsOnCellOne()
{
    FixedClock clock(100);
    ScriptedRandom random({ScriptedRandom::fractionFor(17)});
    const GridGame game(clock, random);
    QCOMPARE(cursor(game), QPoint(240, 240));
    QVERIFY(game.AttemptsText().isEmpty());
    QCOMPARE(game.GameState(), GridGame::State::Playing);
    QCOMPARE(game.HiddenCell(), 17);
}

void tst_GridGame::moves_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("cell");

    QTest::newRow("left at the left edge stays") << u"L"_s << QPoint(240, 240) << 1 << 1 << 1;
    QTest::newRow("up at the top edge stays") << u"U"_s << QPoint(240, 240) << 1 << 1 << 1;
    QTest::newRow("five rights reach cell 26") << u"RRRRR"_s << QPoint(2640, 240) << 1 << 6 << 26;
    QTest::newRow("a sixth right stays at the right edge") << u"RRRRRR"_s << QPoint(2640, 240) << 1 << 6 << 26;
    QTest::newRow("four downs reach cell 5") << u"DDDD"_s << QPoint(240, 2160) << 5 << 1 << 5;
    QTest::newRow("a fifth down stays at the bottom edge") << u"DDDDD"_s << QPoint(240, 2160) << 5 << 1 << 5;
    QTest::newRow("left back from the right edge") << u"RRRRRL"_s << QPoint(2160, 240) << 1 << 5 << 21;
    QTest::newRow("up back from the bottom edge") << u"DDDDDU"_s << QPoint(240, 1680) << 4 << 1 << 4;
    QTest::newRow("bottom right corner holds against right and down")
        << u"RRRRRRDDDDDDRD"_s << QPoint(2640, 2160) << 5 << 6 << 30;
    QTest::newRow("round the board back to the start") << u"RRRRRDDDDLLLLLUUUU"_s << QPoint(240, 240) << 1 << 1 << 1;
}

// Guards against wrong edges or steps, a cell given for the cursor that is not the one it covers, and
// against moves that count, draw or depend on the hidden cell.
void tst_GridGame::moves()
{
    QFETCH(QString, route);
    QFETCH(QPoint, place);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, cell);
    for (int hidden : {1, 26, 30}) {
        FixedClock clock;
        ScriptedRandom random({ScriptedRandom::fractionFor(hidden)});
        GridGame game(clock, random);
        const int draws = random.draws;
        walk(game, route);
        QCOMPARE(cursor(game), place);
        QCOMPARE(game.cursorRow(), row);
        QCOMPARE(game.cursorColumn(), column);
        QCOMPARE(game.cursorCell(), cell);
        QCOMPARE(GridGame::cellPlace(cell), place);
        QVERIFY(game.AttemptsText().isEmpty());
        QCOMPARE(game.HiddenCell(), hidden);
        QCOMPARE(game.GameState(), GridGame::State::Playing);
        QCOMPARE(random.draws, draws);
    }
}

void tst_GridGame::cellPlace_data()
{
    cellTable();
}

// Guards against a cell numbering that runs along the rows, or a wrong step or origin.
void tst_GridGame::cellPlace()
{
    QFETCH(int, cell);
    QFETCH(QPoint, place);
    QCOMPARE(GridGame::cellPlace(cell), place);
}

void tst_GridGame::winsAtItsOwnPlaceOnly_data()
{
    cellTable();
}

// Guards against a hit decided by a wrong place, by one coordinate only, or with a tolerance.
void tst_GridGame::winsAtItsOwnPlaceOnly()
{
    QFETCH(int, cell);
    QFETCH(QPoint, place);
    for (int at = 1; at <= GridGame::Cells; ++at) {
        FixedClock clock;
        ScriptedRandom random({ScriptedRandom::fractionFor(cell)});
        GridGame game(clock, random);
        QCOMPARE(game.HiddenCell(), cell);
        walk(game, routeTo(at));
        QCOMPARE(cursor(game), boardPlace(at));
        const CheckOutcome outcome = game.Check();
        const bool hit = at == cell;
        QVERIFY2(outcome.Hit == hit, qPrintable(u"checked at cell %1"_s.arg(at)));
        QCOMPARE(game.GameState(), hit ? GridGame::State::Won : GridGame::State::Playing);
        QCOMPARE(game.AttemptsText(), u"1"_s);
        if (hit)
            QCOMPARE(cursor(game), place);
    }
}

// Guards against a counter that starts at "0", skips, or is set back by a new game or a win.
void tst_GridGame::counterRunsAcrossGames()
{
    FixedClock clock;
    // Game one hides cell 2, game two cell 1 (under the cursor), game three cell 30.
    ScriptedRandom random(
        {ScriptedRandom::fractionFor(2), ScriptedRandom::fractionFor(1), ScriptedRandom::fractionFor(30)});
    GridGame game(clock, random);
    QCOMPARE(game.AttemptsText(), QString());
    QVERIFY(!game.Check().Hit);
    QCOMPARE(game.AttemptsText(), u"1"_s);
    QVERIFY(!game.Check().Hit);
    QCOMPARE(game.AttemptsText(), u"2"_s);

    game.NewGame();
    QCOMPARE(game.AttemptsText(), u"2"_s);
    QVERIFY(game.Check().Hit);
    QCOMPARE(game.AttemptsText(), u"3"_s);

    game.NewGame();
    QCOMPARE(game.AttemptsText(), u"3"_s);
    for (int expected = 4; expected <= 12; ++expected) {
        QVERIFY(!game.Check().Hit);
        QCOMPARE(game.AttemptsText(), QString::number(expected));
    }
}

void tst_GridGame::showKK_data()
{
    QTest::addColumn<int>("hidden");
    QTest::addColumn<bool>("showKK");
    QTest::newRow("hidden cell 1") << 1 << true;
    QTest::newRow("hidden cell 2") << 2 << false;
    QTest::newRow("hidden cell 6") << 6 << false;
    QTest::newRow("hidden cell 30") << 30 << false;
}

// Guards against a "KK" notice tied to the cursor or to a hit instead of to hidden cell 1 alone.
void tst_GridGame::showKK()
{
    QFETCH(int, hidden);
    QFETCH(bool, showKK);
    FixedClock clock;
    ScriptedRandom random({ScriptedRandom::fractionFor(hidden)});
    GridGame game(clock, random);
    // Checks away from cell 1 first, then on cell 1.
    for (const QString &route : {u"R"_s, u"D"_s, u"RRRRDDD"_s, u"LLLLLUUUUU"_s}) {
        walk(game, route);
        const bool onHidden = cursor(game) == boardPlace(hidden);
        const CheckOutcome outcome = game.Check();
        QCOMPARE(outcome.ShowKK, showKK);
        QCOMPARE(outcome.Hit, onHidden);
        if (outcome.Hit)
            break;
    }
}

void tst_GridGame::newGame_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("won");
    // The first game hides cell 7.
    QTest::newRow("in the middle of a game") << u"RDD"_s << false;
    QTest::newRow("after a win") << u"RD"_s << true;
}

// Guards against a new game that moves the cursor, resets the counter, keeps the hidden cell or stays Won.
void tst_GridGame::newGame()
{
    QFETCH(QString, route);
    QFETCH(bool, won);
    FixedClock clock(5000);
    ScriptedRandom random({ScriptedRandom::fractionFor(7), ScriptedRandom::fractionFor(12)});
    GridGame game(clock, random);
    walk(game, route);
    QCOMPARE(game.Check().Hit, won);
    QCOMPARE(game.GameState(), won ? GridGame::State::Won : GridGame::State::Playing);
    const QPoint place = cursor(game);

    game.NewGame();
    QCOMPARE(game.HiddenCell(), 12);
    QCOMPARE(game.GameState(), GridGame::State::Playing);
    QCOMPARE(game.AttemptsText(), u"1"_s);
    QCOMPARE(cursor(game), place);
    QCOMPARE(random.seeds.size(), 2);
}

void tst_GridGame::draw_data()
{
    QTest::addColumn<QList<float>>("fractions");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<int>("tries");

    const auto f = &ScriptedRandom::fractionFor;
    QTest::newRow("fraction 0 gives cell 1") << QList<float> {0.0f} << 1 << 1;
    QTest::newRow("first value on the board taken") << QList<float> {f(30)} << 30 << 1;
    QTest::newRow("31, 10000, then 5") << QList<float> {f(31), f(10000), f(5)} << 5 << 3;
    QTest::newRow("the largest fraction gives 10000, rejected") << QList<float> {0x1.fffffep-1f, f(2)} << 2 << 2;
    QTest::newRow("the next value on the board wins, not a later one")
        << QList<float> {f(9999), f(31), f(1), f(2)} << 1 << 3;
    // The float nearest to 1/10000 lies just below it: the exact product is 0.99999997..., so cell 1.
    // A product rounded to single precision would give 1.0 and cell 2.
    QTest::newRow("product taken exactly") << QList<float> {0.0001f} << 1 << 1;
}

// Guards against a draw that accepts 31 or more, rejects 1 or 30, or seeds only once.
void tst_GridGame::draw()
{
    QFETCH(QList<float>, fractions);
    QFETCH(int, hidden);
    QFETCH(int, tries);
    FixedClock clock(43210.5f);
    OrderedRandom random(fractions);
    const GridGame game(clock, random);
    QCOMPARE(game.HiddenCell(), hidden);
    QCOMPARE(random.draws, tries);
    QCOMPARE(random.order, u"SD"_s.repeated(tries));
    QCOMPARE(random.seeds, QList<double>(tries, 43210.5));
    QCOMPARE(clock.reads, tries);
}

// Guards against a draw that reads the clock once and re-seeds every try with that first reading.
void tst_GridGame::drawReadsTheClockAtEveryTry()
{
    TickingClock clock(100);
    const auto f = &ScriptedRandom::fractionFor;
    ScriptedRandom random({f(500), f(31), f(29), f(10000), f(40), f(3)});
    GridGame game(clock, random);
    QCOMPARE(game.HiddenCell(), 29);
    QCOMPARE(random.seeds, (QList<double> {100, 101, 102}));

    game.NewGame();
    QCOMPARE(game.HiddenCell(), 3);
    QCOMPARE(random.seeds, (QList<double> {100, 101, 102, 103, 104, 105}));
}

QTEST_GUILESS_MAIN(tst_GridGame)
#include "tst_gridgame.moc"
