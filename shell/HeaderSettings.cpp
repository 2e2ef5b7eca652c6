/*
 * Saves and restores the start window's three header choices in set.ini section kSection, one key
 * per list as keyOf names it. save() writes all three or none. restore() finds a saved item among
 * today's ERP items by its code. The message helpers join the captions of lists left unselected or
 * missing.
 */
#include "shell/HeaderSettings.h"

#include "app/Settings.h"
#include "app/TextCodec.h"
#include "erp/MasterData.h"

namespace headersettings {

namespace {

QString keyOf(headerlists::Kind kind)
{
    switch (kind) {
    case headerlists::Kind::Warehouse:
        return QStringLiteral("仓库");
    case headerlists::Kind::Handler:
        return QStringLiteral("经手人");
    case headerlists::Kind::Category:
        return QStringLiteral("出库类别");
    }
    // Reached only for a Kind value outside the three cases, which then reads and writes an empty
    // key.
    return {};
}

} // namespace

SaveResult save(const Choice& choice, QString* error)
{
    // Any unselected list stops the save here, before the file is touched, so set.ini never holds
    // a partial header.
    if (!choice.warehouse || !choice.handler || !choice.category)
        return SaveResult::Incomplete;
    const bool written =
        settings::writeKeys(kSection,
                            {{keyOf(headerlists::Kind::Warehouse), textcodec::trimBlanks(*choice.warehouse)},
                             {keyOf(headerlists::Kind::Handler), textcodec::trimBlanks(*choice.handler)},
                             {keyOf(headerlists::Kind::Category), textcodec::trimBlanks(*choice.category)}},
                            error);
    return written ? SaveResult::Saved : SaveResult::Failed;
}

QString incompleteMessage(const Choice& choice)
{
    QStringList missing;
    if (!choice.warehouse)
        missing << QStringLiteral("“仓库”");
    if (!choice.handler)
        missing << QStringLiteral("“经手人”");
    if (!choice.category)
        missing << QStringLiteral("“出库类别”");
    return kIncompleteMessage + QStringLiteral("：请选择") + missing.join(QStringLiteral("、"));
}

QString savedValue(headerlists::Kind kind)
{
    return settings::readKey(kSection, keyOf(kind));
}

Restored restore(headerlists::Kind kind, const QString& saved, const QStringList& items)
{
    Restored r;
    if (saved.isEmpty())
        return r;
    // Only the code part is compared, so an item whose name changed in the ERP is still found
    // while its code is the same.
    r.index = headerlists::indexOfCode(items, masterdata::codePart(saved));
    if (r.index < 0)
        r.missing = headerlists::caption(kind) + QStringLiteral("【") + saved + QStringLiteral("】");
    return r;
}

QString missingHint(const QStringList& missing)
{
    // With no missing value there is no hint, and the label beside the lists stays blank.
    if (missing.isEmpty())
        return {};
    return QStringLiteral("ERP中已无已保存的") + missing.join(QStringLiteral("、")) + QStringLiteral("，请重新选择");
}

} // namespace headersettings
