#pragma once
// A voucher writer's outcome as a list of texts, in the order the station
// acts on it, so that tests compare it whole and a difference reads plainly.
#include "bookings/VoucherWriter.h"

#include <QStringList>

inline QStringList voucherEvents(const VoucherOutcome& outcome)
{
    QStringList events;
    for (const QString& prompt : outcome.prompts)
        events << QStringLiteral("prompt:") + prompt;
    if (!outcome.sound.isEmpty())
        events << QStringLiteral("play:") + outcome.sound;
    if (outcome.written)
        events << QStringLiteral("written:") + outcome.code;
    if (outcome.resetScan)
        events << QStringLiteral("reset scan field");
    if (outcome.written && !outcome.countersUpdated)
        events << QStringLiteral("counters:") + outcome.countersFailure;
    for (int number : outcome.foreignBinLines)
        events << QStringLiteral("foreign bin:") + QString::number(number);
    return events;
}
