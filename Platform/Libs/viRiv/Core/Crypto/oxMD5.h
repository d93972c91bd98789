#pragma once
// MD5 digests (RFC 1321) over the system's libcrypto: transfer checks and the
// key material of the pack tables.
#include "oxTypes.h"

enum
{
    E_OX_MD5_SIZE = 16,
};

class oxMD5
{
public:
    oxMD5();
    ~oxMD5();
    oxMD5(const oxMD5&) = delete;
    oxMD5& operator=(const oxMD5&) = delete;

    bool Init();
    bool Update(const void* data, size_t size);
    // Writes the 16-byte digest and clears the context; Init starts a new one.
    bool Final(u8 digest[E_OX_MD5_SIZE]);

    static bool Compute(const void* data, size_t size, u8 digest[E_OX_MD5_SIZE]);

private:
    struct evp_md_ctx_st* m_pCtx;
    bool m_bStarted;
};
