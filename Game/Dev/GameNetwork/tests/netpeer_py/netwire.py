"""Messages of the online services, written and read with Python Thrift.

Every message goes out as a call (type 1) with sequence 0, whatever the
generated code asks for: the servers write their one-way messages that way.
Arguments come as JSON values: a list in field order or an object by wire
name; a missing field takes its default (0, false, "", [], a struct at its
defaults) and a null field is left out of the message. A value
{"$type": "string", "value": ...} writes the field with another wire type.
"""

import importlib
import re

from thrift.protocol import TCompactProtocol
from thrift.protocol.TProtocol import TType
from thrift.Thrift import TMessageType
from thrift.transport import TTransport

# Service index on the wire -> module name of the generated code.
SERVICES = {
    1: "vkBackupAnticheatService",
    2: "vkChatService",
    3: "vkLoginService",
    4: "vkMainMenuService",
    5: "vkTradingService",
    6: "vkUpdateCityService",
    7: "vkUpdateClientService",
    8: "vkSimService",
}
SERVICE_INDEX = {name: index for index, name in SERVICES.items()}

# Fields whose values never reach a log: only their length is kept.
SECRET_FIELD = re.compile(r"password|cookie|ticket|digest|mac", re.IGNORECASE)

_TYPE_NAMES = {
    "bool": TType.BOOL,
    "byte": TType.BYTE,
    "i8": TType.BYTE,
    "i16": TType.I16,
    "i32": TType.I32,
    "i64": TType.I64,
    "double": TType.DOUBLE,
    "string": TType.STRING,
    "struct": TType.STRUCT,
    "list": TType.LIST,
}


class CallTypeProtocol(object):
    """Writes through another protocol, turning every message head into a call
    with sequence 0, or into the message type asked for. Everything else is
    the inner protocol's (no accelerated encoder: the plain writer runs)."""

    _fast_encode = None

    def __init__(self, inner, message_type=TMessageType.CALL):
        self._inner = inner
        self._type = message_type
        self.trans = inner.trans

    def writeMessageBegin(self, name, ttype, seqid):
        self._inner.writeMessageBegin(name, self._type, 0)

    def __getattr__(self, attr):
        return getattr(self._inner, attr)


def service_module(name):
    return importlib.import_module("%s.%s" % (name, name))


def args_class(service, method):
    return getattr(service_module(service), method + "_args", None)


def find_service(method, preferred=None):
    """The service that defines the method, trying the preferred one first."""
    order = ([preferred] if preferred else []) + [SERVICES[i] for i in sorted(SERVICES)]
    for name in order:
        if name and args_class(name, method) is not None:
            return name
    return None


def _fields(cls):
    return [field for field in cls.thrift_spec if field is not None]


def default_value(ttype, typeargs):
    if ttype == TType.BOOL:
        return False
    if ttype in (TType.BYTE, TType.I16, TType.I32, TType.I64):
        return 0
    if ttype == TType.DOUBLE:
        return 0.0
    if ttype == TType.STRING:
        return ""
    if ttype == TType.LIST:
        return []
    if ttype == TType.STRUCT:
        return make_struct(typeargs[0], {})
    raise ValueError("no default for type %d" % ttype)


def make_value(ttype, typeargs, value):
    """A Python value of the generated code from a JSON value."""
    if value is None:
        return None
    if ttype == TType.BYTE:
        v = int(value)
        return v - 256 if v > 127 else v
    if ttype in (TType.I16, TType.I32, TType.I64):
        return int(value)
    if ttype == TType.DOUBLE:
        return float(value)
    if ttype == TType.BOOL:
        return bool(value)
    if ttype == TType.STRING:
        return str(value)
    if ttype == TType.LIST:
        etype, eargs = typeargs[0], typeargs[1]
        return [make_value(etype, eargs, e) for e in value]
    if ttype == TType.STRUCT:
        return make_struct(typeargs[0], value)
    raise ValueError("unsupported type %d" % ttype)


def make_struct(cls, values):
    obj = cls()
    for fid, ttype, name, typeargs, _ in _fields(cls):
        if isinstance(values, list):
            pos = [f[0] for f in _fields(cls)].index(fid)
            present = pos < len(values)
            raw = values[pos] if present else None
        else:
            present = name in values
            raw = values.get(name)
        if not present:
            setattr(obj, name, default_value(ttype, typeargs))
        else:
            setattr(obj, name, make_value(ttype, typeargs, raw))
    return obj


def _write_value(prot, ttype, typeargs, value):
    if isinstance(value, dict) and "$type" in value:
        raise ValueError("a wire type override is only allowed on a field")
    if ttype == TType.BOOL:
        prot.writeBool(bool(value))
    elif ttype == TType.BYTE:
        prot.writeByte(make_value(TType.BYTE, None, value))
    elif ttype == TType.I16:
        prot.writeI16(int(value))
    elif ttype == TType.I32:
        prot.writeI32(int(value))
    elif ttype == TType.I64:
        prot.writeI64(int(value))
    elif ttype == TType.DOUBLE:
        prot.writeDouble(float(value))
    elif ttype == TType.STRING:
        prot.writeString(str(value))
    elif ttype == TType.LIST:
        etype, eargs = typeargs[0], typeargs[1]
        prot.writeListBegin(etype, len(value))
        for e in value:
            _write_value(prot, etype, eargs, e)
        prot.writeListEnd()
    elif ttype == TType.STRUCT:
        write_struct(prot, typeargs[0], value)
    else:
        raise ValueError("unsupported type %d" % ttype)


def _override_args(ttype_name, value):
    """Type arguments for a field written with another wire type."""
    if ttype_name == "list":
        return (TType.STRING, None, False)
    return None


def write_struct(prot, cls, values):
    """Writes a struct or an argument record from JSON values, field by field
    in declaration order, with the same rules as make_struct."""
    prot.writeStructBegin(cls.__name__)
    specs = _fields(cls)
    for pos, (fid, ttype, name, typeargs, _) in enumerate(specs):
        if isinstance(values, list):
            present = pos < len(values)
            raw = values[pos] if present else None
        else:
            present = name in values
            raw = values.get(name)
        if present and raw is None:
            continue
        if not present:
            raw = None
        if isinstance(raw, dict) and "$type" in raw:
            wire = _TYPE_NAMES[raw["$type"]]
            prot.writeFieldBegin(name, wire, fid)
            _write_value(prot, wire, _override_args(raw["$type"], raw["value"]), raw["value"])
            prot.writeFieldEnd()
            continue
        prot.writeFieldBegin(name, ttype, fid)
        if raw is None:
            _write_value_default(prot, ttype, typeargs)
        else:
            _write_value(prot, ttype, typeargs, raw)
        prot.writeFieldEnd()
    prot.writeFieldStop()
    prot.writeStructEnd()


def _write_value_default(prot, ttype, typeargs):
    if ttype == TType.STRUCT:
        write_struct(prot, typeargs[0], {})
    else:
        _write_value(prot, ttype, typeargs, default_value(ttype, typeargs))


def _buffer_protocol():
    buf = TTransport.TMemoryBuffer()
    return buf, TCompactProtocol.TCompactProtocol(buf)


def client_bytes(service, method, args):
    """What the generated client of the service writes for the method."""
    buf, inner = _buffer_protocol()
    prot = CallTypeProtocol(inner)
    client = service_module(service).Client(prot)
    cls = args_class(service, method)
    built = make_struct(cls, args)
    values = [getattr(built, field[2]) for field in _fields(cls)]
    getattr(client, "send_" + method)(*values)
    return buf.getvalue()


def record_bytes(module, record, values):
    """One struct of a types module (mnuTypes ...) written field by field."""
    buf, prot = _buffer_protocol()
    cls = getattr(importlib.import_module("%s.ttypes" % module), record)
    write_struct(prot, cls, values)
    return buf.getvalue()


def message_bytes(service, method, args, message_type=TMessageType.CALL):
    """A message written field by field from JSON arguments."""
    buf, inner = _buffer_protocol()
    prot = CallTypeProtocol(inner, message_type)
    prot.writeMessageBegin(method, message_type, 0)
    write_struct(prot, args_class(service, method), args)
    prot.writeMessageEnd()
    return buf.getvalue()


def _plain(value, name=""):
    """A decoded value as JSON, secrets as their length."""
    if isinstance(value, (bytes, str)) and SECRET_FIELD.search(name):
        return {"length": len(value)}
    if isinstance(value, bytes):
        return value.decode("utf-8", errors="replace")
    if isinstance(value, list):
        return [_plain(v, name) for v in value]
    if hasattr(value, "thrift_spec"):
        return {field[2]: _plain(getattr(value, field[2]), field[2]) for field in _fields(type(value))}
    return value


def decode_message(service, payload):
    """(name, message type, sequence id, arguments as JSON, argument record)
    of one payload; the JSON form holds secrets as their length."""
    buf = TTransport.TMemoryBuffer(payload)
    prot = TCompactProtocol.TCompactProtocol(buf)
    name, mtype, seqid = prot.readMessageBegin()
    cls = args_class(service, name) if service else None
    if cls is None:
        return name, mtype, seqid, None, None
    args = cls()
    args.read(prot)
    prot.readMessageEnd()
    return name, mtype, seqid, _plain(args), args


def hex_text(data):
    return " ".join("%02X" % b for b in data)
