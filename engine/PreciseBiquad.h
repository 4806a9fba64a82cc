#pragma once

#include "engine/Biquad.h"

/** The section of Biquad with its coefficients and state in double precision. For filters whose
    cut-off is a tiny fraction of the sample rate (a few hertz in hundreds of kilohertz): there
    the poles sit within 1e-4 of z = 1 and apart by less than a float can tell, so
    single-precision coefficients put a pole on the unit circle and the filter rings on. In
    double the same design keeps its response at any rate. */
using PreciseBiquad = BiquadSection<double>;
