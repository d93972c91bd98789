#pragma once
// Guard around a framed property record on a stream:
//   u32 0xBEBEBEBE, u8 version, ... content ..., u32 0xEDEDEDED
// Opening writes (or reads and checks) the begin marker and the version;
// closing does the same with the end marker. A wrong marker or a stored
// version newer than the expected one is reported and reading goes on.
#include "oxTypes.h"

class oxStreamIO;

class mpUtilsTag
{
public:
    enum : u32
    {
        E_BEGIN_MARKER = 0xBEBEBEBEu,
        E_END_MARKER = 0xEDEDEDEDu,
    };

    // Opens the tag on stream (see Open); the destructor closes it unless Close ran.
    mpUtilsTag(oxStreamIO& stream, u8 version);
    ~mpUtilsTag();
    mpUtilsTag(const mpUtilsTag&) = delete;
    mpUtilsTag& operator=(const mpUtilsTag&) = delete;

    // Answers whether the end marker passed; closing twice does nothing more.
    bool Close();
    // Version stored in the stream (reading) or written.
    u8 GetVersion() const { return m_Version; }

    // The two halves, for records whose opening and closing lie in different functions.
    static u8 Open(oxStreamIO& stream, u8 version);
    static bool CloseTag(oxStreamIO& stream);

private:
    oxStreamIO& m_Stream;
    u8 m_Version;
    bool m_bClosed = false;
    bool m_bCloseResult = true;
};
