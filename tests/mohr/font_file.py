"""The horizontal advance and the ink's vertical extent of characters in a
TrueType file, read from its cmap (format 4), hmtx and glyf tables."""
import struct

FONTS = "/usr/share/fonts/truetype/dejavu/"
FILES = {
    ("sans", False): "DejaVuSans.ttf",
    ("sans", True): "DejaVuSans-Bold.ttf",
    ("mono", False): "DejaVuSansMono.ttf",
    ("mono", True): "DejaVuSansMono-Bold.ttf",
}
PACKAGE = "fonts-dejavu-core"


class Font:
    def __init__(self, path):
        data = open(path, "rb").read()
        count = struct.unpack(">H", data[4:6])[0]
        tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode()] = (offset, length)
        head = tables["head"][0]
        self.units = struct.unpack(">H", data[head + 18:head + 20])[0]
        long_loca = struct.unpack(">h", data[head + 50:head + 52])[0] == 1
        hhea = tables["hhea"][0]
        metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                         for i in range(metrics)]
        self.data, self.tables, self.long_loca = data, tables, long_loca
        self.cmap = self._cmap()

    def _cmap(self):
        data = self.data
        base = self.tables["cmap"][0]
        count = struct.unpack(">H", data[base + 2:base + 4])[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
            sub = base + offset
            if platform == 3 and encoding == 1 and struct.unpack(">H", data[sub:sub + 2])[0] == 4:
                break
        else:
            raise ValueError("no Unicode BMP cmap")
        segments = struct.unpack(">H", data[sub + 6:sub + 8])[0] // 2
        ends = struct.unpack(">%dH" % segments, data[sub + 14:sub + 14 + 2 * segments])
        at = sub + 16 + 2 * segments
        starts = struct.unpack(">%dH" % segments, data[at:at + 2 * segments])
        deltas = struct.unpack(">%dh" % segments, data[at + 2 * segments:at + 4 * segments])
        range_at = at + 4 * segments
        ranges = struct.unpack(">%dH" % segments, data[range_at:range_at + 2 * segments])
        cmap = {}
        for s in range(segments):
            for code in range(starts[s], ends[s] + 1):
                if code == 0xFFFF:
                    continue
                if ranges[s] == 0:
                    glyph = (code + deltas[s]) & 0xFFFF
                else:
                    where = range_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                    glyph = struct.unpack(">H", data[where:where + 2])[0]
                    if glyph:
                        glyph = (glyph + deltas[s]) & 0xFFFF
                if glyph:
                    cmap[code] = glyph
        return cmap

    def _glyph_offset(self, glyph):
        loca = self.tables["loca"][0]
        if self.long_loca:
            a, b = struct.unpack(">II", self.data[loca + 4 * glyph:loca + 4 * glyph + 8])
        else:
            a, b = (2 * v for v in struct.unpack(">HH", self.data[loca + 2 * glyph:loca + 2 * glyph + 4]))
        return a, b

    def metrics(self, char):
        """(advance, lowest ink, highest ink) in em, y upwards; None when absent."""
        glyph = self.cmap.get(ord(char))
        if glyph is None:
            return None
        advance = self.advances[min(glyph, len(self.advances) - 1)] / self.units
        start, end = self._glyph_offset(glyph)
        if end <= start:
            return advance, 0.0, 0.0
        at = self.tables["glyf"][0] + start
        _, _, y_min, _, y_max = struct.unpack(">hhhhh", self.data[at:at + 10])
        return advance, y_min / self.units, y_max / self.units


_loaded = {}


def font(family, bold):
    key = (family, bold)
    if key not in _loaded:
        _loaded[key] = Font(FONTS + FILES[key])
    return _loaded[key]
