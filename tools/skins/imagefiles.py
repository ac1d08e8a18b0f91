"""Small image canvas and writers for BMP (24-bit), GIF (LZW, one transparent
colour) and PNG (RGBA), using only the standard library."""

import math
import struct
import zlib

MAGENTA = (255, 0, 255)


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(round(v))


def mix(a, b, t):
    """Colour a blended towards b by t (0..1)."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Canvas:
    """RGBA pixels as floats; alpha 0..1."""

    def __init__(self, width, height, colour=(0, 0, 0), alpha=1.0):
        self.width = width
        self.height = height
        self.px = [[(colour[0], colour[1], colour[2], alpha) for _ in range(width)]
                   for _ in range(height)]

    def get(self, x, y):
        return self.px[y][x]

    def put(self, x, y, colour, cover=1.0):
        """Paints colour over the pixel with the given coverage."""
        if not (0 <= x < self.width and 0 <= y < self.height) or cover <= 0:
            return
        r, g, b, a = self.px[y][x]
        cover = min(cover, 1.0)
        na = cover + a * (1 - cover)
        if na <= 0:
            return
        nr = (colour[0] * cover + r * a * (1 - cover)) / na
        ng = (colour[1] * cover + g * a * (1 - cover)) / na
        nb = (colour[2] * cover + b * a * (1 - cover)) / na
        self.px[y][x] = (nr, ng, nb, na)

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.px[y][x] = (colour[0], colour[1], colour[2], 1.0)

    def vgradient(self, x0, y0, x1, y1, stops):
        """Vertical gradient; stops: list of (t, colour) with t from 0 to 1."""
        h = max(1, y1 - y0 - 1)
        for y in range(max(0, y0), min(self.height, y1)):
            t = (y - y0) / h
            c = gradient_at(stops, t)
            for x in range(max(0, x0), min(self.width, x1)):
                self.px[y][x] = (c[0], c[1], c[2], 1.0)

    def shape(self, inside, colour, x0=0, y0=0, x1=None, y1=None, samples=4):
        """Paints colour where inside(x, y) holds, with supersampled edges."""
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        n = samples * samples
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                            hits += 1
                if hits:
                    c = colour(x, y) if callable(colour) else colour
                    self.put(x, y, c, hits / n)

    def line(self, ax, ay, bx, by, width, colour):
        def inside(x, y):
            return seg_dist(x, y, ax, ay, bx, by) <= width / 2
        pad = int(width) + 2
        self.shape(inside, colour, int(min(ax, bx)) - pad, int(min(ay, by)) - pad,
                   int(max(ax, bx)) + pad, int(max(ay, by)) + pad)

    def blit(self, other, dx, dy):
        for y in range(other.height):
            for x in range(other.width):
                r, g, b, a = other.px[y][x]
                self.put(dx + x, dy + y, (r, g, b), a)

    def flatten(self, background):
        """Opaque pixels over a background colour (or a function of y)."""
        out = []
        for y in range(self.height):
            bg = background(y) if callable(background) else background
            row = []
            for x in range(self.width):
                r, g, b, a = self.px[y][x]
                row.append((clamp(r * a + bg[0] * (1 - a)), clamp(g * a + bg[1] * (1 - a)),
                            clamp(b * a + bg[2] * (1 - a))))
            out.append(row)
        return out


def gradient_at(stops, t):
    t = max(0.0, min(1.0, t))
    for i in range(1, len(stops)):
        t0, c0 = stops[i - 1]
        t1, c1 = stops[i]
        if t <= t1:
            return mix(c0, c1, 0 if t1 == t0 else (t - t0) / (t1 - t0))
    return stops[-1][1]


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / length))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def heart(cx, cy, size):
    def inside(x, y):
        u = (x - cx) / size
        v = -(y - cy) / size + 0.25
        return (u * u + v * v - 0.25) ** 3 - u * u * v ** 3 * 0.4 <= 0
    return inside


# --- writers -----------------------------------------------------------------

def write_bmp(path, rows):
    """rows: list of rows of (r, g, b); written bottom-up, 24 bits per pixel."""
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def opaque_rows_with_key(canvas, threshold=0.5, background=None):
    """Rows for a BMP: pixels less covered than threshold become magenta (the
    transparent key); the rest are blended over background (default: own colour)."""
    rows = []
    for y in range(canvas.height):
        row = []
        for x in range(canvas.width):
            r, g, b, a = canvas.px[y][x]
            if a < threshold:
                row.append(MAGENTA)
            elif background is None or a >= 1:
                row.append((clamp(r), clamp(g), clamp(b)))
            else:
                bg = background
                row.append((clamp(r * a + bg[0] * (1 - a)), clamp(g * a + bg[1] * (1 - a)),
                            clamp(b * a + bg[2] * (1 - a))))
            if row[-1] == MAGENTA and a >= threshold:
                row[-1] = (254, 0, 254)
        rows.append(row)
    return rows


def _median_cut(colours, limit):
    boxes = [list(colours)]
    while len(boxes) < limit:
        boxes.sort(key=lambda b: max(max(c[i] for c in b) - min(c[i] for c in b)
                                     for i in range(3)) if len(b) > 1 else -1)
        box = boxes.pop()
        if len(box) < 2:
            boxes.append(box)
            break
        channel = max(range(3), key=lambda i: max(c[i] for c in box) - min(c[i] for c in box))
        box.sort(key=lambda c: c[channel])
        half = len(box) // 2
        boxes += [box[:half], box[half:]]
    return [tuple(sum(c[i] for c in b) // len(b) for i in range(3)) for b in boxes if b]


def write_gif(path, canvas, background_of_row, threshold=0.35):
    """GIF89a with colour 0 transparent. Pixels covered less than threshold are
    transparent; partly covered ones are blended over background_of_row(y)."""
    pixels = []
    for y in range(canvas.height):
        bg = background_of_row(y)
        row = []
        for x in range(canvas.width):
            r, g, b, a = canvas.px[y][x]
            if a < threshold:
                row.append(None)
            else:
                row.append((clamp(r * a + bg[0] * (1 - a)), clamp(g * a + bg[1] * (1 - a)),
                            clamp(b * a + bg[2] * (1 - a))))
        pixels.append(row)
    used = sorted({p for row in pixels for p in row if p is not None})
    palette = used if len(used) <= 255 else _median_cut(used, 255)
    lookup = {}

    def index_of(c):
        if c not in lookup:
            lookup[c] = 1 + min(range(len(palette)), key=lambda i: sum(
                (palette[i][k] - c[k]) ** 2 for k in range(3)))
        return lookup[c]

    indices = [0 if p is None else index_of(p) for row in pixels for p in row]
    table = [(0, 0, 0)] + palette
    table += [(0, 0, 0)] * (256 - len(table))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", canvas.width, canvas.height, 0xF7, 0, 0)
    for c in table:
        out += bytes(c)
    out += bytes((0x21, 0xF9, 4, 0x01, 0, 0, 0, 0))  # graphic control: colour 0 transparent
    out += b"\x2C" + struct.pack("<HHHHB", 0, 0, canvas.width, canvas.height, 0)
    out += bytes((8,))
    data = _lzw(indices, 8)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes((len(chunk),)) + chunk
    out += b"\x00\x3B"
    with open(path, "wb") as f:
        f.write(out)


def _lzw(indices, min_size):
    clear = 1 << min_size
    end = clear + 1
    out = bytearray()
    bits = 0
    nbits = 0
    size = min_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    current = ()
    for idx in indices:
        candidate = current + (idx,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
            size = min_size + 1
        current = (idx,)
    if current:
        emit(table[current])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_png(path, canvas):
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        for x in range(canvas.width):
            r, g, b, a = canvas.px[y][x]
            raw += bytes((clamp(r), clamp(g), clamp(b), clamp(a * 255)))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
