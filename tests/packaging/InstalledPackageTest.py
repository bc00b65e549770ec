"""Packs a built tree as a Debian package, unpacks it into a scratch root
with dpkg -x and runs the program installed there, in a home of its own and
offscreen, so that only the package's own layout can give it its data and
plugins.

    InstalledPackageTest.py CPACK BUILD_DIR LIBDIR APP_ID MOVIE PLUGIN...
"""
import os
import pathlib
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import unittest

CPACK, BUILD_DIR, LIBDIR, APP_ID, MOVIE, *PLUGINS = sys.argv[1:]
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Log lines that say a part of the installed layout was not found.
MISSING = ("not loaded", "not installed", "unavailable", "data files not found", "magnetic model missing")


def run(*command, env=None):
    return subprocess.run(command, capture_output=True, text=True, timeout=240, check=False, env=env)


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    return struct.unpack(">II", header[16:24])


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="fieldcompass-package-")
        scratch = pathlib.Path(cls.scratch.name)
        packed = run(CPACK, "-G", "DEB", "--config", f"{BUILD_DIR}/CPackConfig.cmake", "-B", str(scratch / "deb"))
        if packed.returncode != 0:
            raise AssertionError("cpack failed:\n" + packed.stdout + packed.stderr)
        (cls.package,) = (scratch / "deb").glob("fieldcompass_*.deb")
        cls.root = scratch / "root"
        subprocess.run(["dpkg", "-x", str(cls.package), str(cls.root)], check=True)
        home = scratch / "home"
        runtime = home / "runtime"
        runtime.mkdir(parents=True, mode=0o700)
        cls.environment = {key: value for key, value in os.environ.items() if not key.startswith(("XDG_", "FIELDCOMPASS_"))}
        cls.environment.update(HOME=str(home), XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "data"),
                               XDG_CACHE_HOME=str(home / "cache"), XDG_RUNTIME_DIR=str(runtime),
                               XDG_DATA_DIRS=str(home / "no-shared-data"), QT_QPA_PLATFORM="offscreen")
        cls.program = cls.root / "usr/bin/fieldcompass"

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def assertNothingMissing(self, log):
        self.assertEqual([line for line in log.splitlines() if any(text in line for text in MISSING)], [])

    def test_depends_on_the_libraries_of_the_program_and_its_plugins(self):
        depends = run("dpkg-deb", "-f", str(self.package), "Depends").stdout
        names = [entry.split()[0] for entry in depends.split(",") if entry.strip()]
        # Qt from the program; libcurl and FFmpeg from plugins only.
        for library in ("libqt6widgets", "libqt6svg", "libcurl", "libavformat"):
            self.assertTrue(any(name.startswith(library) for name in names), f"{library} not in {depends}")

    def test_installs_every_plugin(self):
        installed = {plugin.name for plugin in (self.root / "usr" / LIBDIR / "fieldcompass").glob("*.so")}
        self.assertEqual(installed, set(PLUGINS))

    def test_desktop_files_and_icons_agree_on_the_id(self):
        tree = run("appstreamcli", "validate-tree", "--no-net", str(self.root))
        self.assertEqual(tree.returncode, 0, tree.stdout + tree.stderr)
        icons = self.root / "usr/share/icons/hicolor"
        for size in ICON_SIZES:
            self.assertEqual(png_size(icons / f"{size}x{size}/apps/{APP_ID}.png"), (size, size))
        self.assertTrue((icons / f"scalable/apps/{APP_ID}.svg").is_file())

    def test_readout_reads_the_shipped_magnetic_model(self):
        readout = subprocess.Popen([str(self.program), "--readout", "--location", "demo", "--heading", "demo"],
                                   env=self.environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        # A readout that prints nothing is stopped all the same.
        silence = threading.Timer(30, readout.send_signal, [signal.SIGINT])
        silence.start()
        lines = []
        for line in readout.stdout:
            lines.append(line)
            if line.startswith("compass "):
                break
        silence.cancel()
        readout.send_signal(signal.SIGINT)
        log = readout.communicate(timeout=30)[1]
        self.assertEqual(readout.returncode, 0, log)
        self.assertNothingMissing(log)
        self.assertTrue(lines[0].startswith("demo"), lines[0])
        # "compass magnetic M true T field F": the model gives the demo walk's
        # declination and field strength; without it true equals magnetic.
        fields = next(line for line in lines if line.startswith("compass ")).split()
        self.assertNotEqual(fields[2], fields[4])
        self.assertGreater(float(fields[6]), 20)

    def test_camera_screenshot_loads_the_installed_plugins(self):
        shot = pathlib.Path(self.scratch.name, "camera.png")
        # The weather goes to a closed loopback port, so the HTTP plugin is
        # loaded and nothing leaves the machine.
        window = run(str(self.program), "--location", "demo", "--weather", "http://127.0.0.1:1/", "--camera",
                     f"file:{MOVIE}", "--screen-name", "camera", "--screenshot", str(shot), "--after", "2",
                     env=self.environment)
        self.assertEqual(window.returncode, 0, window.stderr)
        self.assertNothingMissing(window.stderr)
        self.assertEqual(png_size(shot), (750, 1334))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
