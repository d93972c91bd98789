#pragma once
// Cuts byte strings into pieces of one fixed length, the last one filled up
// with zero bytes, as a block cipher needs.
#include <string>
#include <vector>

#include "oxTypes.h"

class rzcEncString
{
public:
    virtual ~rzcEncString() = default;

    // Appends the pieces of the first length bytes of data, pieceLength bytes
    // each; a piece length of 0 appends nothing.
    void CutString(const char* data, u32 length, u32 pieceLength);

    std::vector<std::string> m_aBuffers;
};
