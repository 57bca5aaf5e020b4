#!/usr/bin/env python3
"""An independent reader and writer of keyed archives for the archive tests.

  archive_tool.py dump FILE          print the archive as JSON (see describe())
  archive_tool.py write FILE [xml]   write the hand-made sample archive
  archive_tool.py bad DIR            write the malformed archives, one file each
"""
import json
import plistlib
import struct
import sys
from plistlib import UID


def describe(value):
    if isinstance(value, UID):
        return {"uid": value.data}
    if isinstance(value, bytes):
        return {"data": value.hex()}
    if isinstance(value, dict):
        return {k: describe(v) for k, v in value.items()}
    if isinstance(value, list):
        return [describe(v) for v in value]
    if isinstance(value, float):
        return {"real": repr(value)}
    return value


def dump(path):
    with open(path, "rb") as f:
        raw = f.read()
    archive = plistlib.loads(raw)
    objects = archive["$objects"]
    class_names = []
    class_uses = {}
    for obj in objects:
        if isinstance(obj, dict) and "$classname" in obj:
            class_names.append(obj["$classname"])
        if isinstance(obj, dict) and "$class" in obj:
            name = objects[obj["$class"].data]["$classname"]
            class_uses[name] = class_uses.get(name, 0) + 1
    print(json.dumps({
        "binary": raw.startswith(b"bplist00"),
        "archiver": archive["$archiver"],
        "version": archive["$version"],
        "top": describe(archive["$top"]),
        "objects": describe(objects),
        "classNames": class_names,
        "classUses": class_uses,
    }))


class Builder:
    """Appends objects to $objects; answers their UIDs."""

    def __init__(self):
        self.objects = ["$null"]
        self.classes = {}

    def add(self, obj):
        self.objects.append(obj)
        return UID(len(self.objects) - 1)

    def cls(self, name, chain=None):
        if name not in self.classes:
            self.classes[name] = self.add({"$classname": name, "$classes": chain or [name, "NSObject"]})
        return self.classes[name]

    def obj(self, name, fields, chain=None):
        uid = self.add(None)
        fields = dict(fields)
        fields["$class"] = self.cls(name, chain)
        self.objects[uid.data] = fields
        return uid

    def archive(self, root, **overrides):
        result = {"$archiver": "NSKeyedArchiver", "$version": 100000,
                  "$top": {"root": root}, "$objects": self.objects}
        result.update(overrides)
        return result


def varints(*numbers):
    out = bytearray()
    for n in numbers:
        while True:
            byte = n & 0x7F
            n >>= 7
            out.append(byte | (0x80 if n else 0))
            if not n:
                break
    return bytes(out)


def sample():
    b = Builder()
    root = b.add(None)
    keys, values = [], []

    def put(key, uid):
        keys.append(b.add(key))
        values.append(uid)

    put("name", b.add("Caf\u00e9 \u2603"))
    put("mutable", b.obj("NSMutableString", {"NS.string": "grows"}, ["NSMutableString", "NSString", "NSObject"]))
    put("count", b.add(-42))
    put("ratio", b.add(0.1))
    put("flag", b.add(True))
    put("blob", b.add(b"\x00\x01\xff"))
    put("list", b.obj("NSArray", {"NS.objects": [b.add("a"), b.add(7)]}))
    put("origin", b.obj("NSValue", {"NS.special": 1, "NS.pointval": "{1.5, -2}"}))
    put("extent", b.obj("NSValue", {"NS.special": 2, "NS.sizeval": "{640, 480}"}))
    put("frame", b.obj("NSValue", {"NS.special": 3, "NS.rectval": "{{0, 0}, {10, 20.25}}"}))
    put("color", b.obj("NSColor", {"NSColorSpace": 1, "NSRGB": b"0.25 0.5 1\x00"}))
    put("grey", b.obj("NSColor", {"NSColorSpace": 3, "NSWhite": b"0.5 0.75\x00"}))
    font = b.obj("NSFont", {"NSName": b.add("Helvetica"), "NSSize": 12.0, "NSfFlags": 16})
    put("font", font)
    put("one", b.obj("NSIndexSet", {"NSRangeCount": 1, "NSLocation": 3, "NSLength": 2}))
    put("many", b.obj("NSMutableIndexSet", {"NSRangeCount": 2, "NSRangeData": varints(1, 1, 200, 3)},
                      ["NSMutableIndexSet", "NSIndexSet", "NSObject"]))
    bold = b.obj("NSDictionary", {"NS.keys": [b.add("NSFont")], "NS.objects": [font]})
    plain = b.obj("NSDictionary", {"NS.keys": [], "NS.objects": []})
    put("text", b.obj("NSAttributedString", {
        "NSString": b.add("Hello world"),
        "NSAttributes": b.obj("NSArray", {"NS.objects": [bold, plain]}),
        "NSAttributeInfo": b.add(varints(5, 0, 6, 1)),
    }))
    put("nothing", UID(0))
    b.objects[root.data] = {"NS.keys": keys, "NS.objects": values,
                            "$class": b.cls("NSDictionary")}
    return b.archive(root)


def to_xml_uids(value):
    if isinstance(value, UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {k: to_xml_uids(v) for k, v in value.items()}
    if isinstance(value, list):
        return [to_xml_uids(v) for v in value]
    return value


def write(path, fmt):
    archive = sample()
    with open(path, "wb") as f:
        if fmt == "xml":
            f.write(plistlib.dumps(to_xml_uids(archive), fmt=plistlib.FMT_XML))
        else:
            f.write(plistlib.dumps(archive, fmt=plistlib.FMT_BINARY))


def binary_chain(count):
    """A binary property list of `count` arrays, each holding the next."""
    ref = 4
    body = bytearray(b"bplist00")
    offsets = []
    for i in range(count):
        offsets.append(len(body))
        if i < count - 1:
            body += bytes([0xA1]) + (i + 1).to_bytes(ref, "big")
        else:
            body += bytes([0xA0])
    table = len(body)
    for o in offsets:
        body += o.to_bytes(4, "big")
    body += bytes(6) + bytes([4, ref]) + struct.pack(">QQQ", count, 0, table)
    return bytes(body)


def binary_doubling(levels):
    """Each array holds its successor twice: a copy of it doubles per level."""
    body = bytearray(b"bplist00")
    offsets = []
    for i in range(levels):
        offsets.append(len(body))
        if i < levels - 1:
            body += bytes([0xA2]) + (i + 1).to_bytes(2, "big") * 2
        else:
            body += bytes([0xA0])
    table = len(body)
    for o in offsets:
        body += o.to_bytes(4, "big")
    body += bytes(6) + bytes([4, 2]) + struct.pack(">QQQ", levels, 0, table)
    return bytes(body)


def binary_shared_leaf(refs, leaf_size):
    """An array referring `refs` times to one data object of `leaf_size` bytes."""
    body = bytearray(b"bplist00")
    offsets = [len(body)]
    body += bytes([0xAF, 0x12]) + struct.pack(">I", refs) + (1).to_bytes(4, "big") * refs
    offsets.append(len(body))
    body += bytes([0x4F, 0x12]) + struct.pack(">I", leaf_size) + b"x" * leaf_size
    table = len(body)
    for o in offsets:
        body += o.to_bytes(4, "big")
    body += bytes(6) + bytes([4, 4]) + struct.pack(">QQQ", len(offsets), 0, table)
    return bytes(body)


def bad(directory):
    def save(name, data):
        with open(f"{directory}/{name}", "wb") as f:
            f.write(data)

    def binary(archive):
        return plistlib.dumps(archive, fmt=plistlib.FMT_BINARY)

    good = sample()
    save("wrong_archiver", binary(dict(good, **{"$archiver": "NSArchiver"})))
    save("wrong_version", binary(dict(good, **{"$version": 99999})))
    save("version_as_string", binary(dict(good, **{"$version": "100000"})))
    save("missing_top", binary({k: v for k, v in good.items() if k != "$top"}))
    save("missing_objects", binary({k: v for k, v in good.items() if k != "$objects"}))
    save("objects_not_array", binary(dict(good, **{"$objects": {"a": 1}})))
    save("no_null_first", binary(dict(good, **{"$objects": ["x"] + good["$objects"][1:]})))
    save("root_uid_out_of_range", binary(dict(good, **{"$top": {"root": UID(len(good["$objects"]))}})))
    save("root_not_uid", binary(dict(good, **{"$top": {"root": 5}})))
    save("not_a_plist", b"this is not a property list at all")
    save("empty", b"")
    save("plist_not_dict", binary([1, 2, 3]))
    whole = binary(good)
    for cut in (9, len(whole) // 2, len(whole) - 1):
        save(f"truncated_{cut}", whole[:cut])
    save("truncated_xml", plistlib.dumps(to_xml_uids(good), fmt=plistlib.FMT_XML)[:-40])

    # An array that holds itself.
    b = Builder()
    arr = b.add(None)
    b.objects[arr.data] = {"NS.objects": [arr], "$class": b.cls("NSArray")}
    save("cycle_array", binary(b.archive(arr)))

    # A value of the wrong kind where an object list belongs.
    b = Builder()
    arr = b.obj("NSArray", {"NS.objects": "not a list"})
    save("wrong_type_objects", binary(b.archive(arr)))

    # A dictionary whose key is a number.
    b = Builder()
    d = b.obj("NSDictionary", {"NS.keys": [b.add(1)], "NS.objects": [b.add("x")]})
    save("wrong_type_key", binary(b.archive(d)))

    # An object whose $class is not a class description.
    b = Builder()
    b.objects.append({"$class": UID(2)})
    b.objects.append("NSArray")
    save("bad_class_ref", binary(b.archive(UID(1))))

    # A class nobody registered, claiming an allowed ancestor.
    b = Builder()
    evil = b.obj("EvilNode", {"name": b.add("x")}, ["EvilNode", "TestNode", "NSObject"])
    save("unknown_class", binary(b.archive(evil)))

    # A reference inside an array that points past $objects.
    b = Builder()
    arr = b.obj("NSArray", {"NS.objects": [UID(999)]})
    save("element_uid_out_of_range", binary(b.archive(arr)))

    # Index set claiming more ranges than its data holds.
    b = Builder()
    s = b.obj("NSIndexSet", {"NSRangeCount": 1000000, "NSRangeData": varints(1, 1)})
    save("index_set_overclaimed", binary(b.archive(s)))

    # A colour component and a font size that are no numbers.
    b = Builder()
    save("colour_nan", binary(b.archive(b.obj("NSColor", {"NSColorSpace": 2, "NSRGB": b"nan 0 0 1\x00"}))))
    b = Builder()
    save("font_size_nan", binary(b.archive(b.obj("NSFont", {"NSName": b.add("Arial"), "NSSize": float("nan"),
                                                            "NSfFlags": 16}))))

    # Attribute runs longer than the text.
    b = Builder()
    t = b.obj("NSAttributedString", {
        "NSString": b.add("abc"),
        "NSAttributes": b.obj("NSArray", {"NS.objects": [b.obj("NSDictionary", {"NS.keys": [], "NS.objects": []})]}),
        "NSAttributeInfo": b.add(varints(10, 0)),
    })
    save("attribute_runs_too_long", binary(b.archive(t)))

    # Many texts sharing one long run list: each would copy every run.
    b = Builder()
    text = b.add("a" * 1000)
    info = b.add(varints(*([1, 0] * 1000)))
    runs = b.obj("NSArray", {"NS.objects": [b.obj("NSDictionary", {"NS.keys": [], "NS.objects": []})]})
    cls = b.cls("NSAttributedString")
    texts = [b.add({"NSString": text, "NSAttributes": runs, "NSAttributeInfo": info, "$class": cls})
             for _ in range(2000)]
    save("shared_attribute_runs", binary(b.archive(b.obj("NSArray", {"NS.objects": texts}))))

    # 300 arrays nested through references.
    b = Builder()
    uids = [b.add(None) for _ in range(300)]
    cls = b.cls("NSArray")
    for i, uid in enumerate(uids):
        b.objects[uid.data] = {"NS.objects": [uids[i + 1]] if i + 1 < len(uids) else [], "$class": cls}
    save("nested_300", binary(b.archive(uids[0])))

    # More objects than the reader accepts.
    b = Builder()
    b.objects.extend([0] * 1000001)
    save("too_many_objects", binary(b.archive(UID(1))))

    # Property lists that would crash or swamp a naive parser.
    save("deep_binary_plist", binary_chain(200000))
    save("doubling_binary_plist", binary_doubling(60))
    save("shared_leaf_binary_plist", binary_shared_leaf(100000, 100000))
    save("deep_xml_plist", b'<?xml version="1.0"?><plist version="1.0">' + b"<array>" * 200000
         + b"</array>" * 200000 + b"</plist>")
    # The same, with a "/>" inside each tag's quoted attribute.
    save("deep_xml_attribute_plist", b'<?xml version="1.0"?><plist version="1.0">' + b'<array a="/>">' * 200000
         + b"</array>" * 200000 + b"</plist>")


def main():
    mode = sys.argv[1]
    if mode == "dump":
        dump(sys.argv[2])
    elif mode == "write":
        write(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else "binary")
    elif mode == "bad":
        bad(sys.argv[2])
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
