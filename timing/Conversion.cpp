/*
 * Parses edit text into a 32-bit integer and formats countdown counts as minutes and seconds.
 * Decimal input is accumulated as an unsigned 64-bit magnitude and checked against the sign's
 * limit after each digit; hexadecimal input is read as a raw 32-bit pattern. Every failure goes
 * through one throwing helper, so callers always see the same ConversionError message.
 */
#include "timing/Conversion.h"

#include <limits>

namespace timing {
namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

[[noreturn]] void invalid(const QString& text)
{
    throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

} // namespace

std::int32_t parseWholeNumber(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    bool signed_ = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        signed_ = true;
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // An empty remainder, a bare sign or prefix, or a sign before a hex prefix such as "-$10" is
    // rejected.
    if (i == n || (hex && signed_))
        invalid(text);

    if (hex) {
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                invalid(text);
            // Leading zeros are not counted, so "$00000000FF" passes with two significant digits,
            // while nine digits led by a nonzero one throw.
            if (significant > 0 || d != 0)
                ++significant;
            if (significant > 8)
                invalid(text);
            value = value << 4 | static_cast<std::uint32_t>(d);
        }
        // The bit pattern is kept, so "$FFFFFFFF" returns -1.
        return static_cast<std::int32_t>(value);
    }

    // Accumulated as a magnitude so that -2147483648 fits.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int32_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int32_t>::max());
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            invalid(text);
        magnitude = magnitude * 10 + (u - '0');
        if (magnitude > limit)
            invalid(text);
    }
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

QString countText(std::int32_t count)
{
    // Division truncates, so 125 shows "2:5" and -65 shows "-1:-5".
    return QString::number(count / 60) + u':' + QString::number(count % 60);
}

} // namespace timing
