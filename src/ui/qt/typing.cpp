/*
 * Each character is checked by a fresh scan of the restriction, and one refused character makes
 * the validator reject the whole input.
 */
#include "ui/qt/typing.h"

namespace ui::qt {

bool restrictionAllows(const QString& restrict, QChar ch) {
    if (restrict.isEmpty()) return true;
    bool excluding = false, hasPositive = false, inPositive = false, inExcluded = false;
    auto next = [&](int& i) {
        QChar a = restrict[i];
        if (a == QLatin1Char('\\') && i + 1 < restrict.size()) a = restrict[++i];
        return a;
    };
    for (int i = 0; i < restrict.size(); ++i) {
        if (restrict[i] == QLatin1Char('^')) {
            excluding = !excluding;
            continue;
        }
        const QChar a = next(i);
        QChar b = a;
        // A dash that ends the string is an ordinary character; in "0-9", i moves from 0 to 2 and
        // b becomes '9'.
        if (i + 2 < restrict.size() && restrict[i + 1] == QLatin1Char('-')) {
            i += 2;
            b = next(i);
        }
        const bool in = ch >= a && ch <= b;
        if (excluding) {
            inExcluded = inExcluded || in;
        } else {
            hasPositive = true;
            inPositive = inPositive || in;
        }
    }
    // With exclusions alone, as in "^0-9", hasPositive stays false, so 'a' passes and '5' fails.
    return (!hasPositive || inPositive) && !inExcluded;
}

QValidator::State RestrictionValidator::validate(QString& input, int&) const {
    for (QChar ch : input)
        if (!restrictionAllows(restrict_, ch)) return Invalid;
    // Empty input also ends here.
    return Acceptable;
}

}  // namespace ui::qt
