#pragma once

#include "ui/DialogLaunchers.h"

#include "ui/UiClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace dialogtest
{

/** What a test owner did, kept apart from the owner so that it can be read after the owner died. */
struct OwnerLog
{
    int pushes = 0;
    int pops = 0;
};

/** The smallest dialog stack an editor could have: owns its hosts, bottom first. Fades run on the
    test's manual interface clock. */
class TestOwner : public juce::Component,
                  public TovDialog::DialogOwner
{
public:
    TestOwner (std::shared_ptr<OwnerLog> logToUse, tovrin::ui::UiClock::ManualClock& clockToUse)
        : log (std::move (logToUse)), clock (clockToUse)
    {
        setSize (848, 640);
    }

    ~TestOwner() override
    {
        // As the editor does: the stack goes without any answer being delivered.
        for (auto& host : stack)
            if (auto* dialogHost = dynamic_cast<TovDialog::EmbeddedDialogHost*> (host.get()))
                dialogHost->setOnResult ({});

        stack.clear();
    }

    juce::Component* pushModalDialog (std::unique_ptr<juce::Component> host) override
    {
        if (host == nullptr)
            return nullptr;

        ++log->pushes;

        auto* raw = host.get();
        stack.push_back (std::move (host));
        addAndMakeVisible (*raw);
        raw->setBounds (getLocalBounds());
        raw->toFront (true);
        if (raw->isShowing())
            raw->grabKeyboardFocus();
        return raw;
    }

    void popModalDialog (juce::Component* host) override
    {
        auto it = std::find_if (stack.begin(), stack.end(), [host] (auto& h) { return h.get() == host; });

        if (host == nullptr || it == stack.end())
            return;

        ++log->pops;
        host->setLookAndFeel (nullptr);

        if (auto* dialogHost = dynamic_cast<TovDialog::EmbeddedDialogHost*> (host))
            dialogHost->setOnResult ({});

        removeChildComponent (host);
        stack.erase (it);
    }

    int size() const                                  { return (int) stack.size(); }

    TovDialog::EmbeddedDialogHost* host (int index) const
    {
        return dynamic_cast<TovDialog::EmbeddedDialogHost*> (stack.at ((size_t) index).get());
    }

    TovDialog::EmbeddedDialogHost* top() const        { return stack.empty() ? nullptr : host (size() - 1); }

    template <typename Content>
    Content* topContent() const
    {
        return top() != nullptr ? dynamic_cast<Content*> (top()->getDialogContent()) : nullptr;
    }

    /** Runs the fade timers of every host as a 16 ms timer would, for durationMs of test time. */
    void runFades (double durationMs)
    {
        for (double elapsed = 0.0; elapsed < durationMs; elapsed += 16.0)
        {
            clock.advance (juce::jmin (16.0, durationMs - elapsed));
            tickAll();
        }
    }

    void tickAll()
    {
        std::vector<juce::Component::SafePointer<TovDialog::EmbeddedDialogHost>> hosts;

        for (auto& h : stack)
            hosts.emplace_back (dynamic_cast<TovDialog::EmbeddedDialogHost*> (h.get()));

        for (auto& h : hosts)
            if (h != nullptr && h->isTimerRunning())
                h->timerCallback();
    }

    std::shared_ptr<OwnerLog> log;
    tovrin::ui::UiClock::ManualClock& clock;

private:
    std::vector<std::unique_ptr<juce::Component>> stack;
};

/** Delivers messages that JUCE posts (button clicks, text-field Return) without waiting for time. */
inline void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

} // namespace dialogtest
