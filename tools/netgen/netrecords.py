"""C++ value records of a *Types.thrift file, written by netgen in place of
`thrift --gen cpp`.

Each record: no base class, a virtual destructor as its one virtual operation,
public fields in id order with the IDL defaults, a presence flag record
_<Rec>__isset whose flags all start false, copies that carry the flags, and the
codec: write (every field, always) and read (unknown ids and wrong wire types
skipped, lists emptied and filled element by element from a fresh default
element, the element type in a list header ignored).

Records of an included definition (a nested field, a list element) are
written and read through their own codec.

Struct annotations:
  vk.wire = "none"        no codec routines
  vk.read = "I32String"   read by vkThriftReadI32String (an i32 1 and a string 2)
  vk.read = "Struct"      read by vkThriftReadStruct (one nested record, field 1)
  vk.read = "I32x5String" read by vkThriftReadI32x5String (i32 1 to 5 and a string 6)
  vk.write = "inline"     no write of its own; a list of it is written inline
  vk.plain = "true"       a plain record: no virtual operation, no flags, no codec
  vk.ctor = "members"     a plain record also built from every field in order
Field annotations:
  vk.cpp = "uint32_t"     the field's C++ type where thrift has none (unsigned
  vk.cpp = "float"        32-bit, single precision); only records without a codec
"""

TTYPES = {"bool": ("T_BOOL", "Bool"), "byte": ("T_BYTE", "Byte"), "i8": ("T_BYTE", "Byte"),
          "i16": ("T_I16", "I16"), "i32": ("T_I32", "I32"), "double": ("T_DOUBLE", "Double"),
          "string": ("T_STRING", "String"), "struct": ("T_STRUCT", None), "list": ("T_LIST", None)}
CPP = {"bool": "bool", "byte": "int8_t", "i8": "int8_t", "i16": "int16_t", "i32": "int32_t", "double": "double",
       "string": "std::string"}
PROTO = "::apache::thrift::protocol::TProtocol"


class RecordError(Exception):
    pass


def _struct_name(t):
    return t["class"].split(".")[-1]


def _elem(f):
    lt = f["type"]
    e = {"typeId": lt["elemTypeId"]}
    if "elemType" in lt:
        e["type"] = lt["elemType"]
    return e


def _default(f):
    if "default" not in f:
        return None
    v = f["default"]
    tid = f["typeId"]
    if tid == "bool":
        return "true" if v else "false"
    if tid in ("byte", "i8", "i16", "i32"):
        return "%d" % int(v)
    if tid == "double":
        return repr(float(v))
    if tid == "string":
        return '"%s"' % str(v).replace("\\", "\\\\").replace('"', '\\"')
    raise RecordError("%s: no default of type %s" % (f["name"], tid))


def _ann(st, key):
    return st.get("annotations", {}).get(key)


def _is_plain(st):
    return _ann(st, "vk.plain") == "true"


def _has_wire(st):
    return _ann(st, "vk.wire") != "none" and not _is_plain(st)


def _has_write(st):
    return _has_wire(st) and _ann(st, "vk.write") != "inline"


# C++ types a field may name in place of its thrift type, by the thrift type they stand for.
CPP_OVERRIDES = {"uint32_t": "i32", "float": "double"}


def field_cpp(f, cpp_type, owner):
    """C++ type of a field: its vk.cpp annotation, else the thrift type's."""
    over = f.get("annotations", {}).get("vk.cpp")
    if over is None:
        return cpp_type(f)
    if CPP_OVERRIDES.get(over) != f["typeId"]:
        raise RecordError("%s.%s: vk.cpp %r does not stand for %s" % (owner["name"], f["name"], over, f["typeId"]))
    if _has_wire(owner):
        raise RecordError("%s.%s: vk.cpp needs a record without a codec" % (owner["name"], f["name"]))
    return over


def _param_name(f):
    """A constructor parameter named after its field without the m_ prefix."""
    n = f["name"]
    return n[2:] if n.startswith("m_") else n + "_"


def _param_type(cpp):
    return cpp if cpp != "std::string" and (cpp in CPP.values() or cpp in CPP_OVERRIDES) else "const %s&" % cpp


def _write_value(out, ind, t, expr, structs):
    tid = t["typeId"]
    if tid in CPP:
        out.append("%sxfer += oprot->write%s(%s);\n" % (ind, TTYPES[tid][1], expr))
    elif tid == "struct":
        name = _struct_name(t["type"] if "type" in t else t)
        inner = structs.get(name)
        if inner is None:
            # A record of an included definition writes itself.
            out.append("%sxfer += %s.write(oprot);\n" % (ind, expr))
        elif _ann(inner, "vk.write") == "inline":
            _write_body(out, ind, inner, expr + ".", structs)
        elif _has_write(inner):
            out.append("%sxfer += %s.write(oprot);\n" % (ind, expr))
        else:
            raise RecordError("%s is written but has no codec" % name)
    elif tid == "list":
        e = _elem({"type": t["type"]})
        out.append("%sxfer += oprot->writeListBegin(::apache::thrift::protocol::%s, static_cast<uint32_t>(%s.size()));\n"
                   % (ind, TTYPES[e["typeId"]][0], expr))
        var = "e%d" % len(ind)
        out.append("%sfor (const auto& %s : %s)\n%s{\n" % (ind, var, expr, ind))
        _write_value(out, ind + "    ", e, var, structs)
        out.append("%s}\n%sxfer += oprot->writeListEnd();\n" % (ind, ind))
    else:
        raise RecordError("unsupported type %r" % tid)


def _write_body(out, ind, st, prefix, structs):
    out.append('%sxfer += oprot->writeStructBegin("%s");\n' % (ind, st["name"]))
    for f in st["fields"]:
        out.append('%sxfer += oprot->writeFieldBegin("%s", ::apache::thrift::protocol::%s, %d);\n'
                   % (ind, f["name"], TTYPES[f["typeId"]][0], f["key"]))
        _write_value(out, ind, f, prefix + f["name"], structs)
        out.append("%sxfer += oprot->writeFieldEnd();\n" % ind)
    out.append("%sxfer += oprot->writeFieldStop();\n%sxfer += oprot->writeStructEnd();\n" % (ind, ind))


def _read_scalar(out, ind, t, target):
    tid = t["typeId"]
    if tid in CPP:
        out.append("%sxfer += iprot->read%s(%s);\n" % (ind, TTYPES[tid][1], target))
    elif tid == "struct":
        out.append("%sxfer += %s.read(iprot);\n" % (ind, target))
    else:
        raise RecordError("a list of lists is not supported")


def _read_body(out, st, cpp_type):
    out.append("    ::apache::thrift::protocol::TInputRecursionTracker tracker(*iprot);\n"
               "    uint32_t xfer = 0;\n    std::string fname;\n    ::apache::thrift::protocol::TType ftype;\n"
               "    int16_t fid = 0;\n    xfer += iprot->readStructBegin(fname);\n    while (true)\n    {\n"
               "        xfer += iprot->readFieldBegin(fname, ftype, fid);\n"
               "        if (ftype == ::apache::thrift::protocol::T_STOP)\n            break;\n"
               "        switch (fid)\n        {\n")
    for f in st["fields"]:
        n = f["name"]
        out.append("        case %d:\n            if (ftype == ::apache::thrift::protocol::%s)\n            {\n"
                   % (f["key"], TTYPES[f["typeId"]][0]))
        if f["typeId"] == "list":
            e = _elem(f)
            out.append("                %s.clear();\n                ::apache::thrift::protocol::TType etype;\n"
                       "                uint32_t count = 0;\n                xfer += iprot->readListBegin(etype, count);\n"
                       "                vkThriftReserveList(iprot, %s, etype, count);\n"
                       "                for (uint32_t i = 0; i < count; ++i)\n                {\n" % (n, n))
            if e["typeId"] == "struct":
                # A fresh default element read in place; one that fails to read is not kept.
                out.append("                    vkThriftAppendDefault(%s);\n                    try\n                    {\n"
                           "                        xfer += %s.back().read(iprot);\n                    }\n"
                           "                    catch (...)\n                    {\n                        %s.pop_back();\n"
                           "                        throw;\n                    }\n" % (n, n, n))
            else:
                out.append("                    %s elem%s;\n" % (cpp_type(e), "" if e["typeId"] == "string" else "{}"))
                _read_scalar(out, "                    ", e, "elem")
                out.append("                    %s.push_back(std::move(elem));\n" % n)
            out.append("                }\n                xfer += iprot->readListEnd();\n")
        else:
            _read_scalar(out, "                ", f, n)
        out.append("                __isset.%s = true;\n            }\n            else\n            {\n"
                   "                xfer += iprot->skip(ftype);\n            }\n            break;\n" % n)
    out.append("        default:\n            xfer += iprot->skip(ftype);\n            break;\n        }\n"
               "        xfer += iprot->readFieldEnd();\n    }\n    xfer += iprot->readStructEnd();\n    return xfer;\n")


def _check_shape(st, shape):
    kinds = [f["typeId"] for f in st["fields"]]
    keys = [f["key"] for f in st["fields"]]
    if shape == "I32String" and (kinds != ["i32", "string"] or keys != [1, 2]):
        raise RecordError("%s: vk.read I32String needs 1: i32 and 2: string" % st["name"])
    if shape == "Struct" and (kinds != ["struct"] or keys != [1]):
        raise RecordError("%s: vk.read Struct needs one struct field 1" % st["name"])
    if shape == "I32x5String" and (kinds != ["i32"] * 5 + ["string"] or keys != [1, 2, 3, 4, 5, 6]):
        raise RecordError("%s: vk.read I32x5String needs 1 to 5: i32 and 6: string" % st["name"])
    if shape not in (None, "I32String", "Struct", "I32x5String"):
        raise RecordError("%s: unknown vk.read %r" % (st["name"], shape))


def gen_types(doc, header_line, cpp_type):
    """(header, source) of the records of one *Types document; cpp_type gives
    the C++ type of a field's JSON type description."""
    name = doc["name"]
    structs = {st["name"]: st for st in doc.get("structs", [])}
    h = [header_line, "#pragma once\n#include <cstdint>\n#include <string>\n#include <utility>\n#include <vector>\n\n"
         "#include <thrift/protocol/TProtocol.h>\n"]
    h += ['#include "%s_types.h"\n' % inc for inc in doc.get("includes", [])]
    c = [header_line, '#include "%s_types.h"\n\n#include "vkThriftRead.h"\n' % name]
    for st in doc.get("structs", []):
        n = st["name"]
        keys = [f["key"] for f in st["fields"]]
        if keys != sorted(keys) or len(set(keys)) != len(keys):
            raise RecordError("%s: field ids out of order" % n)
        shape = _ann(st, "vk.read")
        _check_shape(st, shape)
        wire = _has_wire(st)
        plain = _is_plain(st)
        ctor = _ann(st, "vk.ctor")
        if ctor is not None and (ctor != "members" or not plain):
            raise RecordError("%s: vk.ctor \"members\" is for plain records" % n)
        if plain:
            h.append("\n// A plain record: no virtual operation, no presence flags.\nstruct %s\n{\n" % n)
            if ctor:
                h.append("    %s() = default;\n    %s(%s);\n\n" % (n, n, ", ".join(
                    "%s %s" % (_param_type(field_cpp(f, cpp_type, st)), _param_name(f)) for f in st["fields"])))
                c.append("\n%s::%s(%s)\n    : %s\n{\n}\n" % (n, n, ", ".join(
                    "%s %s" % (_param_type(field_cpp(f, cpp_type, st)), _param_name(f)) for f in st["fields"]),
                    ", ".join("%s(%s)" % (f["name"], _param_name(f)) for f in st["fields"])))
        else:
            h.append("\nstruct _%s__isset\n{\n" % n)
            h += ["    bool %s = false;\n" % f["name"] for f in st["fields"]]
            h.append("};\n\nclass %s\n{\npublic:\n    %s() = default;\n    %s(const %s&) = default;\n"
                     "    %s& operator=(const %s&) = default;\n    %s(%s&&) noexcept = default;\n"
                     "    %s& operator=(%s&&) noexcept = default;\n    virtual ~%s();\n\n"
                     % (n, n, n, n, n, n, n, n, n, n, n))
        for f in st["fields"]:
            d = _default(f)
            cpp = field_cpp(f, cpp_type, st)
            if d is not None:
                h.append("    %s %s = %s;\n" % (cpp, f["name"], d))
            elif f["typeId"] in CPP and f["typeId"] != "string":
                h.append("    %s %s{};\n" % (cpp, f["name"]))
            else:
                h.append("    %s %s;\n" % (cpp, f["name"]))
        if not plain:
            h.append("\n    _%s__isset __isset;\n" % n)
            c.append("\n%s::~%s() = default;\n" % (n, n))
        h.append("\n    bool operator==(const %s& rhs) const;\n"
                 "    bool operator!=(const %s& rhs) const { return !(*this == rhs); }\n" % (n, n))
        c.append("\nbool %s::operator==(const %s& rhs) const\n{\n    return %s;\n}\n"
                 % (n, n, " && ".join("%s == rhs.%s" % (f["name"], f["name"]) for f in st["fields"]) or "true"))
        if wire:
            h.append("    uint32_t read(%s* iprot);\n" % PROTO)
            c.append("\nuint32_t %s::read(%s* iprot)\n{\n" % (n, PROTO))
            if shape == "I32String":
                a, b = st["fields"][0]["name"], st["fields"][1]["name"]
                c.append("    return vkThriftReadI32String(iprot, %s, %s, __isset.%s, __isset.%s);\n}\n" % (a, b, a, b))
            elif shape == "I32x5String":
                names = [f["name"] for f in st["fields"]]
                c.append("    return vkThriftReadI32x5String(iprot, {%s}, %s, {%s}, __isset.%s);\n}\n"
                         % (", ".join("&" + x for x in names[:5]), names[5],
                            ", ".join("&__isset." + x for x in names[:5]), names[5]))
            elif shape == "Struct":
                a = st["fields"][0]["name"]
                c.append("    return vkThriftReadStruct(iprot, %s, __isset.%s);\n}\n" % (a, a))
            else:
                _read_body(c, st, cpp_type)
                c.append("}\n")
        if _has_write(st):
            h.append("    uint32_t write(%s* oprot) const;\n" % PROTO)
            c.append("\nuint32_t %s::write(%s* oprot) const\n{\n"
                     "    ::apache::thrift::protocol::TOutputRecursionTracker tracker(*oprot);\n"
                     "    uint32_t xfer = 0;\n" % (n, PROTO))
            _write_body(c, "    ", st, "", structs)
            c.append("    return xfer;\n}\n")
        h.append("};\n")
    return "".join(h), "".join(c)
