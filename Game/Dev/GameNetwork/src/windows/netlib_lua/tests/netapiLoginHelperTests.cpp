// logLoginHelper: digests, raw RSA against a key pair made here, the readers and the client key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/evp.h>

#include "netapiLoginHelper.h"
#include "oxLog.h"

namespace
{
// The unique_ptr deleters here let a failed ASSERT leave a test early without losing the BIGNUM or
// key, since ASSERT returns from the function at once.
struct BnFree
{
    void operator()(BIGNUM* number) const { BN_free(number); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The counter belongs to the one log of the process and keeps what earlier tests added. Tests
// therefore read it first and compare with that value plus the expected number, never with a fixed
// total.
u64 ErrorCount() { return oxLog::s_GetInstance()->GetErrorCount(); }

// The loop variable is unsigned so that the shift gives an index from 0 to 15. The byte 0xAF gives
// 'a' then 'f', while a negative signed char would index before the digits.
std::string LowerHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes)
    {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

std::string Decimal(const BIGNUM* number)
{
    // BN_bn2dec allocates its text, or gives null on failure. The text is copied before
    // OPENSSL_free releases it, and a null becomes an empty string.
    char* text = BN_bn2dec(number);
    std::string out = text ? text : "";
    OPENSSL_free(text);
    return out;
}

// A 512-bit key pair made for the test, its numbers in decimal.
struct TestKey
{
    // The checks in here are EXPECT because ASSERT needs a function that can return, which a
    // constructor is not. A failure is still reported, and the test goes on with whatever numbers
    // were read.
    TestKey()
    {
        // The bit count is read from a variable argument list as a size_t, so the cast is needed:
        // a plain int could be read at the wrong width. 512 bits make a 64-byte modulus, hence the
        // 128 hexadecimal digits expected of a cipher.
        key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(512)));
        const char* names[5] = {OSSL_PKEY_PARAM_RSA_N, OSSL_PKEY_PARAM_RSA_E, OSSL_PKEY_PARAM_RSA_D,
                                OSSL_PKEY_PARAM_RSA_FACTOR1, OSSL_PKEY_PARAM_RSA_FACTOR2};
        for (int i = 0; i < 5; ++i)
        {
            // Starting from null makes EVP_PKEY_get_bn_param allocate a new number, which the
            // unique_ptr then owns. A pointer left from the round before would be written into
            // instead.
            BIGNUM* number = nullptr;
            EXPECT_EQ(EVP_PKEY_get_bn_param(key.get(), names[i], &number), 1);
            numbers[i].reset(number);
            text[i] = Decimal(number);
        }
    }
    // pow(block, e, n) (or d with the private exponent) in lower-case hexadecimal, computed
    // apart from the helper.
    std::string Power(const std::string& block, bool withPrivate = false) const
    {
        // The block is read as one big-endian number, so its first byte weighs most and leading
        // zero bytes do not change the value.
        BnPtr m(BN_bin2bn((const unsigned char*)block.data(), int(block.size()), nullptr));
        BnPtr c(BN_new());
        std::unique_ptr<BN_CTX, void (*)(BN_CTX*)> context(BN_CTX_new(), BN_CTX_free);
        EXPECT_EQ(BN_mod_exp(c.get(), m.get(), numbers[withPrivate ? 2 : 1].get(), numbers[0].get(), context.get()), 1);
        // The result is padded on the left to the length of the block. Without that, a cipher that
        // happens to start with a zero byte would come out shorter than 128 digits and the
        // comparisons would fail now and then.
        std::string bytes(block.size(), '\0');
        EXPECT_EQ(BN_bn2binpad(c.get(), (unsigned char*)bytes.data(), int(bytes.size())), int(bytes.size()));
        return LowerHex(bytes);
    }
    PkeyPtr key;
    // The same order as text below: index 0 is the modulus, and Power takes index 1 or 2 as its
    // exponent.
    BnPtr numbers[5];
    std::string text[5]; // n, e, d, p, q
};

TEST(LoginHelper, DigestLowersOnlyTheLoginLettersAToZ)
{
    struct Row
    {
        std::string login, password, digest;
    };
    // The first two rows differ only in the case of the login and share a digest. The third has
    // the same password under another login, which shows that the login goes into the digest.
    const Row rows[] = {
        {"bob", "Secret", "EE684A055E991C0F5B1B0A4C56D5B80092AA02BA"},
        {"BOB", "Secret", "EE684A055E991C0F5B1B0A4C56D5B80092AA02BA"},
        {"ann", "Secret", "D2C3025B714367123D69D57499C9954CCF858121"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(logLoginHelper::PasswordDigest(row.login, row.password), row.digest) << row.login;
    EXPECT_NE(logLoginHelper::PasswordDigest("bob", "secret"), rows[0].digest);
    // Bytes outside A to Z keep their case, and a zero byte is part of the password.
    EXPECT_NE(logLoginHelper::PasswordDigest("\xC3\x89ve", "x"), logLoginHelper::PasswordDigest("\xC3\xA9ve", "x"));
    // The length 3 keeps the bytes after the zero. Built from the literal alone, the string would
    // end at "a" and both sides would be equal.
    EXPECT_NE(logLoginHelper::PasswordDigest("bob", std::string("a\0b", 3)),
              logLoginHelper::PasswordDigest("bob", "a"));
}

TEST(LoginHelper, WithoutAServerKeyBothEncryptionsGiveNothingAndAnError)
{
    logLoginHelper helper;
    const u64 errors = ErrorCount();
    EXPECT_EQ(helper.PublicEncrypt("bob", "Secret"), "");
    EXPECT_EQ(helper.PublicEncryptWebService("bob", "Secret"), "");
    EXPECT_EQ(helper.PrivateDecrypt("00"), "");
    // Exactly two for three calls: each encryption logs one Error, and PrivateDecrypt returns its
    // empty string without one.
    EXPECT_EQ(ErrorCount(), errors + 2);
    // A modulus alone is no key.
    helper.SetServerPublicKey("12345", "");
    EXPECT_EQ(helper.PublicEncryptWebService("bob", "Secret"), "");
}

TEST(LoginHelper, EncryptsRawAndDecryptsBackWithTheFullKey)
{
    const TestKey key;
    logLoginHelper helper, other;
    helper.SetServerFullKey(key.text[0], key.text[1], key.text[2], key.text[3], key.text[4]);
    const std::string digest = logLoginHelper::PasswordDigest("bob", "Secret");
    const std::string cipher = helper.PublicEncrypt("Bob", "Secret");
    ASSERT_EQ(cipher.size(), 128u);
    // The expected block is the 40 digest characters followed by 24 zero bytes. It starts with
    // 'E', 0x45, while a 512-bit modulus starts with a byte of at least 0x80, so the block is
    // below the modulus for every generated key.
    std::string block = digest;
    block.resize(64, '\0');
    EXPECT_EQ(cipher, key.Power(block));
    // Every helper works on the one key store.
    EXPECT_EQ(other.PublicEncrypt("bob", "Secret"), cipher);
    // The web service form gives the plain digest and not a cipher, though it too needs a key to
    // be set.
    EXPECT_EQ(other.PublicEncryptWebService("BOB", "Secret"), digest);
    EXPECT_NE(helper.PublicEncrypt("bob", "secret"), cipher);
    EXPECT_EQ(helper.PrivateDecrypt(cipher), block);
    // Private operations need no primes.
    helper.SetServerPublicKey(key.text[0], key.text[1]);
    // Setting the public key drops the private exponent given earlier, so decryption stops while
    // encryption goes on with the same result.
    EXPECT_EQ(helper.PrivateDecrypt(cipher), "");
    EXPECT_EQ(helper.PublicEncrypt("bob", "Secret"), cipher);
    // Empty texts leave their numbers as they were. The modulus and public exponent from the call
    // before stay, and only the private exponent is added.
    helper.SetServerFullKey("", "", key.text[2], "", "");
    EXPECT_EQ(helper.PrivateDecrypt(cipher), block);
    // A block of fewer bytes is the same number.
    EXPECT_EQ(helper.PrivateDecrypt("5"), logLoginHelper::HexToBytes(key.Power(std::string(63, '\0') + "\x05", true)));
}

TEST(LoginHelper, BlocksNotBelowTheModulusAndSmallKeysAreRefused)
{
    const TestKey key;
    logLoginHelper helper;
    helper.SetServerFullKey(key.text[0], key.text[1], key.text[2], "", "");
    // The modulus itself, and a block longer than the modulus.
    BnPtr modulus(BN_dup(key.numbers[0].get()));
    std::string bytes(64, '\0');
    BN_bn2binpad(modulus.get(), (unsigned char*)bytes.data(), 64);
    EXPECT_EQ(helper.PrivateDecrypt(LowerHex(bytes)), "");
    EXPECT_EQ(helper.PrivateDecrypt(std::string(128, 'f')), "");
    // The power of a zero block is zero, so this is 65 zero bytes. The value is below any modulus,
    // and the block is refused for its length alone.
    EXPECT_EQ(helper.PrivateDecrypt("00" + key.Power(std::string(64, '\0'))), "");
    // A 64-byte modulus under every digest block: 2^504 + 1.
    BnPtr low(BN_new());
    // Bit 504 is the lowest bit of the 64th byte, so the modulus has full length but begins with
    // 0x01. A digest block begins with 0x45 and is therefore larger as a number.
    ASSERT_EQ(BN_set_bit(low.get(), 504), 1);
    ASSERT_EQ(BN_add_word(low.get(), 1), 1);
    helper.SetServerPublicKey(Decimal(low.get()), "3");
    EXPECT_EQ(helper.PublicEncrypt("bob", "Secret"), "");
    // Under 40 bytes: nothing, with an Error, rather than part of the digest.
    BnPtr small(BN_new());
    // 2^310 + 1 has 311 bits and takes 39 bytes, one fewer than the 40 characters of the digest.
    ASSERT_EQ(BN_set_bit(small.get(), 310), 1);
    ASSERT_EQ(BN_add_word(small.get(), 1), 1);
    helper.SetServerPublicKey(Decimal(small.get()), "3");
    const u64 errors = ErrorCount();
    EXPECT_EQ(helper.PublicEncrypt("bob", "Secret"), "");
    EXPECT_EQ(ErrorCount(), errors + 1);
    // The digest alone does not have to fit the modulus, so the web service form still works under
    // this key.
    EXPECT_EQ(helper.PublicEncryptWebService("bob", "Secret"), logLoginHelper::PasswordDigest("bob", "Secret"));
}

TEST(LoginHelper, KeyNumbersAreAMinusAndDigitsElseKeptWithAnError)
{
    struct Row
    {
        std::string text;
        bool valid;
    };
    // The length limit is tried on both sides: a text of exactly the maximum passes, also when one
    // of its characters is the minus, and one digit more fails.
    const Row rows[] = {
        {"0", true},
        {"12345", true},
        {"-17", true},
        {std::string(E_LOGIN_KEY_MAX_DIGITS, '9'), true},
        {"-" + std::string(E_LOGIN_KEY_MAX_DIGITS - 1, '9'), true},
        {std::string(E_LOGIN_KEY_MAX_DIGITS + 1, '9'), false},
        {"", false},
        {"-", false},
        {"+5", false},
        {" 5", false},
        {"5 ", false},
        {"1a", false},
        {"0x10", false},
        {std::string("1\0"
                     "2",
                     3),
         false},
    };
    // The failure text shows only the first 12 characters, as some rows are as long as the digit
    // limit.
    for (const Row& row : rows)
        EXPECT_EQ(logLoginHelper::IsKeyNumber(row.text), row.valid) << row.text.substr(0, 12);

    const TestKey key;
    logLoginHelper helper;
    helper.SetServerPublicKey(key.text[0], key.text[1]);
    const std::string cipher = helper.PublicEncrypt("bob", "Secret");
    ASSERT_EQ(cipher.size(), 128u);
    const u64 errors = ErrorCount();
    helper.SetServerPublicKey("12x", "-");
    // One Error for each of the two refused texts. The cipher below is unchanged because both old
    // numbers were kept.
    EXPECT_EQ(ErrorCount(), errors + 2);
    EXPECT_EQ(helper.PublicEncrypt("bob", "Secret"), cipher);
    // A negative modulus is read but no key works with it.
    helper.SetServerPublicKey("-" + key.text[0], "");
    EXPECT_EQ(helper.PublicEncrypt("bob", "Secret"), "");
}

TEST(LoginHelper, HexTextReadsPairsAndALastDigitAlone)
{
    struct Row
    {
        std::string text, bytes;
    };
    // The digits of a pair count up to the first character that is not hexadecimal: "1g" gives 1
    // and "g1" gives 0. Such a pair still yields a byte and reading goes on, so "zz41" becomes a
    // zero byte and 'A'.
    const Row rows[] = {
        {"", ""},
        {"0aFF", "\x0a\xff"},
        {"abc", "\xab\x0c"},
        {"a", "\x0a"},
        {"zz", std::string(1, '\0')},
        {"1g", "\x01"},
        {"g1", std::string(1, '\0')},
        {"zz41", std::string("\0A", 2)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(logLoginHelper::HexToBytes(row.text), row.bytes) << row.text;
}

TEST(LoginHelper, ClientKeyIsOnePemOf512BitsAndExponent37)
{
    logLoginHelper helper;
    // Five entries go in and two come out, so the call replaces the contents of the list and does
    // not append to them.
    std::vector<std::string> list = {"a", "b", "c", "d", "e"};
    helper.GetClientPublicKey(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], "");
    const std::string pem = list[0];
    EXPECT_EQ(pem.rfind("-----BEGIN RSA PUBLIC KEY-----\n", 0), 0u);
    // 29 is the length of the closing line with its newline, which also shows that nothing follows
    // it.
    EXPECT_EQ(pem.substr(pem.size() - 29), "-----END RSA PUBLIC KEY-----\n");
    helper.GetClientPublicKey(list);
    EXPECT_EQ(list, (std::vector<std::string>{pem, ""}));

    EVP_PKEY* read = nullptr;
    // The type-specific structure is the bare RSA form that belongs to the "RSA PUBLIC KEY"
    // heading. The decoder keeps the address of read and fills it only when the data is decoded.
    std::unique_ptr<OSSL_DECODER_CTX, void (*)(OSSL_DECODER_CTX*)> decoder(
        OSSL_DECODER_CTX_new_for_pkey(&read, "PEM", "type-specific", "RSA", OSSL_KEYMGMT_SELECT_PUBLIC_KEY, nullptr,
                                      nullptr),
        OSSL_DECODER_CTX_free);
    ASSERT_TRUE(decoder);
    const unsigned char* data = (const unsigned char*)pem.data();
    size_t size = pem.size();
    ASSERT_EQ(OSSL_DECODER_from_data(decoder.get(), &data, &size), 1);
    PkeyPtr key(read);
    EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 512);
    BIGNUM* exponent = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_E, &exponent), 1);
    BnPtr owned(exponent);
    EXPECT_EQ(BN_get_word(exponent), 37u);
    // No private half goes out.
    BIGNUM* secret = nullptr;
    // With secret still null, a key without a private exponent leaves nothing allocated, and
    // BN_free accepts the null.
    EXPECT_EQ(EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_D, &secret), 0);
    BN_free(secret);
}
} // namespace
