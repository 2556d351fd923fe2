#!/usr/bin/env python3
"""Builds the kit's demo scene: media/model/mong.ase and its texture mong.png.

The scene is "Mong", a small walking robot of 17 boxy parts linked five levels deep
(Pelvis, Torso, Head, Antenna, AntennaTip). It walks on the spot in a cycle of 20
frames over frames 0..100 and waves its right hand from frame 60 on. The text is
written the way the common ASCII exporters write it (tab indents, face lines with
edge flags, smoothing groups and material ids, normals blocks, relative rotation
samples), so that loading it exercises the parser exactly as a user's file does.

Conventions of the file format that the generator follows:
- matrices are row-major with row vectors (p' = p * M), translation in the fourth row;
- vertices are written in scene space (the node TM applied), as exporters do;
- a rotation sample is an axis and an angle; the first one is the absolute
  orientation, every later one the change from the orientation before it;
- the texture's v coordinate runs from the bottom row of the picture upwards.

Only the Python standard library is used. Run: python3 tools/mkmong.py [out-dir]
"""

import math
import os
import struct
import sys
import zlib

FIRST_FRAME, LAST_FRAME = 0, 100
FRAME_SPEED, TICKS_PER_FRAME = 30, 160
SAMPLE_STEP = 2            # frames between animation samples
WALK_FRAMES = 20           # one full step cycle
TEX_SIZE, TILE = 256, 64   # texture atlas of 4 x 4 tiles

# ---------------------------------------------------------------- math


def mat_identity():
    return [1.0 if i % 5 == 0 else 0.0 for i in range(16)]


def mat_mul(a, b):
    return [sum(a[r * 4 + k] * b[k * 4 + c] for k in range(4)) for r in range(4) for c in range(4)]


def mat_translate(x, y, z):
    m = mat_identity()
    m[12:15] = [x, y, z]
    return m


def mat_rot(axis, deg):
    """Right-handed turn about a principal axis, for row vectors."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    m = mat_identity()
    i, j = {'x': (1, 2), 'y': (2, 0), 'z': (0, 1)}[axis]
    m[i * 4 + i], m[i * 4 + j] = c, s
    m[j * 4 + i], m[j * 4 + j] = -s, c
    return m


def transform(p, m):
    return tuple(p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c] for c in range(3))


def quat_from_mat(m):
    """The quaternion whose column-vector matrix equals the rows of m; read back by
    the loader, it gives exactly m's rotation for row vectors."""
    r = lambda i, j: m[i * 4 + j]
    tr = r(0, 0) + r(1, 1) + r(2, 2)
    if tr > 0:
        s = math.sqrt(tr + 1.0) * 2
        q = ((r(2, 1) - r(1, 2)) / s, (r(0, 2) - r(2, 0)) / s, (r(1, 0) - r(0, 1)) / s, 0.25 * s)
    elif r(0, 0) > r(1, 1) and r(0, 0) > r(2, 2):
        s = math.sqrt(1.0 + r(0, 0) - r(1, 1) - r(2, 2)) * 2
        q = (0.25 * s, (r(0, 1) + r(1, 0)) / s, (r(0, 2) + r(2, 0)) / s, (r(2, 1) - r(1, 2)) / s)
    elif r(1, 1) > r(2, 2):
        s = math.sqrt(1.0 + r(1, 1) - r(0, 0) - r(2, 2)) * 2
        q = ((r(0, 1) + r(1, 0)) / s, 0.25 * s, (r(1, 2) + r(2, 1)) / s, (r(0, 2) - r(2, 0)) / s)
    else:
        s = math.sqrt(1.0 + r(2, 2) - r(0, 0) - r(1, 1)) * 2
        q = ((r(0, 2) + r(2, 0)) / s, (r(1, 2) + r(2, 1)) / s, 0.25 * s, (r(1, 0) - r(0, 1)) / s)
    return q


def quat_mul(p, q):
    """Hamilton product p * q, in the loader's order of terms."""
    px, py, pz, pw = p
    qx, qy, qz, qw = q
    return (pw * qx + qw * px + (py * qz - qy * pz),
            pw * qy + qw * py + (qx * pz - px * qz),
            pw * qz + qw * pz + (px * qy - qx * py),
            pw * qw - (px * qx + py * qy + pz * qz))


def quat_inverse(q):
    n = sum(c * c for c in q)
    return (-q[0] / n, -q[1] / n, -q[2] / n, q[3] / n)


def quat_from_axis_angle(axis, angle):
    s, c = math.sin(angle / 2), math.cos(angle / 2)
    return (axis[0] * s, axis[1] * s, axis[2] * s, c)


def axis_angle(q):
    if q[3] < 0:
        q = tuple(-c for c in q)
    n = math.sqrt(q[0] ** 2 + q[1] ** 2 + q[2] ** 2)
    if n < 1e-9:
        return (0.0, 0.0, 0.0), 0.0
    return (q[0] / n, q[1] / n, q[2] / n), 2 * math.atan2(n, q[3])


def fmt(v):
    """Four decimals like the exporters, without a "-0.0000"."""
    s = '%.4f' % v
    return '0.0000' if s == '-0.0000' else s


def quantised_axis_angle(q):
    axis, angle = axis_angle(q)
    return tuple(float(fmt(c)) for c in axis), float(fmt(angle))

# ---------------------------------------------------------------- texture

ORANGE, ORANGE_DK = (238, 122, 28), (178, 78, 14)
YELLOW, YELLOW_DK = (250, 196, 40), (196, 140, 20)
STEEL, STEEL_DK = (84, 80, 92), (44, 42, 50)

# tile name -> (column, row from the top)
TILES = {'orange': (0, 0), 'yellow': (1, 0), 'steel': (2, 0), 'face': (3, 0),
         'chest': (0, 1), 'sole': (1, 1), 'hazard': (2, 1), 'back': (3, 1)}


def make_texture():
    px = [[(128, 128, 128)] * TEX_SIZE for _ in range(TEX_SIZE)]

    def fill(tile, shade):
        tx, ty = TILES[tile]
        for y in range(TILE):
            for x in range(TILE):
                px[ty * TILE + y][tx * TILE + x] = shade(x, y)

    def plate(base, dark):
        def shade(x, y):
            edge = min(x, y, TILE - 1 - x, TILE - 1 - y)
            if edge < 3:
                return dark
            for cx in (7, TILE - 8):
                for cy in (7, TILE - 8):
                    if (x - cx) ** 2 + (y - cy) ** 2 <= 5:
                        return dark
            k = 1.0 + 0.12 * (0.5 - y / TILE)   # light from above
            return tuple(min(255, int(c * k)) for c in base)
        return shade

    def face(x, y):
        if 18 <= y <= 34 and 8 <= x <= 55:            # visor
            for cx in (20, 43):
                if (x - cx) ** 2 + ((y - 26) * 1.3) ** 2 <= 36:
                    return (120, 240, 255)            # eyes
            return (24, 22, 30)
        if 42 <= y <= 52 and 18 <= x <= 45:           # mouth grille
            return STEEL_DK if (x - 18) % 5 < 2 else STEEL
        return plate(ORANGE, ORANGE_DK)(x, y)

    def chest(x, y):
        d = math.hypot(x - 32, y - 30)
        if d <= 14:
            if d >= 11:
                return (240, 240, 230)
            a = math.atan2(y - 30, x - 32)
            return (220, 30, 30) if int((a + math.pi) / (math.pi / 4)) % 2 else (255, 220, 60)
        if y >= 50 and 10 <= x <= 53 and (x - 10) % 6 < 3:
            return ORANGE_DK                            # vents
        return plate(ORANGE, ORANGE_DK)(x, y)

    def sole(x, y):
        return STEEL_DK if (x // 8 + y // 8) % 2 else STEEL

    def hazard(x, y):
        return (30, 28, 24) if ((x + y) // 8) % 2 else YELLOW

    def back(x, y):
        if 16 <= x <= 47 and 12 <= y <= 51:            # battery pack
            return (60, 200, 90) if (y - 12) % 10 < 6 and 20 <= x <= 43 else STEEL_DK
        return plate(ORANGE, ORANGE_DK)(x, y)

    fill('orange', plate(ORANGE, ORANGE_DK))
    fill('yellow', plate(YELLOW, YELLOW_DK))
    fill('steel', plate(STEEL, STEEL_DK))
    fill('face', face)
    fill('chest', chest)
    fill('sole', sole)
    fill('hazard', hazard)
    fill('back', back)
    return px


def write_png(path, px):
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', len(px[0]), len(px), 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def tile_uv(tile, a, b):
    """Texture coordinates of the point (a, b) in 0..1 of a tile, half a texel inside."""
    tx, ty = TILES[tile]
    inset = 0.5 / TEX_SIZE
    u0, u1 = tx * TILE / TEX_SIZE + inset, (tx + 1) * TILE / TEX_SIZE - inset
    top = 1.0 - ty * TILE / TEX_SIZE
    v0, v1 = top - TILE / TEX_SIZE + inset, top - inset
    return u0 + a * (u1 - u0), v0 + b * (v1 - v0)

# ---------------------------------------------------------------- meshes

# The six sides of a box: outward normal and two tangents with tangent1 x tangent2 = normal.
SIDES = {'+x': ((1, 0, 0), (0, 1, 0), (0, 0, 1)), '-x': ((-1, 0, 0), (0, -1, 0), (0, 0, 1)),
         '+y': ((0, 1, 0), (-1, 0, 0), (0, 0, 1)), '-y': ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
         '+z': ((0, 0, 1), (1, 0, 0), (0, 1, 0)), '-z': ((0, 0, -1), (1, 0, 0), (0, -1, 0))}


class Mesh:
    def __init__(self):
        self.verts, self.tverts, self.faces, self.tfaces = [], [], [], []
        self.smooth = []
        self._index = {}

    def vertex(self, p):
        key = tuple(round(c, 6) for c in p)
        if key not in self._index:
            self._index[key] = len(self.verts)
            self.verts.append(p)
        return self._index[key]


def rounded_box(mesh, centre, half, radius, n, tiles):
    """A box with rounded edges, n x n quads per side; tiles maps a side to its tile.
    Positions on the seams are shared, texture vertices are per side."""
    inner = [h - radius for h in half]
    for group, (side, (nrm, t1, t2)) in enumerate(SIDES.items()):
        tile = tiles.get(side, tiles['*'])
        ids = []
        for j in range(n + 1):
            for i in range(n + 1):
                a, b = i / n, j / n
                p = [nrm[k] * half[k] + t1[k] * (2 * a - 1) * half[k] + t2[k] * (2 * b - 1) * half[k]
                     for k in range(3)]
                q = [max(-inner[k], min(inner[k], p[k])) for k in range(3)]
                d = [p[k] - q[k] for k in range(3)]
                ln = math.sqrt(sum(c * c for c in d))
                p = [q[k] + d[k] * radius / ln + centre[k] for k in range(3)]
                ids.append((mesh.vertex(tuple(p)), len(mesh.tverts)))
                mesh.tverts.append(tile_uv(tile, a, b))
        for j in range(n):
            for i in range(n):
                c00, c10 = ids[j * (n + 1) + i], ids[j * (n + 1) + i + 1]
                c01, c11 = ids[(j + 1) * (n + 1) + i], ids[(j + 1) * (n + 1) + i + 1]
                for tri in ((c00, c10, c11), (c00, c11, c01)):
                    mesh.faces.append(tuple(v for v, _ in tri))
                    mesh.tfaces.append(tuple(t for _, t in tri))
                    mesh.smooth.append(group + 1)

# ---------------------------------------------------------------- the robot


def walk(frame):
    return math.sin(2 * math.pi * frame / WALK_FRAMES), math.cos(2 * math.pi * frame / WALK_FRAMES)


def wave_weight(frame):
    """0 while walking, 1 while the right arm waves (frames 68..92)."""
    def ramp(a, b):
        t = min(1.0, max(0.0, (frame - a) / (b - a)))
        return t * t * (3 - 2 * t)
    return ramp(60, 68) * (1 - ramp(92, 100))


def leg(side):
    sign = 1 if side == 'L' else -1

    def thigh(f):
        s, _ = walk(f)
        return mat_rot('x', -14 * sign * s)        # forward is -y; legs hang along -z

    def shin(f):
        s, c = walk(f)
        return mat_rot('x', 6 + 16 * (0.5 + 0.5 * sign * c))

    def foot(f):
        s, c = walk(f)
        return mat_rot('x', -0.8 * (6 + 16 * (0.5 + 0.5 * sign * c)) + 0.8 * (-14 * sign * s))
    return thigh, shin, foot


def arm(side):
    sign = 1 if side == 'L' else -1

    def raised(f):
        return wave_weight(f) if side == 'R' else 0.0

    def upper(f):
        s, _ = walk(f)
        w = raised(f)
        return mat_rot('x', -((1 - w) * 16 * sign * s - w * 5))

    def lower(f):
        # The waving forearm swings towards the body only, so that the figure keeps
        # clear of its neighbours in the viewer.
        s, _ = walk(f)
        w = raised(f)
        wave = -w * (15 + 15 * math.sin(2 * math.pi * f / 8))
        return mat_mul(mat_rot('y', wave), mat_rot('x', -((1 - w) * (15 + 6 * sign * s) + w * 150)))

    def hand(f):
        s, _ = walk(f)
        return mat_rot('y', 10 * s)
    return upper, lower, hand


def pelvis(f):
    s, _ = walk(f)
    bob = 0.012 * (0.5 + 0.5 * math.cos(4 * math.pi * f / WALK_FRAMES))
    return mat_mul(mat_rot('z', 6 * s), mat_translate(0, 0, 0.40 - bob))


def turn(axis, amp, period, phase=0.0):
    return lambda f: mat_rot(axis, amp * math.sin(2 * math.pi * f / period + phase))


def torso(f):
    s, _ = walk(f)
    return mat_mul(mat_rot('z', -9 * s), mat_rot('x', 4))


def head(f):
    return mat_mul(mat_rot('x', 3 * math.sin(4 * math.pi * f / WALK_FRAMES)),
                   mat_rot('z', 30 * math.sin(2 * math.pi * f / (LAST_FRAME - FIRST_FRAME))))


def antenna(f):
    return mat_mul(turn('x', 12, WALK_FRAMES / 2)(f), turn('y', 8, WALK_FRAMES / 2, 1.3)(f))


ORANGE_ALL = {'*': 'orange'}
YELLOW_ALL = {'*': 'yellow'}
STEEL_ALL = {'*': 'steel'}

# name, parent, joint offset from the parent's joint, rotation track (or None),
# box centre, box half sizes, rounding radius, quads per side, tiles
PARTS = [
    ('Pelvis', None, (0, 0, 0), pelvis, (0, 0, -0.01), (0.09, 0.06, 0.045), 0.02, 4, {'*': 'hazard'}),
    ('Torso', 'Pelvis', (0, 0, 0.04), torso, (0, 0, 0.13), (0.09, 0.07, 0.11), 0.03, 6,
     {'*': 'orange', '-y': 'chest', '+y': 'back'}),
    ('Head', 'Torso', (0, 0, 0.26), head, (0, 0, 0.07), (0.075, 0.07, 0.065), 0.03, 6,
     {'*': 'orange', '-y': 'face'}),
    ('Antenna', 'Head', (0.03, 0.02, 0.13), antenna, (0, 0, 0.04), (0.008, 0.008, 0.04), 0.004, 2, STEEL_ALL),
    ('AntennaTip', 'Antenna', (0, 0, 0.085), turn('z', 40, WALK_FRAMES), (0, 0, 0.012),
     (0.016, 0.016, 0.016), 0.012, 3, YELLOW_ALL),
]
for _side, _x in (('L', 0.125), ('R', -0.125)):
    _up, _lo, _hd = arm(_side)
    PARTS += [
        ('UpperArm' + _side, 'Torso', (_x, 0, 0.20), _up, (0, 0, -0.06), (0.03, 0.03, 0.075), 0.02, 4, ORANGE_ALL),
        ('LowerArm' + _side, 'UpperArm' + _side, (0, 0, -0.14), _lo, (0, 0, -0.06), (0.025, 0.025, 0.07),
         0.015, 4, YELLOW_ALL),
        ('Hand' + _side, 'LowerArm' + _side, (0, 0, -0.135), _hd, (0, 0, -0.025), (0.03, 0.02, 0.03),
         0.01, 3, STEEL_ALL),
    ]
for _side, _x in (('L', 0.055), ('R', -0.055)):
    _th, _sh, _ft = leg(_side)
    PARTS += [
        ('Thigh' + _side, 'Pelvis', (_x, 0, -0.04), _th, (0, 0, -0.08), (0.035, 0.035, 0.085), 0.02, 4, ORANGE_ALL),
        ('Shin' + _side, 'Thigh' + _side, (0, 0, -0.17), _sh, (0, 0, -0.08), (0.03, 0.03, 0.085), 0.02, 4,
         YELLOW_ALL),
        ('Foot' + _side, 'Shin' + _side, (0, 0, -0.165), _ft, (0, -0.015, -0.005), (0.04, 0.05, 0.022), 0.012, 4,
         {'*': 'steel', '-z': 'sole'}),
    ]


def local_matrix(part, frame):
    """Pose of a part relative to its parent: its own turn, then its joint offset."""
    _, parent, offset, track = part[:4]
    m = track(frame)
    if parent is None:
        return m
    return mat_mul(m, mat_translate(*offset))


def world_matrices(frame):
    world = {}
    for part in PARTS:
        local = local_matrix(part, frame)
        world[part[0]] = local if part[1] is None else mat_mul(local, world[part[1]])
    return world

# ---------------------------------------------------------------- the ASE text


def rotation_samples(part):
    """Samples as (tick, axis, angle). Each change is taken from the orientation that
    the reader rebuilds from the rounded samples before it, so rounding never adds up."""
    samples, rebuilt = [], None
    for frame in range(FIRST_FRAME, LAST_FRAME + 1, SAMPLE_STEP):
        target = quat_from_mat(local_matrix(part, frame))
        if rebuilt is not None and sum(a * b for a, b in zip(rebuilt, target)) < 0:
            target = tuple(-c for c in target)
        change = target if rebuilt is None else quat_mul(quat_inverse(rebuilt), target)
        axis, angle = quantised_axis_angle(change)
        step = quat_from_axis_angle(axis, angle)
        rebuilt = step if rebuilt is None else quat_mul(rebuilt, step)
        samples.append((frame * TICKS_PER_FRAME, axis, angle))
    return samples


def face_normal(a, b, c):
    u = [b[k] - a[k] for k in range(3)]
    v = [c[k] - a[k] for k in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    ln = math.sqrt(sum(x * x for x in n)) or 1.0
    return tuple(x / ln for x in n)


def write_geomobject(out, part, node_tm):
    name, parent, _, _, centre, half, radius, n, tiles = part
    mesh = Mesh()
    rounded_box(mesh, centre, half, radius, n, tiles)
    scene = [transform(p, node_tm) for p in mesh.verts]
    w = out.append
    w('*GEOMOBJECT {')
    w('\t*NODE_NAME "%s"' % name)
    if parent:
        w('\t*NODE_PARENT "%s"' % parent)
    w('\t*NODE_TM {')
    w('\t\t*NODE_NAME "%s"' % name)
    w('\t\t*INHERIT_POS 0 0 0')
    w('\t\t*INHERIT_ROT 0 0 0')
    w('\t\t*INHERIT_SCL 0 0 0')
    for r in range(4):
        w('\t\t*TM_ROW%d %s' % (r, '\t'.join(fmt(node_tm[r * 4 + c]) for c in range(3))))
    w('\t\t*TM_POS %s' % '\t'.join(fmt(c) for c in node_tm[12:15]))
    axis, angle = axis_angle(quat_from_mat(node_tm))
    w('\t\t*TM_ROTAXIS %s' % '\t'.join(fmt(c) for c in axis))
    w('\t\t*TM_ROTANGLE %s' % fmt(angle))
    w('\t\t*TM_SCALE 1.0000\t1.0000\t1.0000')
    w('\t\t*TM_SCALEAXIS 0.0000\t0.0000\t0.0000')
    w('\t\t*TM_SCALEAXISANG 0.0000')
    w('\t}')
    w('\t*MESH {')
    w('\t\t*TIMEVALUE 0')
    w('\t\t*MESH_NUMVERTEX %d' % len(scene))
    w('\t\t*MESH_NUMFACES %d' % len(mesh.faces))
    w('\t\t*MESH_VERTEX_LIST {')
    for i, p in enumerate(scene):
        w('\t\t\t*MESH_VERTEX %4d\t%s' % (i, '\t'.join(fmt(c) for c in p)))
    w('\t\t}')
    w('\t\t*MESH_FACE_LIST {')
    for i, (f, g) in enumerate(zip(mesh.faces, mesh.smooth)):
        w('\t\t\t*MESH_FACE %4d:    A: %4d B: %4d C: %4d AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING %d \t'
          '*MESH_MTLID 0' % (i, f[0], f[1], f[2], g))
    w('\t\t}')
    w('\t\t*MESH_NUMTVERTEX %d' % len(mesh.tverts))
    w('\t\t*MESH_TVERTLIST {')
    for i, (u, v) in enumerate(mesh.tverts):
        w('\t\t\t*MESH_TVERT %d\t%s\t%s\t0.0000' % (i, fmt(u), fmt(v)))
    w('\t\t}')
    w('\t\t*MESH_NUMTVFACES %d' % len(mesh.tfaces))
    w('\t\t*MESH_TFACELIST {')
    for i, t in enumerate(mesh.tfaces):
        w('\t\t\t*MESH_TFACE %d\t%d\t%d\t%d' % (i, t[0], t[1], t[2]))
    w('\t\t}')
    w('\t\t*MESH_NUMCVERTEX 0')
    w('\t\t*MESH_NORMALS {')
    vnormal = [[0.0, 0.0, 0.0] for _ in scene]
    fnormals = []
    for f in mesh.faces:
        fn = face_normal(*(scene[v] for v in f))
        fnormals.append(fn)
        for v in f:
            for k in range(3):
                vnormal[v][k] += fn[k]
    for i, (f, fn) in enumerate(zip(mesh.faces, fnormals)):
        w('\t\t\t*MESH_FACENORMAL %d\t%s' % (i, '\t'.join(fmt(c) for c in fn)))
        for v in f:
            ln = math.sqrt(sum(c * c for c in vnormal[v])) or 1.0
            w('\t\t\t\t*MESH_VERTEXNORMAL %d\t%s' % (v, '\t'.join(fmt(c / ln) for c in vnormal[v])))
    w('\t\t}')
    w('\t}')
    w('\t*PROP_MOTIONBLUR 0')
    w('\t*PROP_CASTSHADOW 1')
    w('\t*PROP_RECVSHADOW 1')
    w('\t*TM_ANIMATION {')
    w('\t\t*NODE_NAME "%s"' % name)
    if parent is None:
        w('\t\t*CONTROL_POS_TRACK {')
        for frame in range(FIRST_FRAME, LAST_FRAME + 1, SAMPLE_STEP):
            pos = local_matrix(part, frame)[12:15]
            w('\t\t\t*CONTROL_POS_SAMPLE %d\t%s' % (frame * TICKS_PER_FRAME, '\t'.join(fmt(c) for c in pos)))
        w('\t\t}')
    w('\t\t*CONTROL_ROT_TRACK {')
    for tick, axis, angle in rotation_samples(part):
        w('\t\t\t*CONTROL_ROT_SAMPLE %d\t%s\t%s' % (tick, '\t'.join(fmt(c) for c in axis), fmt(angle)))
    w('\t\t}')
    w('\t}')
    w('\t*WIREFRAME_COLOR 0.8784\t0.4784\t0.1098')
    w('\t*MATERIAL_REF 0')
    w('}')
    return len(mesh.faces)


def write_ase(path, texture_name):
    out = ['*3DSMAX_ASCIIEXPORT\t200', '*COMMENT "mong: made by tools/mkmong.py"', '*SCENE {',
           '\t*SCENE_FILENAME "mong.max"',
           '\t*SCENE_FIRSTFRAME %d' % FIRST_FRAME, '\t*SCENE_LASTFRAME %d' % LAST_FRAME,
           '\t*SCENE_FRAMESPEED %d' % FRAME_SPEED, '\t*SCENE_TICKSPERFRAME %d' % TICKS_PER_FRAME,
           '\t*SCENE_BACKGROUND_STATIC 0.0000\t0.0000\t0.0000',
           '\t*SCENE_AMBIENT_STATIC 0.2000\t0.2000\t0.2000', '}',
           '*MATERIAL_LIST {', '\t*MATERIAL_COUNT 1', '\t*MATERIAL 0 {', '\t\t*MATERIAL_NAME "Mong"',
           '\t\t*MATERIAL_CLASS "Standard"', '\t\t*MATERIAL_AMBIENT 0.5882\t0.5882\t0.5882',
           '\t\t*MATERIAL_DIFFUSE 1.0000\t1.0000\t1.0000', '\t\t*MATERIAL_SPECULAR 0.9000\t0.9000\t0.9000',
           '\t\t*MATERIAL_SHINE 0.2500', '\t\t*MATERIAL_SHINESTRENGTH 0.0500',
           '\t\t*MATERIAL_TRANSPARENCY 0.0000', '\t\t*MATERIAL_WIRESIZE 1.0000', '\t\t*MATERIAL_SHADING Blinn',
           '\t\t*MATERIAL_XP_FALLOFF 0.0000', '\t\t*MATERIAL_SELFILLUM 0.0000', '\t\t*MATERIAL_FALLOFF In',
           '\t\t*MATERIAL_XP_TYPE Filter', '\t\t*MAP_DIFFUSE {', '\t\t\t*MAP_NAME "Map #1"',
           '\t\t\t*MAP_CLASS "Bitmap"', '\t\t\t*MAP_SUBNO 1', '\t\t\t*MAP_AMOUNT 1.0000',
           '\t\t\t*BITMAP "maps\\%s"' % texture_name, '\t\t\t*MAP_TYPE Screen',
           '\t\t\t*UVW_U_OFFSET 0.0000', '\t\t\t*UVW_V_OFFSET 0.0000', '\t\t\t*UVW_U_TILING 1.0000',
           '\t\t\t*UVW_V_TILING 1.0000', '\t\t\t*UVW_ANGLE 0.0000', '\t\t\t*UVW_BLUR 1.0000',
           '\t\t\t*BITMAP_FILTER Pyramidal', '\t\t}', '\t}', '}']
    rest = world_matrices(FIRST_FRAME)
    faces = sum(write_geomobject(out, part, rest[part[0]]) for part in PARTS)
    with open(path, 'w', newline='\n') as f:
        f.write('\n'.join(out) + '\n')
    return faces


# The viewer's four copies: placement x, turn about z in quarter turns, frame range.
COPIES = [(-30, 0, (FIRST_FRAME, LAST_FRAME)), (-12, 1, (10, 20)), (12, -1, (20, 40)), (30, -1, (40, 100))]
COPY_SCALE = 40


def copy_spans():
    """World x span of each copy of the viewer over its frame range."""
    boxes = []
    for part in PARTS:
        mesh = Mesh()
        rounded_box(mesh, *part[4:8], part[8])
        boxes.append((part[0], mesh.verts[::2]))
    spans = []
    for place, quarter, (first, last) in COPIES:
        lo, hi = 1e9, -1e9
        for frame in range(first, last + 1):
            world = world_matrices(frame)
            for name, verts in boxes:
                for p in verts:
                    x, y, _ = transform(p, world[name])
                    wx = {0: x, 1: -y, -1: y}[quarter] * COPY_SCALE + place
                    lo, hi = min(lo, wx), max(hi, wx)
        spans.append((lo, hi))
    return spans


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'media', 'model')
    os.makedirs(out_dir, exist_ok=True)
    write_png(os.path.join(out_dir, 'mong.png'), make_texture())
    faces = write_ase(os.path.join(out_dir, 'mong.ase'), 'mong.png')
    spans = copy_spans()
    print('mong.ase: %d objects, %d triangles; copies span x %s'
          % (len(PARTS), faces, ', '.join('%.1f..%.1f' % s for s in spans)))
    # at least 2 units between neighbours and inside the view's +-50 at the figure's depth
    if spans[0][0] < -48 or spans[-1][1] > 48 or any(a[1] + 2 > b[0] for a, b in zip(spans, spans[1:])):
        sys.exit('mkmong: the copies in the viewer would touch or leave the view')


if __name__ == '__main__':
    main()
