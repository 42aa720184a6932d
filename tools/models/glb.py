"""Reads back the .glb files the generator writes (enough of glTF for the preview and checks)."""

import json
import struct

_FORMATS = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}
_WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


class GlbError(ValueError):
    pass


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    return parse(data, path)


def parse(data, name="model"):
    if len(data) < 20:
        raise GlbError(f"{name}: too short for a .glb file")
    magic, version, total = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67 or version != 2 or total != len(data):
        raise GlbError(f"{name}: not a glTF 2.0 binary (magic, version or length)")
    jlen, jtype = struct.unpack_from("<II", data, 12)
    if jtype != 0x4E4F534A:
        raise GlbError(f"{name}: first chunk is not JSON")
    doc = json.loads(data[20:20 + jlen].decode("utf-8"))
    off = 20 + jlen
    blen, btype = struct.unpack_from("<II", data, off)
    if btype != 0x004E4942:
        raise GlbError(f"{name}: second chunk is not BIN")
    return Gltf(doc, data[off + 8:off + 8 + blen], name)


class Gltf:
    def __init__(self, doc, blob, name):
        self.doc, self.blob, self.name = doc, blob, name

    def accessor(self, index):
        acc = self.doc["accessors"][index]
        view = self.doc["bufferViews"][acc["bufferView"]]
        width = _WIDTH[acc["type"]]
        fmt = "<" + _FORMATS[acc["componentType"]] * width
        size = struct.calcsize(fmt)
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        stride = view.get("byteStride", size)
        if start + stride * (acc["count"] - 1) + size > len(self.blob):
            raise GlbError(f"{self.name}: accessor {index} runs past the buffer")
        rows = [struct.unpack_from(fmt, self.blob, start + i * stride) for i in range(acc["count"])]
        return [r[0] for r in rows] if width == 1 else rows

    def joints(self):
        skin = self.doc["skins"][0]
        names = [self.doc["nodes"][j]["name"] for j in skin["joints"]]
        ibm = [column_to_rows(m) for m in self.accessor(skin["inverseBindMatrices"])]
        return names, ibm

    def levels(self):
        """Mesh node name -> list of primitives (dicts of attribute lists, indices, material)."""
        out = {}
        for node in self.doc["nodes"]:
            if "mesh" not in node:
                continue
            prims = []
            for p in self.doc["meshes"][node["mesh"]]["primitives"]:
                attrs = {k: self.accessor(v) for k, v in p["attributes"].items()}
                mat = self.doc["materials"][p["material"]]
                prims.append({"attributes": attrs, "indices": self.accessor(p["indices"]),
                              "material": mat["name"],
                              "colour": mat["pbrMetallicRoughness"]["baseColorFactor"],
                              "region": mat.get("extras", {}).get("region", mat["name"])})
            out[node["name"]] = prims
        return out


def column_to_rows(m):
    return [m[c * 4 + r] for r in range(4) for c in range(4)]


def triangle_count(prims):
    return sum(len(p["indices"]) // 3 for p in prims)
