/*
 * Feeds files in 1024-byte blocks, or texts in one piece, through oxMD5 and formats the digest as
 * hex.
 */
#include "oxDigest.h"

#include <cstdio>
#include <string>

#include "oxStringUtils.h"

oxString oxFileDigest::GetFileMD5(const oxUniString& path)
{
    return GetFileMD5(oxStringUtil::WideToUtf8(path).c_str());
}

oxString oxFileDigest::GetFileMD5(const char* path)
{
    if (!path || !*path)
        return oxString();
    FILE* file = fopen(path, "rb");
    if (!file)
        return oxString();
    oxMD5 ctx;
    u8 block[1024];
    size_t got;
    while ((got = fread(block, 1, sizeof(block), file)) > 0)
        ctx.Update(block, got);
    // fread returns 0 both at the end and on an error, so the stream must be asked before fclose;
    // a partly read file gives an empty string.
    const bool readError = ferror(file) != 0;
    fclose(file);
    u8 digest[E_OX_MD5_SIZE];
    ctx.Final(digest);
    if (readError)
        return oxString();
    return ToHex(digest);
}

oxString oxFileDigest::GetStringMD5(const oxString& text)
{
    u8 digest[E_OX_MD5_SIZE];
    oxMD5::Compute(text.c_str(), text.GetLength(), digest);
    return ToHex(digest);
}

oxString oxFileDigest::ToHex(const u8 digest[E_OX_MD5_SIZE])
{
    char text[2 * E_OX_MD5_SIZE + 1];
    // Each terminator is overwritten by the next pair; the last lands in text[32].
    for (int i = 0; i < E_OX_MD5_SIZE; ++i)
        snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return oxString(text);
}
