// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/randomsource.h"

#include <QList>

// Gives the fractions the test lists, in order, then keeps giving the last one; records every seed.
class ScriptedRandom : public RandomSource
{
public:
    explicit ScriptedRandom(QList<float> fractions = {0.0f}) : fractions(std::move(fractions)) { }

    void Reseed(double seed) override { seeds.append(seed); }

    float NextFraction() override
    {
        ++draws;
        if (next < fractions.size())
            return fractions[next++];
        return fractions.isEmpty() ? 0.0f : fractions.last();
    }

    // The fraction that makes a draw of 1 to 10000 give the value: floor(r * 10000) + 1 == value.
    static float fractionFor(int value) { return (float(value) - 0.5f) / 10000.0f; }

    QList<float> fractions;
    qsizetype next = 0;
    QList<double> seeds;
    int draws = 0;
};
