#pragma once

#include <array>

/** A second-order section in transposed direct form II, like Biquad, with its coefficients and
    state in double precision. For filters whose cut-off is a tiny fraction of the sample rate
    (a few hertz in hundreds of kilohertz): there the poles sit within 1e-4 of z = 1 and apart
    by less than a float can tell, so single-precision coefficients put a pole on the unit
    circle and the filter rings on. In double the same design keeps its response at any rate. */
class PreciseBiquad
{
public:
    /** Takes the six raw coefficients (b0, b1, b2, a0, a1, a2) of a second-order design and
        normalises them by a0. */
    void setCoefficients (const std::array<double, 6>& raw) noexcept
    {
        const auto a0Inv = raw[3] != 0.0 ? 1.0 / raw[3] : 0.0;
        b0 = raw[0] * a0Inv;
        b1 = raw[1] * a0Inv;
        b2 = raw[2] * a0Inv;
        a1 = raw[4] * a0Inv;
        a2 = raw[5] * a0Inv;
    }

    void reset() noexcept { s1 = s2 = 0.0; }

    double processSample (double x) noexcept
    {
        const auto y = (b0 * x) + s1;
        s1 = (b1 * x) - (a1 * y) + s2;
        s2 = (b2 * x) - (a2 * y);
        return y;
    }

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
};
