#pragma once
// Symmetric cipher for the pack file tables: RC4 keyed with the 128-bit MD5 of a
// pass phrase. Every call starts again from the key's initial state, so buffers
// are enciphered independently and keep their length.
//
// RC4 comes from libcrypto's legacy provider, loaded into a private library
// context; when that provider is missing at run time, the built-in oxRC4 below
// takes over with identical output.
#include "oxCriticalSection.h"
#include "oxTypes.h"

// Error raised inside the cipher operations and turned into a log line there.
class oxCryptoException
{
public:
    explicit oxCryptoException(const char* text);
    oxCryptoException(const oxCryptoException& other);
    oxCryptoException& operator=(const oxCryptoException& other);
    ~oxCryptoException();
    const char* GetText() const { return m_pText ? m_pText : ""; }

private:
    char* m_pText;
};

// Plain RC4 (key schedule kept, keystream restarted on every Apply).
class oxRC4
{
public:
    void SetKey(const u8* key, u32 keyLength);
    // XORs the keystream from its first byte over data, in place.
    void Apply(u8* data, size_t size) const;

private:
    u8 m_InitialState[256] = {};
};

class oxCrypto
{
public:
    enum
    {
        E_KEY_SIZE = 16, // 128 bits
    };

    oxCrypto();
    virtual ~oxCrypto();
    oxCrypto(const oxCrypto&) = delete;
    oxCrypto& operator=(const oxCrypto&) = delete;

    bool IsInitialised() const;
    // Derives the key from the pass phrase; false (and not initialised) on failure.
    bool Init(const char* passPhrase);
    // size receives the enciphered size of size bytes (the same: a stream cipher).
    bool GetEncryptBufferSize(u32& size, u32 bufferLength);
    // Enciphers size bytes in place; bufferLength is the room available.
    bool EncryptBuffer(u8* data, u32& size, u32 bufferLength);
    bool DecryptBuffer(u8* data, u32& size);
    void Release();

    // True when the cipher runs through libcrypto, false when the built-in RC4 is used.
    bool UsesSystemCipher() const { return m_pCipher != nullptr; }
    // Tests: force the built-in RC4 for the next Init.
    static void SetForceBuiltinCipher(bool force);

private:
    void Apply(u8* data, u32 size, const char* callName);
    void ReleaseNoLock();

    oxCriticalSection m_Lock;
    bool m_bKeyReady;
    u8 m_Key[E_KEY_SIZE];
    struct evp_cipher_st* m_pCipher; // shared process-wide RC4, null when the built-in one is used
    oxRC4 m_Builtin;
};
