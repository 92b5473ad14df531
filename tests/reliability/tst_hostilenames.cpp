// Names in any script, entered at a win in tessmir's real window: the log gets every character that
// Windows-1251 holds as its byte and every other one as a single "?", also those that the records
// box itself uses to keep line ends apart.

#include "grid/gridwindow.h"
#include "platform/application.h"
#include "platform/cp1251.h"
#include "records/recordswindow.h"
#include "records/recordswindowholder.h"
#include "tests/support/fixedclock.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedrandom.h"
#include "tests/support/tempappfolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestHostileNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void nameIsStoredAsWindows1251_data();
    void nameIsStoredAsWindows1251();
};

void TestHostileNames::cleanup()
{
    const QList<QWidget *> all = QApplication::topLevelWidgets();
    for (QWidget *w : all) {
        if (w->objectName() == u"Form2"_s)
            delete w;
    }
}

void TestHostileNames::nameIsStoredAsWindows1251_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("Cyrillic with Ё and №") << u"Пётр №1"_s << QByteArray("\xCF\xB8\xF2\xF0 \xB9\x31");
    QTest::newRow("Latin with accents") << u"Zoë Ångström"_s << QByteArray("Zo? ?ngstr?m");
    QTest::newRow("Greek, Hebrew, Chinese") << u"Ωמ中"_s << QByteArray("???");
    QTest::newRow("emoji, one ? each") << u"a😀👍b"_s << QByteArray("a??b");
    QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + u"x"_s + QChar(0xDFFF) << QByteArray("?x?");
    QTest::newRow("no-break space and 98") << u"\u00A0\u0098"_s << QByteArray("\xA0\x98");
    QTest::newRow("NUL and tab") << QString(QChar(u'\0')) + u"\t"_s << QByteArray("\0\t", 2);
    QTest::newRow("CR LF and lone CR, LF") << u"a\r\nb\rc\nd"_s << QByteArray("a\r\nb\rc\nd");
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029c"_s << QByteArray("a?b?c");
    QTest::newRow("pictures of CR and LF") << u"a\u240Db\u240Ac"_s << QByteArray("a?b?c");
}

void TestHostileNames::nameIsStoredAsWindows1251()
{
    // Guards against a name whose characters the records box turns into line ends on their way to
    // the log, or that is written as UTF-8, shortened, or with two "?" for one character.
    QFETCH(QString, name);
    QFETCH(QByteArray, stored);

    const TempAppFolder folder;
    ScriptedDialogs dialogs;
    dialogs.answers = QStringList {name};
    FixedClock clock {100.0f};
    ScriptedRandom random({0.0f}); // square 1, where the cursor starts
    RecordsWindowHolder records(GridWindow::RecordsSettings, dialogs);
    GridWindow window(clock, random, dialogs, records);
    ShowMainWindow(&window, window.Command1());

    QTest::mouseClick(window.findChild<QPushButton *>(u"Command3"_s), Qt::LeftButton);
    QCOMPARE(dialogs.prompts.size(), 1);
    QCOMPARE(folder.logBytes(),
        "\r\n" + Cp1251::Encode(u" Имя: ") + stored + Cp1251::Encode(u" Попыток: 1 Квадрат: 1") + "\r\n");
}

QTEST_MAIN(TestHostileNames)
#include "tst_hostilenames.moc"
