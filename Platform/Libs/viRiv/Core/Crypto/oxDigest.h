#pragma once
// MD5 text digests of files and texts (32 lower-case hex digits).
#include "oxMD5.h"
#include "oxString.h"

class oxFileDigest
{
public:
    // MD5 of the whole file read straight from disk; "" when it cannot be opened.
    static oxString GetFileMD5(const oxUniString& path);
    static oxString GetFileMD5(const char* path);
    // MD5 of the text's bytes, without terminator.
    static oxString GetStringMD5(const oxString& text);
    static oxString ToHex(const u8 digest[E_OX_MD5_SIZE]);
};
