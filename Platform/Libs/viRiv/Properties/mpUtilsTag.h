#pragma once
// Guard around a framed property record on a stream:
//   u32 0xBEBEBEBE, u8 version, ... content ..., u32 0xEDEDEDED
// Opening writes (or reads and checks) the begin marker and the version;
// closing does the same with the end marker. A wrong marker or a stored
// version newer than the expected one is reported as an error and the tag
// is not valid: the read that opened it fails.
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
    // False once the begin marker or the version was refused.
    bool IsValid() const { return m_bValid; }

    // The two halves, for records whose opening and closing lie in different functions.
    static u8 Open(oxStreamIO& stream, u8 version, bool* valid = nullptr);
    static bool CloseTag(oxStreamIO& stream);

private:
    oxStreamIO& m_Stream;
    bool m_bValid = true;
    u8 m_Version;
    bool m_bClosed = false;
    bool m_bCloseResult = true;
};
