#pragma once
// logLoginHelper: the login password in the form the login service takes, over one
// process-wide key store (the server's RSA key and the client's key pair).
#include <cstddef>
#include <string>
#include <vector>

enum : size_t
{
    E_LOGIN_KEY_MAX_DIGITS = 4096, // longest key number text, sign included
    E_LOGIN_DIGEST_CHARS = 40,     // SHA-1 digest in hexadecimal
    E_LOGIN_CLIENT_KEY_BITS = 512, // client key pair
    E_LOGIN_CLIENT_KEY_EXPONENT = 37,
};

// The helper has no state of its own: every object works on the one key store.
class logLoginHelper
{
public:
    // Decimal numbers (an optional minus and digits). An empty text keeps that number; any
    // other text keeps it too, with an Error. The public form drops the private exponent and
    // the primes; the full form sets all five.
    void SetServerPublicKey(const std::string& modulus, const std::string& exponent);
    void SetServerFullKey(const std::string& modulus, const std::string& exponent, const std::string& privateExponent,
                          const std::string& firstPrime, const std::string& secondPrime);
    // The digest padded with zero bytes to the modulus size, raised to the public exponent
    // (raw RSA), in lower-case hexadecimal; "" with no server key, a modulus under 40 bytes
    // or a block not below the modulus.
    std::string PublicEncrypt(const std::string& login, const std::string& password);
    // SHA-1 of "$" + login (A to Z lowered) + "$" + password, 40 upper-case hexadecimal
    // characters; "" with no server key.
    std::string PublicEncryptWebService(const std::string& login, const std::string& password);
    // Hexadecimal text (pairs, a last single digit alone) decrypted as one block with the
    // server's private exponent: modulus-size bytes; "" without a private key or on failure.
    std::string PrivateDecrypt(const std::string& text);
    // Clears list and appends the PEM text of the client's PKCS#1 public key and "".
    void GetClientPublicKey(std::vector<std::string>& list);

    // The salted SHA-1 digest, without any key check.
    static std::string PasswordDigest(const std::string& login, const std::string& password);
    // A key number text as the setters take it: an optional minus and at least one digit,
    // at most E_LOGIN_KEY_MAX_DIGITS characters in all.
    static bool IsKeyNumber(const std::string& text);
    // Bytes of hexadecimal text: each pair read as a number from its leading hexadecimal
    // digits (0 when none), a last single character alone.
    static std::string HexToBytes(const std::string& text);
};
