#include "parameters/NumberText.h"

#include <limits>

namespace NumberText
{
    namespace
    {
        // Far beyond any double's exponent, far below where JUCE's exponent arithmetic overflows.
        constexpr int maxExponentDigits = 6;

        bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
    }

    double toDouble (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer().findEndOfWhitespace();

        bool negative = false;
        if (*p == '-' || *p == '+')
            negative = *(p++) == '-';

        bool mantissaIsZero = true, digits = false, point = false;
        for (; isDigit (*p) || (*p == '.' && ! point); ++p)
        {
            point = point || *p == '.';
            digits = digits || isDigit (*p);
            mantissaIsZero = mantissaIsZero && (*p == '0' || *p == '.');
        }

        if (digits && (*p == 'e' || *p == 'E'))
        {
            auto e = p + 1;
            bool negativeExponent = false;
            if (*e == '-' || *e == '+')
                negativeExponent = *(e++) == '-';

            while (*e == '0')
                ++e;

            int significant = 0;
            for (; isDigit (*e); ++e)
                ++significant;

            if (significant > maxExponentDigits)
            {
                const auto magnitude = negativeExponent || mantissaIsZero ? 0.0 : std::numeric_limits<double>::infinity();
                return negative ? -magnitude : magnitude;
            }
        }

        return text.getDoubleValue();
    }
}
