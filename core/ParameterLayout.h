#pragma once

// The layout lives with the parameters it describes; this name stays for code that has not
// moved its include yet.
#include "parameters/ParameterLayout.h"
