#pragma once

#include "base/Error.h"

#include <QString>

#include <cstdint>

namespace timing {

// A text that is not a whole number.
class ConversionError : public base::Error {
public:
    using Error::Error;
};

// An edit's text as a 32-bit signed integer: leading spaces, one optional
// sign and decimal digits, or a hexadecimal pattern after "$", "x" or "0x"
// (no sign, at most eight significant digits). Anything else throws
// ConversionError "'<text>' is not a valid integer value".
std::int32_t parseWholeNumber(const QString& text);

// The countdown display: c / 60, ":", c % 60, unpadded, truncating.
QString countText(std::int32_t count);

} // namespace timing
