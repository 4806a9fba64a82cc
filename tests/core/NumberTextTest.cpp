#include <gtest/gtest.h>

#include "parameters/NumberText.h"

#include <limits>

TEST (NumberText, ReadsAsJuceDoesWithoutOverflowingOnLongExponents)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();

    struct Case { const char* text; double expected; };
    // '1.2.3e9999999999' stops reading at the second dot, so its exponent never counts;
    // '7e0000000000000002' shows that leading zeros in an exponent change nothing.
    const Case cases[] {
        { "1.5", 1.5 },            { "  -2e3", -2000.0 },        { "+0.25%", 0.25 },
        { "abc", 0.0 },            { "", 0.0 },                  { "1e999", inf },
        { "0.699E999988079071", inf }, { "-1e999999999999", -inf }, { "1e-999999999999", 0.0 },
        { "0e99999999999", 0.0 },  { "1.2.3e9999999999", 1.2 },  { "7e0000000000000002", 700.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NumberText::toDouble (c.text), c.expected) << c.text;
}
