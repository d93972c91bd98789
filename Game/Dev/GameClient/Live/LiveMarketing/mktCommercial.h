#pragma once
// One advertisement picture of the commercial list: its format (the text of its file name
// before the first "_"), its lower-case file name below "Data/Commercials/", its share of its
// format and how often the draw has picked it.
#include <string>

#include "oxTypes.h"

class mktCommercial
{
public:
    explicit mktCommercial(f32 weight) : m_fWeight(weight) {}

    // Stores the name and takes its text before the first "_" as the format. A name without
    // "_" is the assertion "mktCommercial::SetFilename() wrong parameter!" on "Marketing" and
    // false, the format then being the whole name.
    bool SetFilename(const std::string& fileName);

    const std::string& GetFormat() const { return m_sFormat; }
    const std::string& GetFilename() const { return m_sFilename; }
    f32 GetWeight() const { return m_fWeight; }
    u32 GetTimesChosen() const { return m_uTimesChosen; }
    void MarkChosen() { ++m_uTimesChosen; }

private:
    std::string m_sFormat;
    std::string m_sFilename;
    f32 m_fWeight = 0.0f;
    u32 m_uTimesChosen = 0;
};
