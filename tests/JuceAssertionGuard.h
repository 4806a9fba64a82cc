#pragma once

// JUCE reports a failed jassert (in builds with JUCE_LOG_ASSERTIONS, the sanitizer builds) and a
// leaked object at exit through its logger. The guard installed by the test main turns every
// such report into a failure of the test that produced it, or of the whole run when it comes
// after the tests (leaks are found at exit).

#include <string>

namespace testsupport
{
/** Installs the failing logger; called once by the test main before the tests run. */
void installJuceAssertionGuard();

/** Tells the guard that the tests are over: a report from now on ends the process with an error. */
void juceAssertionGuardTestsFinished();

/** How many assertions the guard has seen in total (expected ones included). */
int juceAssertionCount();

/** For the lifetime of this object, assertions raised in the named JUCE source file (the file
    name alone, e.g. "juce_String.cpp", or one assertion of it, "juce_Component.cpp:2990") are
    expected: JUCE's own complaint about input that the test feeds it on purpose. Use it in that
    test only, around that input only. */
class ScopedExpectedJuceAssertion
{
public:
    explicit ScopedExpectedJuceAssertion (std::string juceFileName);
    ~ScopedExpectedJuceAssertion();

    ScopedExpectedJuceAssertion (const ScopedExpectedJuceAssertion&) = delete;
    ScopedExpectedJuceAssertion& operator= (const ScopedExpectedJuceAssertion&) = delete;

private:
    std::string fileName;
};
}
