// The editor's unit and gallery tests drive real windows that are never put on screen (no
// display there). Opening a call-out or raising a dialog asks JUCE for the keyboard focus, and
// JUCE complains that a component off screen cannot take it. That one complaint is expected in
// these programs; the display tests (tests/editor/display, a real window under Xvfb) do not
// expect it, so a focus grab that goes wrong on screen still fails there.

#include "JuceAssertionGuard.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class OffScreenFocusExpected : public ::testing::Environment
{
public:
    void SetUp() override { expected = std::make_unique<testsupport::ScopedExpectedJuceAssertion> ("juce_Component.cpp:2990"); }
    void TearDown() override { expected.reset(); }

private:
    std::unique_ptr<testsupport::ScopedExpectedJuceAssertion> expected;
};

[[maybe_unused]] auto* const offScreenFocusExpected = ::testing::AddGlobalTestEnvironment (new OffScreenFocusExpected());
}
