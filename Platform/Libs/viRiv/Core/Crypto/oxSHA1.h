#pragma once
// SHA-1 digests: pack headers and entries, file digests.
// The context wraps the system's libcrypto; a digest is 20 bytes in the usual
// order and its text form is 40 upper-case hex digits.
#include "oxString.h"
#include "oxTypes.h"

class oxStreamIO;

enum
{
    E_OX_SHA1_SIZE = 20,
};

class oxSHA1
{
public:
    oxSHA1();
    ~oxSHA1();
    oxSHA1(const oxSHA1&) = delete;
    oxSHA1& operator=(const oxSHA1&) = delete;

    // Begins a new digest; Update and Finish are ignored until Start succeeded.
    bool Start();
    bool Update(const void* data, size_t size);
    // Writes the 20-byte digest; the context must be started again before reuse.
    bool Finish(u8 digest[E_OX_SHA1_SIZE]);

    // One-shot digest of a buffer.
    static bool Compute(const void* data, size_t size, u8 digest[E_OX_SHA1_SIZE]);
    // "%08X%08X%08X%08X%08X" over the five digest words (most significant byte first).
    static oxString ToString(const u8 digest[E_OX_SHA1_SIZE]);
    static bool IsZero(const u8 digest[E_OX_SHA1_SIZE]);

private:
    struct evp_md_ctx_st* m_pCtx;
    bool m_bStarted;
};

// SHA-1 of the next length bytes of a stream, read from its current position in
// blocks of at most 1024 bytes. False (and a zero digest) when the stream is null,
// length is 0 or the stream ends early.
bool sha1_stream(u8 digest[E_OX_SHA1_SIZE], oxStreamIO* stream, u32 length);
