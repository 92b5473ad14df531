// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "bench/benchlog.h"

#include "platform/cp1251.h"
#include "records/recordline.h"

#include <QStringList>

#include <random>

using namespace Qt::StringLiterals;

QByteArray MakeRecordsLog(qsizetype bytes)
{
    const QStringList names {u"Вася"_s, u"Маша"_s, u"Пётр Ильич"_s, u"Ёжик"_s, u"Dravik"_s, u"anna"_s, QString(),
        u"Наталья Сергеевна"_s, u"Kolya 2"_s, u"Тимофей"_s};
    std::mt19937 random(2025);
    QByteArray log;
    log.reserve(bytes + 64);
    while (log.size() < bytes) {
        // A records window saves its text and one CR LF; a window created anew from that file adds its
        // first record after the empty line this leaves.
        const int records = int(random() % 20) + 1;
        for (int i = 0; i < records; ++i) {
            const bool grid = random() % 2 == 0;
            const QString &name = names[qsizetype(random() % std::size_t(names.size()))];
            const QString attempts = QString::number(random() % (grid ? 200 : 20));
            const auto value = std::int16_t(grid ? random() % 30 + 1 : random() % 10000 + 1);
            log += Cp1251::Encode(RecordLine(name, attempts, grid ? u" Квадрат: "_s : u" Число: "_s, value));
        }
        log += "\r\n";
    }
    return log;
}

QByteArray LastRecordOf(const QByteArray &log)
{
    const qsizetype end = log.size() - 2; // the CR LF of the save
    const qsizetype start = log.lastIndexOf("\r\n", end - 1) + 2;
    return log.mid(start, end - start);
}
