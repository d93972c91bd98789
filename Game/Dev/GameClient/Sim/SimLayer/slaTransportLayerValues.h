#pragma once
// The values the data layers keep on a piece of the transport network.
#include "oxTypes.h"
#include "oxVector.h"

class cbSave;
class oxStreamIO;

class slaTransportLayerValues
{
public:
    void Clear()
    {
        oxVector<f32>().swap(m_aFirst);
        oxVector<f32>().swap(m_aSecond);
    }
    // Before save 17 eight bytes come first; the arrays are kept only in saves that
    // store derived data, the first one after save 27.
    bool Serialize(oxStreamIO& stream, cbSave& save);

    oxVector<f32> m_aFirst;
    oxVector<f32> m_aSecond;
};
