"""Payloads no sound server writes, each made to break one reading rule."""

from thrift.protocol import TCompactProtocol
from thrift.Thrift import TMessageType
from thrift.transport import TTransport

import netwire


def _varint(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def _head(name):
    buf = TTransport.TMemoryBuffer()
    prot = TCompactProtocol.TCompactProtocol(buf)
    prot.writeMessageBegin(name, TMessageType.CALL, 0)
    return buf.getvalue()


def _string(text):
    data = text.encode("utf-8")
    return _varint(len(data)) + data


def cut_struct():
    # NotifyLogin whose error text ends half way.
    full = netwire.message_bytes("vkLoginService", "NotifyLogin", [{"m_nCode": 5, "m_strMsg": "abcdef"}, "c1"])
    return full[: full.index(b"abcdef") + 3]


def list_count_over():
    # NotifyWho announcing 1000 names and holding two.
    return _head("NotifyWho") + b"\x19" + b"\xf8" + _varint(1000) + _string("a") + _string("bc") + b"\x00"


def string_length_2_31():
    return _head("NotifyUnknownName") + b"\x18" + _varint(2**31) + b"abc" + b"\x00"


def nested_70():
    # NotifyChat with an unknown field 9 holding structs 70 deep.
    body = b"\x15" + _varint(2) + b"\x18" + _string("ann")
    body += b"\x7c" + b"\x1c" * 69 + b"\x00" * 70
    return _head("NotifyChat") + body + b"\x00"


def bad_map():
    # Unknown field 9 of type map whose key and value types are no types.
    return _head("NotifyChat") + b"\x15\x02" + b"\x8b" + _varint(1) + b"\xdd" + b"\x00\x00" + b"\x00"


def bad_list():
    # Unknown field 9 of type list whose element header names no type.
    return _head("NotifyChat") + b"\x15\x02" + b"\x89" + b"\x1d" + b"\x00" + b"\x00"


def unknown_name():
    return _head("NotifyNothingKnown") + b"\x00"


# The same rules broken in messages of the trading service.
def tra_cut_struct():
    # NotifySetCityProd whose error text ends half way.
    full = netwire.message_bytes("vkTradingService", "NotifySetCityProd", [{"m_nCode": 5, "m_strMsg": "abcdef"}])
    return full[: full.index(b"abcdef") + 3]


def tra_list_count_over():
    # NotifyPlayerBlueprints announcing 1000 blueprint ids and holding two.
    return _head("NotifyPlayerBlueprints") + b"\x19" + b"\xf5" + _varint(1000) + _varint(2) + _varint(4) + b"\x00"


def tra_string_length_2_31():
    # NotifyDeleteGp whose error text claims 2^31 bytes.
    return _head("NotifyDeleteGp") + b"\x1c" + b"\x28" + _varint(2**31) + b"abc" + b"\x00\x00"


def tra_nested_70():
    # NotifyChange with an unknown field 9 holding structs 70 deep.
    return _head("NotifyChange") + b"\x15\x02" + b"\x8c" + b"\x1c" * 69 + b"\x00" * 70 + b"\x00"


def tra_bad_map():
    return _head("NotifyChange") + b"\x15\x02" + b"\x8b" + _varint(1) + b"\xdd" + b"\x00\x00" + b"\x00"


def tra_bad_list():
    return _head("NotifyChange") + b"\x15\x02" + b"\x89" + b"\x1d" + b"\x00" + b"\x00"


# The same rules broken in messages of the main-menu service.
def mnu_cut_struct():
    # NotifyLeaveCurrentCity whose error text ends half way.
    full = netwire.message_bytes("vkMainMenuService", "NotifyLeaveCurrentCity", [{"m_nCode": 5, "m_strMsg": "abcdef"}])
    return full[: full.index(b"abcdef") + 3]


def mnu_list_count_over():
    # NotifyListVisitors announcing 1000 names and holding two.
    return _head("NotifyListVisitors") + b"\x39" + b"\xf8" + _varint(1000) + _string("a") + _string("bc") + b"\x00"


def mnu_string_length_2_31():
    # NotifyVisitorUpdate whose visitor name claims 2^31 bytes.
    return _head("NotifyVisitorUpdate") + b"\x28" + _varint(2**31) + b"abc" + b"\x00"


def mnu_batch_count_2_30():
    # NotifyAllCitiesInfo whose city batch announces 2^30 cities and holds one.
    return _head("NotifyAllCitiesInfo") + b"\x2c" + b"\x39" + b"\xfc" + _varint(2**30) + b"\x00" + b"\x00\x00"


def mnu_nested_70():
    # NotifyRenameCity with an unknown field 9 holding structs 70 deep.
    return _head("NotifyRenameCity") + b"\x25\x02" + b"\x7c" + b"\x1c" * 69 + b"\x00" * 70 + b"\x00"


def mnu_bad_map():
    return _head("NotifyRenameCity") + b"\x25\x02" + b"\x7b" + _varint(1) + b"\xdd" + b"\x00\x00" + b"\x00"


def mnu_bad_list():
    return _head("NotifyRenameCity") + b"\x25\x02" + b"\x79" + b"\x1d" + b"\x00" + b"\x00"


# The same rules broken in messages of the city-update service.
def upc_cut_struct():
    # NotifyCityUpdate whose error text ends half way.
    full = netwire.message_bytes("vkUpdateCityService", "NotifyCityUpdate", [{"m_nCode": 5, "m_strMsg": "abcdef"}])
    return full[: full.index(b"abcdef") + 3]


def upc_list_count_over():
    # NotifyCityUpdate whose batch announces 1000 items and holds two.
    items = b"\x15\x02\x00" * 2
    return _head("NotifyCityUpdate") + b"\x2c" + b"\x49" + b"\xfc" + _varint(1000) + items + b"\x00" + b"\x00"


def upc_string_length_2_31():
    # NotifyCityUpdate whose error text claims 2^31 bytes.
    return _head("NotifyCityUpdate") + b"\x1c" + b"\x28" + _varint(2**31) + b"abc" + b"\x00"


def upc_nested_70():
    # NotifyCityUpdate with an unknown field 9 holding structs 70 deep.
    return _head("NotifyCityUpdate") + b"\x35\x02" + b"\x6c" + b"\x1c" * 69 + b"\x00" * 70 + b"\x00"


def upc_bad_map():
    return _head("NotifyCityUpdate") + b"\x35\x02" + b"\x6b" + _varint(1) + b"\xdd" + b"\x00\x00" + b"\x00"


def upc_bad_list():
    return _head("NotifyCityUpdate") + b"\x35\x02" + b"\x69" + b"\x1d" + b"\x00" + b"\x00"


# The same rules broken in messages of the client-update service.
def upcli_cut_struct():
    # NotifySendGameStatus whose error text ends half way.
    full = netwire.message_bytes(
        "vkUpdateClientService", "NotifySendGameStatus", [{"m_nCode": 5, "m_strMsg": "abcdef"}]
    )
    return full[: full.index(b"abcdef") + 3]


def upcli_list_count_over():
    # NotifyGameClientUpdateInfo announcing 1000 patches and holding two.
    patches = b"\x35\x02\x00" * 2
    return _head("NotifyGameClientUpdateInfo") + b"\x39" + b"\xfc" + _varint(1000) + patches + b"\x00"


def upcli_string_length_2_31():
    # NotifySendGameStatus whose error text claims 2^31 bytes.
    return _head("NotifySendGameStatus") + b"\x1c" + b"\x28" + _varint(2**31) + b"abc" + b"\x00"


def upcli_nested_70():
    # NotifyGameClientUpdateInfo with an unknown field 9 holding structs 70 deep.
    return _head("NotifyGameClientUpdateInfo") + b"\x25\x02" + b"\x7c" + b"\x1c" * 69 + b"\x00" * 70 + b"\x00"


def upcli_bad_map():
    return _head("NotifyGameClientUpdateInfo") + b"\x25\x02" + b"\x7b" + _varint(1) + b"\xdd" + b"\x00\x00" + b"\x00"


def upcli_bad_list():
    return _head("NotifyGameClientUpdateInfo") + b"\x25\x02" + b"\x79" + b"\x1d" + b"\x00" + b"\x00"


KINDS = {
    "upc_cut_struct": upc_cut_struct,
    "upc_list_count_over": upc_list_count_over,
    "upc_string_length_2_31": upc_string_length_2_31,
    "upc_nested_70": upc_nested_70,
    "upc_bad_map": upc_bad_map,
    "upc_bad_list": upc_bad_list,
    "upcli_cut_struct": upcli_cut_struct,
    "upcli_list_count_over": upcli_list_count_over,
    "upcli_string_length_2_31": upcli_string_length_2_31,
    "upcli_nested_70": upcli_nested_70,
    "upcli_bad_map": upcli_bad_map,
    "upcli_bad_list": upcli_bad_list,
    "mnu_cut_struct": mnu_cut_struct,
    "mnu_list_count_over": mnu_list_count_over,
    "mnu_string_length_2_31": mnu_string_length_2_31,
    "mnu_batch_count_2_30": mnu_batch_count_2_30,
    "mnu_nested_70": mnu_nested_70,
    "mnu_bad_map": mnu_bad_map,
    "mnu_bad_list": mnu_bad_list,
    "tra_cut_struct": tra_cut_struct,
    "tra_list_count_over": tra_list_count_over,
    "tra_string_length_2_31": tra_string_length_2_31,
    "tra_nested_70": tra_nested_70,
    "tra_bad_map": tra_bad_map,
    "tra_bad_list": tra_bad_list,
    "cut_struct": cut_struct,
    "list_count_over": list_count_over,
    "string_length_2_31": string_length_2_31,
    "nested_70": nested_70,
    "bad_map": bad_map,
    "bad_list": bad_list,
    "unknown_name": unknown_name,
}
