/*
 * Wraps a libcrypto MD5 context whose first digest is already started by the constructor;
 * m_bStarted makes Update and Final fail outside a started digest.
 */
#include "oxMD5.h"

#include <cstring>

#include <openssl/evp.h>

oxMD5::oxMD5() : m_pCtx(EVP_MD_CTX_new()), m_bStarted(false) { Init(); }

oxMD5::~oxMD5() { EVP_MD_CTX_free(m_pCtx); }

bool oxMD5::Init()
{
    m_bStarted = m_pCtx && EVP_DigestInit_ex(m_pCtx, EVP_md5(), nullptr) == 1;
    return m_bStarted;
}

bool oxMD5::Update(const void* data, size_t size)
{
    if (!m_bStarted)
        return false;
    if (size == 0)
        return true;
    return EVP_DigestUpdate(m_pCtx, data, size) == 1;
}

bool oxMD5::Final(u8 digest[E_OX_MD5_SIZE])
{
    unsigned int len = 0;
    const bool ok = m_bStarted && EVP_DigestFinal_ex(m_pCtx, digest, &len) == 1 && len == E_OX_MD5_SIZE;
    // On failure the caller gets zeros instead of a partly written digest, and must check the
    // result to tell.
    if (!ok)
        memset(digest, 0, E_OX_MD5_SIZE);
    m_bStarted = false;
    if (m_pCtx)
        EVP_MD_CTX_reset(m_pCtx);
    return ok;
}

bool oxMD5::Compute(const void* data, size_t size, u8 digest[E_OX_MD5_SIZE])
{
    oxMD5 ctx;
    ctx.Update(data, size);
    return ctx.Final(digest);
}
