#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs into fuzz/corpus/: icon files whose PNG images cover what libpng
reads (every colour type and bit depth, interlacing, transparency chunks, each row filter, several
data chunks, the common ancillary chunks, a full 256x256 image beside the usual small BMP ones),
settings files with writes to make, and mount tables. Re-run after changing anything:
    python3 fuzz/make_seeds.py
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'fixtures', 'ico'))
from make_fixtures import Picture, dib, ico, png_chunk, VGA  # noqa: E402

CORPUS = os.path.join(HERE, 'corpus')
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def sample(x, y, w, h, c, depth):
    """A picture as samples: soft shapes and gradients, so it compresses like a real icon."""
    top = (1 << depth) - 1
    cx, cy = x - w / 2 + 0.5, y - h / 2 + 0.5
    r = math.hypot(cx, cy) / (w / 2)
    if c == 3:  # alpha-like channel: a disc with a soft edge
        return top if r < 0.8 else (0 if r > 1 else int(top * (1 - r) / 0.2))
    return int(top * ((x * (c + 1) + y * (3 - c)) % (w + h)) / (w + h - 1))


def filter_row(kind, row, prev, bpp):
    """PNG row filters: 0 none, 1 sub, 2 up, 3 average, 4 Paeth."""
    out = bytearray(len(row))
    for i, v in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i] if prev else 0
        c = prev[i - bpp] if prev and i >= bpp else 0
        if kind == 1:
            p = a
        elif kind == 2:
            p = b
        elif kind == 3:
            p = (a + b) // 2
        elif kind == 4:
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        else:
            p = 0
        out[i] = (v - p) & 0xFF
    return bytes([kind]) + bytes(out)


def png_image(w, h, colour_type, depth, interlace=False, palette=None, trns=None, extra=(),
              idat_pieces=1, filters=(0, 1, 2, 3, 4)):
    channels = CHANNELS[colour_type]
    bpp = max(1, channels * depth // 8)

    def raw_row(xs, y):
        bits = acc = 0
        out = bytearray()
        for x in xs:
            for ch in range(channels):
                if colour_type == 3:
                    v = (x // 3 + y // 2) % len(palette)
                else:
                    v = sample(x, y, w, h, 3 if (colour_type in (4, 6) and ch == channels - 1) else ch,
                               depth)
                if depth == 16:
                    out += struct.pack('>H', v)
                elif depth == 8:
                    out.append(v)
                else:
                    acc = acc << depth | v
                    bits += depth
                    if bits == 8:
                        out.append(acc)
                        acc = bits = 0
        if bits:
            out.append(acc << (8 - bits))
        return bytes(out)

    raw = b''
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    n = 0
    for x0, y0, dx, dy in passes:
        xs = list(range(x0, w, dx))
        if not xs:
            continue
        prev = None
        for y in range(y0, h, dy):
            row = raw_row(xs, y)
            raw += filter_row(filters[n % len(filters)], row, prev, bpp)
            prev = row
            n += 1
    ihdr = struct.pack('>IIBBBBB', w, h, depth, colour_type, 0, 0, 1 if interlace else 0)
    out = b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', ihdr)
    for kind, data in extra:
        out += png_chunk(kind, data)
    if palette is not None:
        out += png_chunk(b'PLTE', b''.join(bytes(c) for c in palette))
    if trns is not None:
        out += png_chunk(b'tRNS', trns)
    data = zlib.compress(raw, 9)
    step = -(-len(data) // idat_pieces)
    for i in range(0, len(data), step):
        out += png_chunk(b'IDAT', data[i:i + step])
    return out + png_chunk(b'IEND', b'')


def small_bmps():
    """The BMP images a typical icon file carries beside its large PNG one."""
    disc = Picture(16, 16, 4, lambda x, y: (x + y) % 16,
                   mask=lambda x, y: int((x - 7.5) ** 2 + (y - 7.5) ** 2 > 49), palette=VGA)
    shade = Picture(32, 32, 32, lambda x, y: (x * 8, y * 8, 0x80, 255 if (x - 15.5) ** 2 + (
        y - 15.5) ** 2 < 196 else (x * y) & 0x7F))
    return [(dib(disc), 16, 16, 4), (dib(shade), 32, 32, 32)]


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def ico_seeds():
    # Every decoder fixture: each kind of BMP image and each choice among several.
    fixtures = os.path.join(HERE, '..', 'tests', 'fixtures', 'ico')
    for name in sorted(os.listdir(fixtures)):
        if name.endswith('.ico'):
            with open(os.path.join(fixtures, name), 'rb') as f:
                write('fuzz_ico', name, f.read())
    grey_palette = [(i * 17, i * 17, 255 - i * 17) for i in range(16)]
    ancillary = [(b'gAMA', struct.pack('>I', 45455)), (b'sRGB', b'\0'),
                 (b'cHRM', struct.pack('>8I', 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)),
                 (b'pHYs', struct.pack('>IIB', 3780, 3780, 1)),
                 (b'tIME', struct.pack('>HBBBBB', 2024, 5, 6, 7, 8, 9)),
                 (b'tEXt', b'Software\0seed'), (b'zTXt', b'Comment\0\0' + zlib.compress(b'a seed')),
                 (b'iTXt', b'Title\0\0\0en\0\0seed'),
                 (b'iCCP', b'icc\0\0' + zlib.compress(b'\0' * 128)),
                 (b'sBIT', b'\x08\x08\x08\x08'), (b'prVt', b'private chunk')]
    cases = [  # name, colour type, depth, options
        ('grey1', 0, 1, {}), ('grey2', 0, 2, {}), ('grey4', 0, 4, {}), ('grey8', 0, 8, {}),
        ('grey16', 0, 16, {}), ('grey8_trns', 0, 8, {'trns': struct.pack('>H', 0)}),
        ('grey16_trns_interlaced', 0, 16, {'trns': struct.pack('>H', 0), 'interlace': True}),
        ('rgb8', 2, 8, {}), ('rgb16', 2, 16, {}),
        ('rgb8_trns', 2, 8, {'trns': struct.pack('>3H', 0, 0, 0)}),
        ('pal1', 3, 1, {'palette': grey_palette[:2]}), ('pal2', 3, 2, {'palette': grey_palette[:4]}),
        ('pal4_trns', 3, 4, {'palette': grey_palette, 'trns': bytes([0, 100, 200])}),
        ('pal8_trns_interlaced', 3, 8, {'palette': grey_palette, 'trns': bytes(range(0, 256, 32)),
                                        'interlace': True}),
        ('grey_alpha8', 4, 8, {}), ('grey_alpha16_interlaced', 4, 16, {'interlace': True}),
        ('rgba8_chunks', 6, 8, {'extra': ancillary, 'idat_pieces': 5}),
        ('rgba16', 6, 16, {}), ('rgba8_interlaced', 6, 8, {'interlace': True}),
    ]
    for name, colour_type, depth, options in cases:
        data = png_image(32, 32, colour_type, depth, **options)
        write('fuzz_ico', 'png_' + name + '.ico', ico([(data, 32, 32, 32)]))
    # Odd sizes: a 1x1 image and one whose rows do not fill the last byte, grown to 32x32.
    write('fuzz_ico', 'png_rgb8_1x1.ico', ico([(png_image(1, 1, 2, 8), 1, 1, 24)]))
    write('fuzz_ico', 'png_pal2_13x7_interlaced.ico',
          ico([(png_image(13, 7, 3, 2, palette=grey_palette[:4], interlace=True), 13, 7, 2)]))
    # A file as icon editors write it today: small BMP images and a full 256x256 PNG one.
    big = png_image(256, 256, 6, 8, extra=ancillary[:2])
    write('fuzz_ico', 'typical_256_png.ico', ico(small_bmps() + [(big, 0, 0, 32)]))
    # A 256x256 PNG alone (its 32x32 comes from it), and a 48x48 interlaced one with small BMPs.
    write('fuzz_ico', 'png_rgba8_256.ico', ico([(png_image(256, 256, 6, 8, filters=(4,)), 0, 0, 32)]))
    # Near the 300 KB inputs may reach: a 256x256 32-bit BMP image (as older editors store it)
    # beside a small one.
    shade = Picture(256, 256, 32, lambda x, y: (x, y, (x ^ y) & 0xFF, 255 if (x - 127.5) ** 2 + (
        y - 127.5) ** 2 < 120 ** 2 else (x + y) & 0x7F))
    write('fuzz_ico', 'bmp32_256_with_small.ico',
          ico(small_bmps()[:1] + [(dib(shade), 0, 0, 32)]))
    write('fuzz_ico', 'png_rgb8_48_interlaced_with_bmps.ico',
          ico(small_bmps()[:1] + [(png_image(48, 48, 2, 8, interlace=True), 48, 48, 24)]))


def profile_seeds():
    # The file's text, then section, key and value texts to write, all separated by NUL bytes.
    def seed(name, content, *writes):
        parts = [content] + [text for w in writes for text in w]
        write('fuzz_profile', name, '\0'.join(parts).encode('utf-8'))
    saved = ('[Hoverkin]\nSpeed=45\nSpeedGear=1\nStopOnKey=1\nIconDir=/usr/share/icons\n'
             'ActivePage=0\n')
    seed('writes-existing', saved, ('Hoverkin', 'Speed', '12'), ('hoverkin', ' iconDir ', '/tmp/a b'))
    seed('writes-new-key-and-section', saved, ('Hoverkin', 'Footmark', '1'), ('Other', 'A', '"x"'))
    seed('writes-to-missing-file', '', ('Hoverkin', 'Speed', '0x10'))
    seed('writes-crlf-unterminated', '[Hoverkin]\r\nSpeed=1\r\n[Other]\r\nB=2', ('Other', 'C', ' 3 '),
         ('Hoverkin', 'Speed', "'q'"))
    seed('writes-refused', saved, ('Hoverkin', 'A=B', '1'), ('Hover]kin', 'A', '1'),
         ('Hoverkin', ';A', '1'), ('Hoverkin', 'A', 'a\nb'), ('Hoverkin', '', 'x'))
    seed('writes-duplicates', '[a]\nk=1\n[b]\nk=2\n[a]\nk=3\nj=4\n', ('a', 'j', '5'), ('A', 'K', ''),
         ('b', 'k', 'ホバー'))
    seed('writes-long-value', saved, ('Hoverkin', 'IconDir', '/' + 'x' * 1500))
    # The limits: values around the 4096 bytes a read returns whole, in the file and written; files
    # around the 1 MiB beyond which a file is no settings file, and writes that take one past it.
    # Large seeds, and -len_control=0, let the fuzzer work at those sizes from its start.
    edge = ('[Hoverkin]\nA=' + 'a' * 4095 + '\nB="' + 'b' * 4096 + '"\nC=' + 'c' * 4097 + '\n')
    seed('writes-value-limits', edge, ('Hoverkin', 'IconDir', '/' + 'x' * 4095),
         ('Hoverkin', 'A', 'y' * 4096), ('Hoverkin', 'B', 'z' * 4097))
    mib = 1 << 20

    def padded(size):
        head = saved + '; '
        return head + 'p' * (size - len(head) - 1) + '\n'
    seed('file-one-mib', padded(mib), ('Hoverkin', 'Speed', '30'))
    seed('file-past-one-mib', padded(mib + 1), ('Hoverkin', 'Speed', '30'), ('Hoverkin', 'A', 'b'))
    seed('writes-grow-past-one-mib', padded(mib - 4200), ('Hoverkin', 'A', 'x' * 4096),
         ('Hoverkin', 'Speed', '1'), ('hoverkin', 'B', 'y' * 100))


def mountinfo_seeds():
    # A real table; and a first line that names a mount point and a second its type, which the
    # target writes the kernel's way and reads back.
    table = ('22 28 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n'
             '28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n'
             '40 28 0:40 / /home rw,relatime shared:3 - ext4 /dev/vdb rw\n'
             '41 40 0:41 /data /home/u/data rw - xfs /dev/vdc rw\n'
             '42 28 0:42 / /mnt/my\\040disk rw - vfat /dev/sdb1 rw\n'
             '43 28 0:43 / /mnt/tab\\011and\\134slash rw - tmpfs tmpfs rw\n'
             '44 28 0:44 / /media/ rw - tmpfs tmpfs rw\n'
             '50 28 0:50 / /run/user/1000/gvfs rw master:1 propagate_from:2 - fuse.gvfsd-fuse gvfsd rw\n'
             'broken line\n\n'
             '45 28 0:45 / /srv rw - tmpfs tmpfs rw')
    write('fuzz_mountinfo', 'desktop', table.encode())
    write('fuzz_mountinfo', 'point-and-type', b'media/my disk\\x/\nfuse.sshfs\n' + table.encode())
    write('fuzz_mountinfo', 'path-lookup', b'/home/u/data/icons\n\n' + table.encode())
    # A machine with hundreds of mounts (containers, snaps): a table of about 50 KB.
    many = ''.join('%d 28 0:%d / /var/lib/containers/c%d/merged rw,relatime shared:%d - overlay '
                   'overlay rw,lowerdir=/l%d,upperdir=/u%d\n' % (100 + i, 100 + i, i, i, i, i)
                   for i in range(400))
    write('fuzz_mountinfo', 'many-mounts', b'/var/lib/containers/c399/merged/icons\n\n' +
          (table + '\n' + many).encode())


if __name__ == '__main__':
    ico_seeds()
    profile_seeds()
    mountinfo_seeds()
