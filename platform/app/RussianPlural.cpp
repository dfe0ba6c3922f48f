/*
 * Joins a number to the noun form pluralFormOf() picks: 21 takes one, 23 few, 12 many.
 */
#include "RussianPlural.h"

namespace siloma {

QString countOf(std::uint64_t count, const QString& one, const QString& few, const QString& many)
{
    const PluralForm form = pluralFormOf(count);
    const QString& noun = form == PluralForm::One ? one : form == PluralForm::Few ? few : many;
    return QString::number(count) + u' ' + noun;
}

} // namespace siloma
