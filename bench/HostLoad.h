#pragma once

#include "core/OrvanelAudioProcessor.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

/** Memory a host holds and has written, as a DAW with a project open does (samples, other
    plug-ins): starting a program by copying the process would have to copy its page tables. */
struct HostMemory
{
    static constexpr size_t megabytes = 1024;

    HostMemory() : bytes (megabytes << 20) { std::memset (bytes.data(), 1, bytes.size()); }
    std::vector<char> bytes;
};

/** A host's audio thread beside the benchmarks of the window: calls processBlock once per
    period (48 kHz, 512 samples) on a thread of its own and keeps the longest call, so that a
    benchmark can show what work on the message thread does to the audio. */
class PacedAudioThread
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit PacedAudioThread (OrvanelAudioProcessor& p) : processor (p)
    {
        thread = std::thread ([this] { run(); });
    }

    ~PacedAudioThread()
    {
        running = false;
        thread.join();
    }

    /** Whether the thread got a real-time priority, as a DAW gives its audio thread; without
        it the figures include the scheduler sharing the process's time between threads. */
    bool isRealtime() const { return realtime.load(); }

    /** The longest block since the last call, in milliseconds; starts a new window. */
    double takeWorstMs() { return (double) worstNs.exchange (0) / 1.0e6; }
    int takeBlocksOverPeriod() { return overPeriod.exchange (0); }

    static double periodMs() { return 1000.0 * blockSize / sampleRate; }

private:
    using Clock = std::chrono::steady_clock;

    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (3);
        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double, std::milli> (periodMs()));
        const auto periodNs = std::chrono::duration_cast<std::chrono::nanoseconds> (period).count();
        sched_param priority {};
        priority.sched_priority = sched_get_priority_min (SCHED_FIFO) + 1;
        realtime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &priority) == 0;
        auto next = Clock::now();

        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            const auto start = Clock::now();
            processor.processBlock (buffer, midi);
            const auto ns = (long long) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();

            auto worst = worstNs.load();
            while (ns > worst && ! worstNs.compare_exchange_weak (worst, ns)) {}
            if (ns > periodNs)
                ++overPeriod;

            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    OrvanelAudioProcessor& processor;
    std::atomic<bool> running { true }, realtime { false };
    std::atomic<long long> worstNs { 0 };
    std::atomic<int> overPeriod { 0 };
    std::thread thread;
};
