"""The server's side of the login password: the private half of the login key
opens the password field, which must hold the expected digest."""

import base64


def _der(data, pos):
    """(tag, content, next position) of the DER element at pos."""
    tag = data[pos]
    length = data[pos + 1]
    pos += 2
    if length & 0x80:
        count = length & 0x7F
        length = int.from_bytes(data[pos : pos + count], "big")
        pos += count
    return tag, data[pos : pos + length], pos + length


def _sequence(content):
    items, pos = [], 0
    while pos < len(content):
        tag, value, pos = _der(content, pos)
        items.append((tag, value))
    return items


def load_private_key(path):
    """(modulus, private exponent) of a PKCS#8 PEM RSA key."""
    with open(path, "r", encoding="ascii") as f:
        body = "".join(line.strip() for line in f if not line.startswith("-----"))
    _, info, _ = _der(base64.b64decode(body), 0)
    fields = _sequence(info)
    _, rsa, _ = _der(fields[2][1], 0)
    numbers = [int.from_bytes(v, "big") for _, v in _sequence(rsa)]
    return numbers[1], numbers[3]


def password_digest(key, hex_cipher):
    """The digest text inside an encrypted password field, or None."""
    modulus, exponent = key
    try:
        cipher = int(hex_cipher, 16)
    except ValueError:
        return None
    if cipher >= modulus:
        return None
    size = (modulus.bit_length() + 7) // 8
    block = pow(cipher, exponent, modulus).to_bytes(size, "big")
    try:
        return block.rstrip(b"\x00").decode("ascii")
    except UnicodeDecodeError:
        return None
