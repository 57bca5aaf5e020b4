/*
 * Judges each edit as Acceptable or Invalid, never Intermediate, so an empty field also counts as
 * finished input.
 */
#include "app/QKTextFieldFormat.h"

bool QKTextFieldFormat::isPartialStringValid(const QString& partial)
{
    for (QChar c : partial)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QValidator::State QKTextFieldFormat::validate(QString& input, int&) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
