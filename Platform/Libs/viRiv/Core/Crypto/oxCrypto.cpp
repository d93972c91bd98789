/*
 * Runs RC4 in place over caller buffers. Init hashes the phrase into m_Key, selects libcrypto's
 * cipher or the built-in one and only then sets m_bKeyReady; without that flag the buffer calls
 * fail. Encrypting and decrypting share one private Apply, because XORing the same keystream twice
 * gives back the plain bytes. Faults below the public methods travel as oxCryptoException, whose
 * text names the failing step, and end there as a log line and a false result. Apply and
 * ReleaseNoLock take no lock themselves: their callers already hold m_Lock.
 */
#include "oxCrypto.h"

#include <cstring>
#include <mutex>
#include <utility>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "oxLog.h"
#include "oxMD5.h"
#include "oxMem.h"

namespace
{
bool s_bForceBuiltin = false;

// libcrypto keeps RC4 in its legacy provider; load it into a private context so
// the process-wide default context stays untouched. The context and the fetched
// cipher live until the process ends (libcrypto cleans up at exit itself), so no
// global destructor can run after them.
EVP_CIPHER* FetchRC4()
{
    // The static initialiser runs once, even with several threads arriving together. A null result
    // is kept as well, so a failed load is not tried again in this process.
    static EVP_CIPHER* s_pCipher = []() -> EVP_CIPHER* {
        OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
        if (!ctx)
            return nullptr;
        EVP_CIPHER* cipher = nullptr;
        // Loading a provider explicitly stops libcrypto from loading the default one by itself in
        // that context, hence the second load.
        if (OSSL_PROVIDER_load(ctx, "legacy") && OSSL_PROVIDER_load(ctx, "default"))
            cipher = EVP_CIPHER_fetch(ctx, "RC4", nullptr);
        // Errors queued by a failed load or fetch are dropped, or a later LastCryptoText on this
        // thread would report them for an unrelated operation.
        ERR_clear_error();
        return cipher;
    }();
    return s_pCipher;
}

// Takes the oldest queued libcrypto error of this thread and discards the rest. The buffer is
// written only when an error is pending, so callers must use the returned pointer and not the
// buffer.
const char* LastCryptoText(char* buffer, size_t size)
{
    const unsigned long code = ERR_get_error();
    if (code == 0)
        return "No error!";
    ERR_error_string_n(code, buffer, size);
    ERR_clear_error();
    return buffer;
}
} // namespace

// ---------------------------------------------------------------------------
oxCryptoException::oxCryptoException(const char* text) : m_pText(nullptr)
{
    if (text)
    {
        const size_t n = strlen(text) + 1;
        // If the allocation fails the text stays null, and GetText then yields an empty string.
        m_pText = (char*)OX_MALLOC(n, 0);
        if (m_pText)
            memcpy(m_pText, text, n);
    }
}

oxCryptoException::oxCryptoException(const oxCryptoException& other) : oxCryptoException(other.m_pText) {}

oxCryptoException& oxCryptoException::operator=(const oxCryptoException& other)
{
    if (this != &other)
    {
        // The copy leaves this block holding the old text, and its destructor frees it.
        oxCryptoException copy(other);
        std::swap(m_pText, copy.m_pText);
    }
    return *this;
}

oxCryptoException::~oxCryptoException()
{
    if (m_pText)
        OX_FREE(m_pText);
}

// ---------------------------------------------------------------------------
void oxRC4::SetKey(const u8* key, u32 keyLength)
{
    // Without a key the table stays at the identity permutation; ReleaseNoLock uses this to
    // overwrite a schedule derived from an earlier key.
    for (u32 i = 0; i < 256; ++i)
        m_InitialState[i] = (u8)i;
    if (!key || keyLength == 0)
        return;
    u8 j = 0;
    for (u32 i = 0; i < 256; ++i)
    {
        // The sum wraps modulo 256 by the cast, so j always indexes inside the table. A 16-byte
        // key is run through 16 times over the 256 steps.
        j = (u8)(j + m_InitialState[i] + key[i % keyLength]);
        std::swap(m_InitialState[i], m_InitialState[j]);
    }
}

void oxRC4::Apply(u8* data, size_t size) const
{
    u8 s[256];
    // The swaps below work on a copy, which keeps the schedule intact for the next call.
    memcpy(s, m_InitialState, sizeof(s));
    u8 i = 0, j = 0;
    for (size_t n = 0; n < size; ++n)
    {
        i = (u8)(i + 1);
        j = (u8)(j + s[i]);
        std::swap(s[i], s[j]);
        // The cast wraps the index: 200 + 100 = 300 selects entry 44.
        data[n] ^= s[(u8)(s[i] + s[j])];
    }
}

// ---------------------------------------------------------------------------
oxCrypto::oxCrypto() : m_bKeyReady(false), m_Key{}, m_pCipher(nullptr) {}

oxCrypto::~oxCrypto()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    ReleaseNoLock();
}

void oxCrypto::SetForceBuiltinCipher(bool force) { s_bForceBuiltin = force; }

bool oxCrypto::IsInitialised() const { return m_bKeyReady; }

bool oxCrypto::Init(const char* passPhrase)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    OX_ASSERT(passPhrase, "CORE", "_pszPassword is NULL!");
    // The earlier key goes first, so a failed Init leaves the object without a key even if it had
    // one before.
    ReleaseNoLock();
    try
    {
        if (!passPhrase)
            throw oxCryptoException("CryptHashData");
        // The 128-bit key is the MD5 of the phrase's characters, without terminator.
        if (!oxMD5::Compute(passPhrase, strlen(passPhrase), m_Key))
            throw oxCryptoException("CryptHashData");
        // The force flag is read only here; changing it does not affect objects that already hold
        // a key.
        m_pCipher = s_bForceBuiltin ? nullptr : FetchRC4();
        m_Builtin.SetKey(m_Key, E_KEY_SIZE);
        m_bKeyReady = true;
        return true;
    }
    catch (const oxCryptoException& e)
    {
        char text[256];
        OX_ERROR("CORE", "oxCrypto: ERROR in %s() msg:<%s>", e.GetText(), LastCryptoText(text, sizeof(text)));
        ReleaseNoLock();
        return false;
    }
}

void oxCrypto::Apply(u8* data, u32 size, const char* callName)
{
    // A null buffer is accepted only with size 0, and even an empty request needs a ready key.
    if (!m_bKeyReady || (!data && size))
        throw oxCryptoException(callName);
    if (size == 0)
        return;
    if (!m_pCipher)
    {
        m_Builtin.Apply(data, size);
        return;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int outLen = 0, finalLen = 0;
    // A new context for each call restarts the keystream. No key length is set because libcrypto's
    // RC4 defaults to 16 bytes, which is E_KEY_SIZE.
    const bool ok = ctx && EVP_EncryptInit_ex2(ctx, m_pCipher, m_Key, nullptr, nullptr) == 1 &&
                    EVP_EncryptUpdate(ctx, data, &outLen, data, (int)size) == 1 &&
                    EVP_EncryptFinal_ex(ctx, data + outLen, &finalLen) == 1 && (u32)(outLen + finalLen) == size;
    // Freeing a null context is allowed, so this also covers a failed allocation.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw oxCryptoException(callName);
}

bool oxCrypto::GetEncryptBufferSize(u32& size, u32 bufferLength)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_bKeyReady)
    {
        OX_ERROR("CORE", "GetEncryptBufferSize: ERROR in %s() msg <%s>", "CryptEncrypt", "no key");
        return false;
    }
    // A stream cipher: the enciphered block is as long as the plain one.
    return true;
}

bool oxCrypto::EncryptBuffer(u8* data, u32& size, u32 bufferLength)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    try
    {
        if (bufferLength < size)
            throw oxCryptoException("CryptEncrypt");
        Apply(data, size, "CryptEncrypt");
        return true;
    }
    catch (const oxCryptoException& e)
    {
        char text[256];
        // The room check fails before libcrypto is called, so its error queue has nothing to say
        // about it and the reason is given here.
        const char* why = bufferLength < size ? "More data is available." : LastCryptoText(text, sizeof(text));
        OX_ERROR("CORE", "EncryptBuffer: ERROR in %s() msg <%s>", e.GetText(), why);
        return false;
    }
}

bool oxCrypto::DecryptBuffer(u8* data, u32& size)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    try
    {
        Apply(data, size, "CryptDecrypt");
        return true;
    }
    catch (const oxCryptoException& e)
    {
        char text[256];
        OX_ERROR("CORE", "DecryptBuffer: ERROR in %s() msg <%s>", e.GetText(), LastCryptoText(text, sizeof(text)));
        return false;
    }
}

void oxCrypto::Release()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    ReleaseNoLock();
}

void oxCrypto::ReleaseNoLock()
{
    // The pointer is only dropped, not freed: the fetched cipher is shared by every oxCrypto in
    // the process.
    m_pCipher = nullptr;
    memset(m_Key, 0, sizeof(m_Key));
    m_Builtin.SetKey(nullptr, 0);
    m_bKeyReady = false;
}
