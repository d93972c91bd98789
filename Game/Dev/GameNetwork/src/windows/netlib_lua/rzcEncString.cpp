/*
 * Steps through the input by the piece length; repeated calls add to the pieces already there.
 */
#include "rzcEncString.h"

void rzcEncString::CutString(const char* data, u32 length, u32 pieceLength)
{
    if (pieceLength == 0)
        return; // the cut would not advance
    // The 64-bit offset cannot wrap when length is near the 32-bit limit.
    for (u64 offset = 0; offset < length; offset += pieceLength)
    {
        const u64 left = length - offset;
        std::string piece(data + offset, static_cast<size_t>(left < pieceLength ? left : pieceLength));
        piece.resize(pieceLength, '\0');
        m_aBuffers.push_back(std::move(piece));
    }
}
