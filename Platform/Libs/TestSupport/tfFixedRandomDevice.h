#pragma once
// Points the random generators' device at a file of fixed words for the life of the
// object, so that whatever a generator seeded from the device writes is reproducible.
#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport/tfTestSupport.h"
#include "oxRandom.h"

class tfFixedRandomDevice
{
public:
    explicit tfFixedRandomDevice(unsigned multiplier = 2654435761u)
    {
        m_sPath = std::string(tfTestTempRoot()) + "/fixed_device_" + std::to_string(multiplier) + ".bin";
        std::vector<unsigned> words(oxRandom::E_STATE_WORDS);
        for (unsigned i = 0; i < oxRandom::E_STATE_WORDS; ++i)
            words[i] = i * multiplier + 17u;
        if (FILE* f = std::fopen(m_sPath.c_str(), "wb"))
        {
            std::fwrite(words.data(), sizeof(unsigned), words.size(), f);
            std::fclose(f);
        }
        oxRandom::SetDevicePath(m_sPath.c_str());
    }
    ~tfFixedRandomDevice()
    {
        oxRandom::SetDevicePath(nullptr);
        std::remove(m_sPath.c_str());
    }
    tfFixedRandomDevice(const tfFixedRandomDevice&) = delete;
    tfFixedRandomDevice& operator=(const tfFixedRandomDevice&) = delete;

private:
    std::string m_sPath;
};
