#include "netapiLoginHelper.h"

#include <memory>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/encoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include "oxLog.h"

namespace
{
// Frees a library object through its own release function.
template <auto Release>
struct Free
{
    template <typename T>
    void operator()(T* object) const
    {
        Release(object);
    }
};
using BnPtr = std::unique_ptr<BIGNUM, Free<BN_clear_free>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, Free<EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Free<EVP_PKEY_CTX_free>>;

const size_t kMinModulusBytes = E_LOGIN_DIGEST_CHARS; // the digest fits one block

// The key store of the process. Only the client's public key text is kept: nothing uses the
// private half, and no library object has to outlive the library's own exit clean-up.
struct KeyStore
{
    BnPtr modulus, exponent, privateExponent, firstPrime, secondPrime;
    std::string clientPem;
};

KeyStore& Store()
{
    static KeyStore s_Store;
    return s_Store;
}

// Reads a key number; position names the argument in the Error (never its value).
void ReadNumber(const std::string& text, BnPtr& slot, int position)
{
    if (text.empty())
        return;
    BIGNUM* number = nullptr;
    if (!logLoginHelper::IsKeyNumber(text) || BN_dec2bn(&number, text.c_str()) != int(text.size()))
    {
        BN_clear_free(number);
        OX_ERROR("NETWORK", "Server key number %d is not a decimal number of at most %zu characters: left unchanged",
                 position, size_t(E_LOGIN_KEY_MAX_DIGITS));
        return;
    }
    slot.reset(number);
}

bool HasServerKey()
{
    const KeyStore& store = Store();
    if (store.modulus && store.exponent)
        return true;
    OX_ERROR("NETWORK", "Could not encode the password. No server key specified.");
    return false;
}

// The server key as a library key: the public numbers, and with withPrivate the private
// exponent and the primes when both are set (no CRT values: private operations use the exponent).
PkeyPtr MakeServerKey(bool withPrivate)
{
    const KeyStore& store = Store();
    std::unique_ptr<OSSL_PARAM_BLD, Free<OSSL_PARAM_BLD_free>> builder(OSSL_PARAM_BLD_new());
    if (!builder || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, store.modulus.get()) ||
        !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, store.exponent.get()))
        return nullptr;
    if (withPrivate && !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_D, store.privateExponent.get()))
        return nullptr;
    if (withPrivate && store.firstPrime && store.secondPrime &&
        (!OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, store.firstPrime.get()) ||
         !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, store.secondPrime.get())))
        return nullptr;
    std::unique_ptr<OSSL_PARAM, Free<OSSL_PARAM_free>> params(OSSL_PARAM_BLD_to_param(builder.get()));
    PkeyCtxPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0 ||
        EVP_PKEY_fromdata(context.get(), &key, withPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        return nullptr;
    return PkeyPtr(key);
}

// Raw RSA of one block of the modulus size, the block already checked below the modulus.
std::string RawRsa(const std::string& block, bool decrypt)
{
    PkeyPtr key = MakeServerKey(decrypt);
    if (!key)
        return std::string();
    PkeyCtxPtr context(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!context)
        return std::string();
    const int ready = decrypt ? EVP_PKEY_decrypt_init(context.get()) : EVP_PKEY_encrypt_init(context.get());
    if (ready <= 0 || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) <= 0)
        return std::string();
    const unsigned char* in = (const unsigned char*)block.data();
    size_t size = 0;
    auto run = [&](unsigned char* out) {
        return decrypt ? EVP_PKEY_decrypt(context.get(), out, &size, in, block.size())
                       : EVP_PKEY_encrypt(context.get(), out, &size, in, block.size());
    };
    if (run(nullptr) <= 0)
        return std::string();
    std::string out(size, '\0');
    if (run((unsigned char*)out.data()) <= 0)
        return std::string();
    out.resize(size);
    return out;
}

// True when the block read as a big-endian number lies below the server's modulus.
bool BelowModulus(const std::string& block)
{
    BnPtr number(BN_bin2bn((const unsigned char*)block.data(), int(block.size()), nullptr));
    return number && BN_cmp(number.get(), Store().modulus.get()) < 0;
}

std::string Hex(const unsigned char* bytes, size_t size, const char* digits)
{
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i)
    {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool logLoginHelper::IsKeyNumber(const std::string& text)
{
    if (text.size() > E_LOGIN_KEY_MAX_DIGITS)
        return false;
    const size_t first = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (first == text.size())
        return false;
    for (size_t i = first; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

std::string logLoginHelper::HexToBytes(const std::string& text)
{
    std::string bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int high = HexDigit(text[i]);
        const int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        if (high < 0)
            bytes.push_back('\0');
        else
            bytes.push_back(char(low < 0 ? high : high * 16 + low));
    }
    return bytes;
}

std::string logLoginHelper::PasswordDigest(const std::string& login, const std::string& password)
{
    std::string salted;
    salted.reserve(login.size() + password.size() + 2);
    salted.push_back('$');
    for (char c : login)
        salted.push_back((c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c);
    salted.push_back('$');
    salted += password;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const bool made = EVP_Digest(salted.data(), salted.size(), digest, &size, EVP_sha1(), nullptr) == 1;
    OPENSSL_cleanse(salted.data(), salted.size());
    if (!made || size * 2 != E_LOGIN_DIGEST_CHARS)
        return std::string();
    std::string text = Hex(digest, size, "0123456789ABCDEF");
    OPENSSL_cleanse(digest, sizeof(digest));
    return text;
}

void logLoginHelper::SetServerPublicKey(const std::string& modulus, const std::string& exponent)
{
    KeyStore& store = Store();
    ReadNumber(modulus, store.modulus, 1);
    ReadNumber(exponent, store.exponent, 2);
    store.privateExponent.reset();
    store.firstPrime.reset();
    store.secondPrime.reset();
}

void logLoginHelper::SetServerFullKey(const std::string& modulus, const std::string& exponent,
                                      const std::string& privateExponent, const std::string& firstPrime,
                                      const std::string& secondPrime)
{
    KeyStore& store = Store();
    ReadNumber(modulus, store.modulus, 1);
    ReadNumber(exponent, store.exponent, 2);
    ReadNumber(privateExponent, store.privateExponent, 3);
    ReadNumber(firstPrime, store.firstPrime, 4);
    ReadNumber(secondPrime, store.secondPrime, 5);
}

std::string logLoginHelper::PublicEncrypt(const std::string& login, const std::string& password)
{
    if (!HasServerKey())
        return std::string();
    const size_t blockSize = size_t(BN_num_bytes(Store().modulus.get()));
    if (blockSize < kMinModulusBytes)
    {
        // A smaller key would send only part of the digest.
        OX_ERROR("NETWORK", "Could not encode the password. The server key is under %zu bytes.", kMinModulusBytes);
        return std::string();
    }
    std::string block = PasswordDigest(login, password);
    if (block.empty())
        return std::string();
    block.resize(blockSize, '\0');
    std::string cipher;
    ERR_clear_error();
    if (BelowModulus(block))
        cipher = RawRsa(block, false);
    OPENSSL_cleanse(block.data(), block.size());
    if (cipher.size() != blockSize)
        return std::string();
    return Hex((const unsigned char*)cipher.data(), cipher.size(), "0123456789abcdef");
}

std::string logLoginHelper::PublicEncryptWebService(const std::string& login, const std::string& password)
{
    if (!HasServerKey())
        return std::string();
    return PasswordDigest(login, password);
}

std::string logLoginHelper::PrivateDecrypt(const std::string& text)
{
    const KeyStore& store = Store();
    if (!store.modulus || !store.exponent || !store.privateExponent)
        return std::string();
    const size_t blockSize = size_t(BN_num_bytes(store.modulus.get()));
    std::string bytes = HexToBytes(text);
    if (bytes.size() > blockSize || !BelowModulus(bytes))
        return std::string();
    // The same number written over the whole block.
    bytes.insert(bytes.begin(), blockSize - bytes.size(), '\0');
    ERR_clear_error();
    std::string plain = RawRsa(bytes, true);
    if (plain.size() != blockSize)
        return std::string();
    return plain;
}

void logLoginHelper::GetClientPublicKey(std::vector<std::string>& list)
{
    list.clear();
    KeyStore& store = Store();
    if (store.clientPem.empty())
    {
        PkeyCtxPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
        BnPtr exponent(BN_new());
        EVP_PKEY* made = nullptr;
        if (context && exponent && BN_set_word(exponent.get(), E_LOGIN_CLIENT_KEY_EXPONENT) &&
            EVP_PKEY_keygen_init(context.get()) > 0 &&
            EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), int(E_LOGIN_CLIENT_KEY_BITS)) > 0 &&
            EVP_PKEY_CTX_set1_rsa_keygen_pubexp(context.get(), exponent.get()) > 0)
            EVP_PKEY_generate(context.get(), &made);
        PkeyPtr key(made);
        std::unique_ptr<OSSL_ENCODER_CTX, Free<OSSL_ENCODER_CTX_free>> encoder(
            key ? OSSL_ENCODER_CTX_new_for_pkey(key.get(), OSSL_KEYMGMT_SELECT_PUBLIC_KEY, "PEM", "type-specific",
                                                nullptr)
                : nullptr);
        unsigned char* data = nullptr;
        size_t size = 0;
        if (encoder && OSSL_ENCODER_to_data(encoder.get(), &data, &size) == 1 && data)
            store.clientPem.assign((const char*)data, size);
        OPENSSL_free(data);
        if (store.clientPem.empty())
            OX_ERROR("NETWORK", "The client key pair could not be made");
    }
    list.push_back(store.clientPem);
    list.push_back(std::string());
}
