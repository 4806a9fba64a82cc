#include "parameters/NumberText.h"

#include <cstring>
#include <limits>

namespace NumberText
{
    namespace
    {
        // Far beyond any double's exponent, far below where JUCE's exponent arithmetic overflows.
        constexpr int maxExponentDigits = 6;

        // Only ASCII digits count; other Unicode digits end a number.
        bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

        // A unit suffix, the Units flag that must be allowed for it to match, and the factor its
        // number is multiplied by.
        struct TypedUnit
        {
            const char* text;
            unsigned flag;
            double factor;
        };

        // Longer spellings first: "kHz" before "Hz" and "k".
        constexpr TypedUnit typedUnits[] {
            { "kHz", kilohertz, 1000.0 }, { "Hz", hertz, 1.0 }, { "k", kilohertz, 1000.0 },
            { "ms", milliseconds, 1.0 },  { "dB", decibels, 1.0 }, { "%", percent, 1.0 },
        };

        /** The number part of typed text without its unit: sign, then digits and point, then an
            optional exponent, and nothing else. */
        bool isTypedDecimal (const juce::String& text) noexcept
        {
            // A juce::String's character pointer ends at a terminating zero, so every loop below
            // stops there and isEmpty tells whether the whole text was used.
            auto p = text.getCharPointer();
            if (*p == '-' || *p == '+')
                ++p;

            bool digits = false, point = false;
            // Digits and at most one point are taken: in "1.2.3" the second point stops the walk
            // and the final isEmpty check rejects the text.
            for (; isDigit (*p) || (*p == '.' && ! point); ++p)
            {
                point = point || *p == '.';
                digits = digits || isDigit (*p);
            }

            // A point alone or a bare sign has no digits: "." and "-" are no number.
            if (! digits)
                return false;

            // An exponent needs at least one digit after its optional sign, so "1e" and "1e+" are
            // rejected rather than read as 1.
            if (*p == 'e' || *p == 'E')
            {
                ++p;
                if (*p == '-' || *p == '+')
                    ++p;
                if (! isDigit (*p))
                    return false;
                while (isDigit (*p))
                    ++p;
            }

            // Anything left over, such as letters or a blank inside the number, rejects the whole
            // text.
            return p.isEmpty();
        }

        std::optional<double> readTypedNumber (const juce::String& text)
        {
            const auto negative = text.startsWithChar ('-');
            const auto word = text.trimCharactersAtStart ("+-");
            // The length difference counts the stripped sign characters, so "-inf" and "+Infinity"
            // pass but "--inf" and "+-inf" do not; those also fail isTypedDecimal.
            if (text.length() - word.length() <= 1
                && (word.equalsIgnoreCase ("inf") || word.equalsIgnoreCase ("infinity")))
                return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

            if (! isTypedDecimal (text))
                return std::nullopt;

            return toDouble (text);   // too large for a double: infinity of its sign
        }
    }

    double toDouble (const juce::String& text) noexcept
    {
        // Leading whitespace is skipped the same way getDoubleValue skips it.
        auto p = text.getCharPointer().findEndOfWhitespace();

        bool negative = false;
        if (*p == '-' || *p == '+')
            negative = *(p++) == '-';

        // mantissaIsZero stays true while only zeros and the point were seen, so "0e9999999" reads
        // as 0 rather than infinity.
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

            // Leading zeros of the exponent are not significant: "1e0000003" counts one digit and
            // goes to JUCE as 1000.
            while (*e == '0')
                ++e;

            int significant = 0;
            for (; isDigit (*e); ++e)
                ++significant;

            // Example: "3e1234567" has seven significant exponent digits and returns +infinity;
            // "-2e-1234567" returns -0.0.
            if (significant > maxExponentDigits)
            {
                const auto magnitude = negativeExponent || mantissaIsZero ? 0.0 : std::numeric_limits<double>::infinity();
                return negative ? -magnitude : magnitude;
            }
        }

        // Every other text, including one with a short exponent or no number at all, is parsed by
        // JUCE from the original string.
        return text.getDoubleValue();
    }

    bool namesNonFinite (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        if (*p == '-' || *p == '+')
            ++p;

        // Only the first three letters are compared, so "Infinity", "INF" and "nanx" all match.
        const auto word = juce::String (p).substring (0, 3);
        return word.equalsIgnoreCase ("nan") || word.equalsIgnoreCase ("inf");
    }

    std::optional<double> readTyped (const juce::String& text, unsigned units)
    {
        auto t = text.trim();
        auto factor = 1.0;

        // The first allowed unit whose text ends the input wins. With only hertz allowed, "5kHz"
        // loses "Hz" and leaves "5k", which isTypedDecimal rejects.
        for (const auto& unit : typedUnits)
        {
            if ((units & unit.flag) != 0 && t.endsWithIgnoreCase (unit.text))
            {
                // trimEnd lets a blank sit between number and unit, as in "5 kHz".
                t = t.dropLastCharacters ((int) std::strlen (unit.text)).trimEnd();
                factor = unit.factor;
                break;
            }
        }

        const auto number = readTypedNumber (t);
        if (! number.has_value())
            return std::nullopt;

        // Example: "2.5k" with kilohertz allowed gives 2.5 × 1000 = 2500; infinity stays infinity.
        return *number * factor;
    }
}
