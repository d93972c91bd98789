#pragma once
// Peak memory of one piece of work in a test. Start resets the kernel's
// high-water mark of the process's resident memory (writing "5" to
// /proc/self/clear_refs) and notes the resident size; Rise then gives how far
// the high-water mark climbed above it. The allocator's own figures
// (mallinfo2) are taken too: Rise reports the larger of the two climbs, so a
// block reserved but never touched counts as well, as long as it is still held
// when Rise is asked.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>

class tfPeakMemory
{
public:
    // False when the high-water mark could not be reset: Rise then measures
    // from the mark as it was, which only sees a climb above every earlier peak.
    bool Start()
    {
        bool reset = false;
        {
            std::ofstream clear("/proc/self/clear_refs");
            clear << "5";
            clear.flush();
            reset = (bool)clear;
        }
        m_uResidentStart = reset ? Status("VmRSS:") : std::max(Status("VmHWM:"), MaxRssOfUsage());
        m_uHeapStart = Heap();
        return reset;
    }

    // Bytes the peak rose above the start (0 when it did not).
    size_t Rise() const
    {
        const size_t peak = Status("VmHWM:");
        const size_t resident = peak > m_uResidentStart ? peak - m_uResidentStart : 0;
        const size_t heap = Heap();
        return std::max(resident, heap > m_uHeapStart ? heap - m_uHeapStart : 0);
    }

private:
    // A "Name:   123 kB" line of /proc/self/status, in bytes; 0 when missing.
    static size_t Status(const char* name)
    {
        std::ifstream in("/proc/self/status");
        std::string line;
        const std::string key(name);
        while (std::getline(in, line))
            if (line.compare(0, key.size(), key) == 0)
                return (size_t)std::stoull(line.substr(key.size())) * 1024;
        return 0;
    }
    static size_t MaxRssOfUsage()
    {
        rusage usage{};
        return getrusage(RUSAGE_SELF, &usage) == 0 ? (size_t)usage.ru_maxrss * 1024 : 0;
    }
    // Bytes the allocator hands out now: small blocks plus mapped ones.
    static size_t Heap()
    {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }

    size_t m_uResidentStart = 0;
    size_t m_uHeapStart = 0;
};

// What the hostile-input tests allow on top of the input's own size.
constexpr size_t tfHostileMemoryAllowance = size_t(64) << 20;
