#pragma once
// Counts every change of where the network's sections lie: a line's array of
// sections made, grown, shrunk, replaced, handed out for change or freed, a
// metatrack's end sections and a traffic metajunction's section. Readers that
// keep addresses or indices of sections keep the count they saw and know none
// of them changed while it stays the same. What a section holds (its values,
// kind, geometry) is not counted.
#include "oxTypes.h"

class smtSectionGeneration
{
public:
    static u64 Get() { return s_uValue; }
    static void Touch() { ++s_uValue; }

private:
    static inline u64 s_uValue = 1;
};
