// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Guess texts that no player means, pasted into vorlek's real window: each is answered with one
// transcript line, the box is emptied and the counter grows, in a moment, and the game goes on.
// The comparisons themselves are the model's; here it is the path through the window.

#include "number/numberwindow.h"
#include "platform/application.h"
#include "platform/textview.h"
#include "records/recordswindowholder.h"
#include "tests/support/fixedclock.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedrandom.h"
#include "tests/support/tempappfolder.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
constexpr int Secret = 5000;
const QString Smaller = u"-Меньше!"_s;
const QString Larger = u"-Больше!"_s;

// vorlek with the secret number 5000 and an empty records log.
struct Vorlek {
    Vorlek()
        : random({ScriptedRandom::fractionFor(Secret)})
        , records(NumberWindow::RecordsSettings, dialogs)
        , window(clock, random, dialogs, records)
    {
        ShowMainWindow(&window, window.firstControl());
    }

    TextView *text1() const { return window.findChild<TextView *>(u"Text1"_s); }
    QLineEdit *text2() const { return window.findChild<QLineEdit *>(u"Text2"_s); }
    QPushButton *button(const QString &name) const { return window.findChild<QPushButton *>(name); }
    QString counter() const { return window.findChild<QLabel *>(u"Label2"_s)->text(); }

    // Pastes with Ctrl+V, as a player brings in a text that cannot be typed.
    void paste(const QString &text) const
    {
        QGuiApplication::clipboard()->setText(text);
        text2()->setFocus();
        QTest::keyClick(text2(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text2(), Qt::Key_V, Qt::ControlModifier);
    }

    TempAppFolder folder;
    ScriptedDialogs dialogs;
    FixedClock clock {100.0f};
    ScriptedRandom random;
    RecordsWindowHolder records;
    NumberWindow window;
};

QString withNul(QStringView before, QStringView after)
{
    return before.toString() + QChar(u'\0') + after.toString();
}
} // namespace

class TestHostileGuesses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pastedGuessIsAnswered_data();
    void pastedGuessIsAnswered();
    void gameGoesOnAfterHostileGuesses();
};

void TestHostileGuesses::pastedGuessIsAnswered_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("boxHolds"); // what the box takes of the paste
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shownGuess"); // the guess as Text1 gives it back, before the answer

    const auto row = [](const char *name, const QString &pasted, const QString &answer) {
        QTest::newRow(name) << pasted << pasted << answer << pasted;
    };
    row("sign alone", u"-"_s, Larger);
    row("plus sign", u"+5"_s, Larger);
    row("leading blank", u" 12"_s, Larger);
    row("beyond a double", u"1e999"_s, Smaller);
    row("below a double", u"-1e999"_s, Larger);
    row("nan", u"nan"_s, Larger);
    row("inf", u"inf"_s, Larger);
    row("hexadecimal", u"0x10"_s, Larger);
    // A character that Windows-1251 lacks shows in Text1 as the "?" that a save of the records would write.
    const auto shownAs = [](const char *name, const QString &pasted, const QString &answer, const QString &shown) {
        QTest::newRow(name) << pasted << pasted << answer << shown;
    };
    shownAs("full-width digits of 9999", u"\uFF19\uFF19\uFF19\uFF19"_s, Larger, u"????"_s);
    row("control characters before the number", u"\u0001\u001B9999"_s, Larger);
    row("NUL after the number", withNul(u"9999", u"x"), Smaller);
    row("tab inside", u"9999\t1"_s, Smaller);
    row("CR LF inside", u"9999\r\n1"_s, Smaller);
    row("lone CR and LF", u"1\r2\n3"_s, Larger);
    shownAs("lone surrogates", QString(QChar(0xD800)) + u"9999"_s + QChar(0xDC00), Larger, u"?9999?"_s);
    shownAs("right-to-left override", u"\u202E9999"_s, Larger, u"?9999"_s);
    shownAs("emoji", u"9999😀"_s, Smaller, u"9999?"_s);

    // The box keeps at most 32767 characters, the toolkit's default: the answer is for what it holds.
    const QString nines(100'000, u'9');
    QTest::newRow("100 000 nines") << nines << nines.left(32767) << Smaller << nines.left(32767);
    const QString zerosThenSecret = QString(99'996, u'0') + u"5000"_s;
    QTest::newRow("100 000 characters, the secret at the end")
        << zerosThenSecret << zerosThenSecret.left(32767) << Larger << zerosThenSecret.left(32767);

    // A paragraph or line separator shows as a line break and the box gives it back as CR LF; the
    // pictures of CR and LF show as such and come back as the CR and LF they stand for.
    QTest::newRow("paragraph separator") << u"9999\u2029x"_s << u"9999\u2029x"_s << Smaller << u"9999\r\nx"_s;
    QTest::newRow("line separator") << u"1\u20282"_s << u"1\u20282"_s << Larger << u"1\r\n2"_s;
    QTest::newRow("control pictures") << u"\u240D\u240A9999"_s << u"\u240D\u240A9999"_s << Larger << u"\r\n9999"_s;
}

void TestHostileGuesses::pastedGuessIsAnswered()
{
    // Guards against a guess text that crashes or stalls the window, is changed on its way to the
    // transcript, or leaves the box full and the counter standing.
    QFETCH(QString, pasted);
    QFETCH(QString, boxHolds);
    QFETCH(QString, answer);
    QFETCH(QString, shownGuess);

    Vorlek vorlek;
    const QString before = vorlek.text1()->text();
    vorlek.paste(pasted);
    QCOMPARE(vorlek.text2()->text(), boxHolds);

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(vorlek.button(u"Command1"_s), Qt::LeftButton);
    QVERIFY2(timer.elapsed() < 5000, qPrintable(u"the guess took %1 ms"_s.arg(timer.elapsed())));

    QCOMPARE(vorlek.text1()->text(), before + u"\r\n"_s + shownGuess + answer);
    QVERIFY(vorlek.text2()->text().isEmpty());
    QCOMPARE(vorlek.counter(), u"1"_s);
    QVERIFY(vorlek.button(u"Command1"_s)->isEnabled());
    QVERIFY(vorlek.dialogs.messages.isEmpty());
}

void TestHostileGuesses::gameGoesOnAfterHostileGuesses()
{
    // Guards against a window left in a broken state by a run of odd guesses: the next plain guess
    // must still win and be recorded.
    Vorlek vorlek;
    const QStringList odd {u"-"_s, u"1e999"_s, withNul(u"", u"5000"), QString(40'000, u'7'), u"\u2029"_s};
    for (const QString &text : odd) {
        vorlek.paste(text);
        QTest::mouseClick(vorlek.button(u"Command1"_s), Qt::LeftButton);
    }
    QCOMPARE(vorlek.counter(), QString::number(odd.size()));

    vorlek.dialogs.answers = QStringList {u"Игрок"_s};
    vorlek.paste(u"5000"_s);
    QTest::mouseClick(vorlek.button(u"Command1"_s), Qt::LeftButton);
    QVERIFY(vorlek.text1()->text().endsWith(u"\r\nВы угадали!Число :5000"_s));
    QCOMPARE(vorlek.dialogs.prompts.size(), 1);
    QVERIFY(!vorlek.button(u"Command1"_s)->isEnabled());
    QVERIFY(vorlek.folder.logBytes().endsWith(QByteArray(" 5000\r\n")));
}

QTEST_MAIN(TestHostileGuesses)
#include "tst_hostileguesses.moc"
