/*
 * Turns JUCE's logged assertion and leak reports into test failures. A FailingLogger, installed as
 * JUCE's current logger, echoes every message to stderr and counts the ones that start with the
 * assertion prefix. A report passes silently when its file, or its file and line, matches an entry
 * that a live ScopedExpectedJuceAssertion has pushed into the shared GuardState. Any other report
 * fails the running gtest test. Once juceAssertionGuardTestsFinished has been called, such a
 * report ends the process at once with EXIT_FAILURE.
 */
#include "JuceAssertionGuard.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <vector>

namespace testsupport
{
namespace
{
    const juce::String assertionPrefix ("JUCE Assertion failure in ");

    struct GuardState
    {
        std::mutex lock;
        std::vector<std::string> expectedFiles;
        std::atomic<int> assertions { 0 };
        std::atomic<bool> testsFinished { false };
    };

    GuardState& state()
    {
        // Never destroyed: the leak detector reports during static destruction.
        static auto* s = new GuardState();
        return *s;
    }

    class FailingLogger : public juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            std::cerr << message << std::endl;

            if (! message.startsWith (assertionPrefix))
                return;

            auto& s = state();
            ++s.assertions;

            // "JUCE Assertion failure in juce_String.cpp:123"
            const auto place = message.substring (assertionPrefix.length()).trim();
            // For "juce_String.cpp:123", file is "juce_String.cpp"; comparing place as well lets
            // an entry name a single line of that file.
            const auto file = place.upToLastOccurrenceOf (":", false, false);
            {
                const std::lock_guard<std::mutex> hold (s.lock);
                for (const auto& expected : s.expectedFiles)
                    if (file == juce::String (expected) || place == juce::String (expected))
                        return;
            }

            if (s.testsFinished)
            {
                // After the tests (a leaked object found at exit): the run fails.
                std::cerr << "orvanel tests: JUCE reported a failure after the tests ran" << std::endl;
                // _Exit runs no further static destructors or atexit handlers, so the failure
                // status reaches the caller unchanged.
                std::_Exit (EXIT_FAILURE);
            }

            // Where it came from: the file and line name only JUCE's side.
            std::cerr << juce::SystemStats::getStackBacktrace() << std::endl;
            ADD_FAILURE() << message << " (a JUCE assertion or leak report fails the test)";
        }
    };
}

void installJuceAssertionGuard()
{
    static auto* logger = new FailingLogger();  // outlives the leak detectors at exit
    state();
    juce::Logger::setCurrentLogger (logger);
}

void juceAssertionGuardTestsFinished()
{
    state().testsFinished = true;
}

int juceAssertionCount()
{
    return state().assertions.load();
}

ScopedExpectedJuceAssertion::ScopedExpectedJuceAssertion (std::string juceFileName)
    : fileName (std::move (juceFileName))
{
    const std::lock_guard<std::mutex> hold (state().lock);
    state().expectedFiles.push_back (fileName);
}

ScopedExpectedJuceAssertion::~ScopedExpectedJuceAssertion()
{
    const std::lock_guard<std::mutex> hold (state().lock);
    auto& files = state().expectedFiles;
    for (auto it = files.begin(); it != files.end(); ++it)
        if (*it == fileName)
        {
            // Only the first match is erased, so two guards for the same file can nest: the outer
            // one still holds after the inner one ends.
            files.erase (it);
            break;
        }
}
}
