#include "oxSHA1.h"

#include <cstdio>
#include <cstring>

#include <openssl/evp.h>

#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
// The SHA-1 implementation, fetched once for the process: a start with the generic EVP_sha1()
// looks the implementation up again each time, which costs more than hashing a small file. Kept
// until the process ends; the generic one serves when the fetch fails.
const EVP_MD* Sha1Method()
{
    static const EVP_MD* const s_pFetched = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    return s_pFetched ? s_pFetched : EVP_sha1();
}
} // namespace

oxSHA1::oxSHA1() : m_pCtx(EVP_MD_CTX_new()), m_bStarted(false) {}

oxSHA1::~oxSHA1() { EVP_MD_CTX_free(m_pCtx); }

bool oxSHA1::Start()
{
    m_bStarted = m_pCtx && EVP_DigestInit_ex(m_pCtx, Sha1Method(), nullptr) == 1;
    return m_bStarted;
}

bool oxSHA1::Update(const void* data, size_t size)
{
    if (!m_bStarted)
        return false;
    if (size == 0)
        return true;
    return EVP_DigestUpdate(m_pCtx, data, size) == 1;
}

bool oxSHA1::Finish(u8 digest[E_OX_SHA1_SIZE])
{
    if (!m_bStarted)
    {
        memset(digest, 0, E_OX_SHA1_SIZE);
        return false;
    }
    m_bStarted = false;
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(m_pCtx, digest, &len) != 1 || len != E_OX_SHA1_SIZE)
    {
        memset(digest, 0, E_OX_SHA1_SIZE);
        return false;
    }
    return true;
}

bool oxSHA1::Compute(const void* data, size_t size, u8 digest[E_OX_SHA1_SIZE])
{
    oxSHA1 ctx;
    if (!ctx.Start() || !ctx.Update(data, size))
    {
        memset(digest, 0, E_OX_SHA1_SIZE);
        return false;
    }
    return ctx.Finish(digest);
}

oxString oxSHA1::ToString(const u8 digest[E_OX_SHA1_SIZE])
{
    u32 words[5];
    for (int i = 0; i < 5; ++i)
        words[i] = ((u32)digest[4 * i] << 24) | ((u32)digest[4 * i + 1] << 16) | ((u32)digest[4 * i + 2] << 8) |
                   (u32)digest[4 * i + 3];
    char text[48];
    snprintf(text, sizeof(text), "%08X%08X%08X%08X%08X", words[0], words[1], words[2], words[3], words[4]);
    return oxString(text);
}

bool oxSHA1::IsZero(const u8 digest[E_OX_SHA1_SIZE])
{
    for (int i = 0; i < E_OX_SHA1_SIZE; ++i)
        if (digest[i])
            return false;
    return true;
}

bool sha1_stream(u8 digest[E_OX_SHA1_SIZE], oxStreamIO* stream, u32 length)
{
    OX_ASSERT(stream, "CORE", "_pSrcStream is NULL!");
    OX_ASSERT(length != 0, "CORE", "_StreamSize == 0!");
    if (!stream || length == 0)
    {
        memset(digest, 0, E_OX_SHA1_SIZE);
        OX_ERROR("CORE", "sha1_stream : error, invalid parameters\n");
        return false;
    }

    oxSHA1 ctx;
    ctx.Start();
    u8 block[1024];
    u32 blockSize = length < sizeof(block) ? length : (u32)sizeof(block);
    u32 remaining = length;
    while (remaining > 0)
    {
        const u32 got = stream->Read(block, 1, blockSize);
        if (got != blockSize)
        {
            memset(digest, 0, E_OX_SHA1_SIZE);
            // A short stream is an input fault, not a programming one: report it without ending the process.
            OX_ERROR("CORE", "sha1_stream : error in reading stream\n");
            return false;
        }
        ctx.Update(block, blockSize);
        remaining -= blockSize;
        if (remaining < blockSize)
            blockSize = remaining;
    }
    return ctx.Finish(digest);
}
