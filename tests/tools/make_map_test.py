"""tools/make-map on the invented valley, with Debian's tilemaker and osmium.

The maps it makes are read back with SQLite: the metadata the app's maps folder
goes by, the layers the renderer draws, the tiles at the deepest zoom. Runs
the tool with bash from the repository; the cases that make maps are skipped
where tilemaker, osmium or jq is not installed.
"""
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(REPO, "tools", "make-map")
VALLEY = os.path.join(REPO, "tests", "fixtures", "maps", "valley.osm")
LAYERS = {"water", "transportation", "building", "place", "mountain_peak", "contour"}
HEADER_BOUNDS = "10.960000,46.985000,11.035000,47.020000"
# The valley's nodes reach less far than its header says.
DATA_BOUNDS = "10.963066,46.987912,11.031563,47.019003"
# The village: zoom 14, column 8692, row 5762 from the north (TMS row 10621).
VILLAGE_TILE = (14, 8692, (1 << 14) - 1 - 5762)
TOOLS_PRESENT = all(shutil.which(p) for p in ("tilemaker", "osmium", "jq"))
NEEDS_TOOLS = unittest.skipUnless(TOOLS_PRESENT, "tilemaker, osmium or jq is not installed (scripts/install-deps)")


def make_map(*args, **environment):
    env = dict(os.environ, **environment)
    return subprocess.run(["/bin/bash", TOOL, *args], capture_output=True, text=True, env=env, timeout=120)


class MapFile:
    def __init__(self, path):
        self.db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)

    def metadata(self):
        return dict(self.db.execute("SELECT name, value FROM metadata"))

    def tiles(self, zoom):
        return [zlib.decompress(data, 16 + zlib.MAX_WBITS)
                for (data,) in self.db.execute("SELECT tile_data FROM tiles WHERE zoom_level = ?", (zoom,))]

    def has_tile(self, zoom, column, row):
        return self.db.execute("SELECT 1 FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?",
                               (zoom, column, row)).fetchone() is not None


def write_sea_square(folder):
    """water_polygons.shp, .shx and .dbf holding one square of sea in the valley's south-east."""
    west, south, east, north = 11.02, 46.986, 11.034, 46.996
    ring = [(west, south), (west, north), (east, north), (east, south), (west, south)]  # clockwise: an outer ring
    box = struct.pack("<4d", west, south, east, north)
    content = struct.pack("<i", 5) + box + struct.pack("<2i", 1, len(ring)) + struct.pack("<i", 0)
    content += b"".join(struct.pack("<2d", x, y) for x, y in ring)

    def header(words):
        return struct.pack(">7i", 9994, 0, 0, 0, 0, 0, words) + struct.pack("<2i", 1000, 5) + box + bytes(32)

    record = struct.pack(">2i", 1, len(content) // 2) + content
    with open(os.path.join(folder, "water_polygons.shp"), "wb") as f:
        f.write(header((100 + len(record)) // 2) + record)
    with open(os.path.join(folder, "water_polygons.shx"), "wb") as f:
        f.write(header((100 + 8) // 2) + struct.pack(">2i", 50, len(content) // 2))
    field = b"FID".ljust(11, b"\0") + b"N" + bytes(4) + bytes([9, 0]) + bytes(14)
    with open(os.path.join(folder, "water_polygons.dbf"), "wb") as f:
        f.write(bytes([3, 124, 1, 1]) + struct.pack("<IHH", 1, 32 + 32 + 1, 1 + 9) + bytes(20))
        f.write(field + b"\r" + b" " + b"0".rjust(9) + b"\x1a")


@NEEDS_TOOLS
class MakesVectorMaps(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="make-map-test")
        self.addCleanup(folder.cleanup)
        self.dir = folder.name

    def made(self, name, *args):
        out = os.path.join(self.dir, name)
        run = make_map(*args, out)
        self.assertEqual(run.returncode, 0, run.stderr)
        return MapFile(out)

    def test_every_kind_of_extract_becomes_a_map_of_its_bounds(self):
        pbf = os.path.join(self.dir, "valley.osm.pbf")
        subprocess.run(["osmium", "cat", "--no-progress", "-O", VALLEY, "-o", pbf], check=True)
        headless = os.path.join(self.dir, "headless.osm")
        with open(VALLEY) as src, open(headless, "w") as dst:
            dst.writelines(line for line in src if "<bounds " not in line)
        cases = [  # extract, map, bounds
            (VALLEY, "from-xml.mbtiles", HEADER_BOUNDS),
            (pbf, "from-pbf.mbtiles", HEADER_BOUNDS),
            (headless, "from-headless.mbtiles", DATA_BOUNDS),
        ]
        for extract, name, bounds in cases:
            with self.subTest(extract=os.path.basename(extract)):
                made = self.made(name, extract)
                metadata = made.metadata()
                self.assertEqual(metadata["format"], "pbf")
                self.assertEqual(metadata["name"], name.removesuffix(".mbtiles"))
                self.assertEqual(metadata["attribution"], "© OpenStreetMap contributors")
                self.assertEqual(metadata["bounds"], bounds)
                self.assertEqual(metadata["maxzoom"], "14")
                layers = {layer["id"] for layer in json.loads(metadata["json"])["vector_layers"]}
                self.assertLessEqual(LAYERS, layers)
                self.assertTrue(made.has_tile(*VILLAGE_TILE))
        self.assertEqual(sorted(os.listdir(self.dir)),
                         sorted(["valley.osm.pbf", "headless.osm"] + [name for _, name, _ in cases]))

    def test_the_sea_comes_only_from_water_polygons(self):
        shapes = os.path.join(self.dir, "water-polygons")
        os.mkdir(shapes)
        write_sea_square(shapes)
        inland = self.made("inland.mbtiles", VALLEY)
        coast = self.made("coast.mbtiles", "--water-polygons", shapes, VALLEY)
        self.assertFalse(any(b"ocean" in tile for tile in inland.tiles(14)))
        self.assertTrue(any(b"ocean" in tile for tile in coast.tiles(14)))

    def test_a_failed_map_leaves_nothing_behind(self):
        folder = os.path.join(self.dir, "failed")
        temporary = os.path.join(self.dir, "tmp")
        os.mkdir(folder)
        os.mkdir(temporary)
        cases = [  # extract, its text, what the tool says
            ("garbage.osm", "not a map\n", "osmium could not read"),
            ("garbage.osm.pbf", "not a map\n", "osmium could not read"),
            ("empty.osm", '<osm version="0.6"></osm>\n', "the extract holds no nodes"),
            ("dangling.osm",  # a way through a node the file lacks
             '<osm version="0.6"><node id="1" lat="47" lon="11"/>'
             '<way id="1"><nd ref="1"/><nd ref="2"/><tag k="highway" v="residential"/></way></osm>\n',
             "tilemaker could not make the map"),
        ]
        for name, text, _ in cases:
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        for name, _, message in cases:
            with self.subTest(extract=name):
                run = make_map(os.path.join(folder, name), os.path.join(folder, "map.mbtiles"), TMPDIR=temporary)
                self.assertEqual(run.returncode, 1)
                self.assertIn(message, run.stderr)
                self.assertEqual(sorted(os.listdir(folder)), sorted(name for name, _, _ in cases))
                self.assertFalse(os.listdir(temporary))


class RefusesWithAReason(unittest.TestCase):
    def test_bad_arguments(self):
        with tempfile.TemporaryDirectory(prefix="make-map-test") as folder:
            out = os.path.join(folder, "map.mbtiles")
            cases = [  # arguments, what the tool says
                ([], "usage: tools/make-map"),
                ([VALLEY], "usage: tools/make-map"),
                ([VALLEY, out, "extra"], "usage: tools/make-map"),
                (["--water-polygons"], "--water-polygons needs a folder"),
                ([os.path.join(folder, "absent.osm.pbf"), out], "no such extract: "),
                ([TOOL, out], "must be an .osm.pbf or .osm file"),
                ([VALLEY, os.path.join(folder, "map.png")], "must be an .mbtiles file"),
                ([VALLEY, os.path.join(folder, "absent", "map.mbtiles")], "no such folder for the map"),
                (["--water-polygons", folder, VALLEY, out], "no water_polygons.shp in"),
            ]
            for arguments, message in cases:
                with self.subTest(arguments=arguments):
                    run = make_map(*arguments)
                    self.assertEqual(run.returncode, 1)
                    self.assertIn(message, run.stderr)
                    self.assertFalse(os.listdir(folder))

    def test_says_what_to_install(self):
        with tempfile.TemporaryDirectory(prefix="make-map-test") as folder:
            bare = os.path.join(folder, "bin")  # the tool's first needs, and none of the map makers
            os.mkdir(bare)
            os.symlink(shutil.which("dirname"), os.path.join(bare, "dirname"))
            run = make_map(VALLEY, os.path.join(folder, "map.mbtiles"), PATH=bare)
            self.assertEqual(run.returncode, 1)
            self.assertIn("needs tilemaker osmium jq: on Debian, apt-get install tilemaker osmium-tool jq", run.stderr)


if __name__ == "__main__":
    # CTest runs one class a time: a class whose cases were all skipped ends
    # with 77, which it reports as skipped.
    result = unittest.main(exit=False).result
    sys.exit(1 if not result.wasSuccessful() else 77 if result.skipped else 0)
