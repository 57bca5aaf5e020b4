/*
 * Maps a requested family name to the font that draws in its place, through one constant table
 * searched by trimmed, lower-case name. A name that is not in the table comes back alone and
 * unchanged.
 */
#include "model/FontStandIns.h"

#include <QHash>

namespace FontStandIns {

QStringList familiesFor(const QString& family)
{
    static const QHash<QString, QString> standIns = {
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica neue"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("lucida grande"), QStringLiteral("DejaVu Sans")},
    };
    // " Arial " finds Liberation Sans here, since the keys are lower case. A miss gives an empty
    // string, tested next.
    const QString standIn = standIns.value(family.trimmed().toLower());
    if (standIn.isEmpty())
        return {family};
    return {standIn, family};
}

} // namespace FontStandIns
