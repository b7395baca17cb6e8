"""The build backend of the Python package (PEP 517), so that `pip install .`
builds the module with the project's own CMake and needs nothing from a
package index: the wheel is written here, with the standard library alone.

CMake builds the module in a fresh folder of its own (the interpreter that
runs this backend is the one the module is built for) and installs it, with
its stubs and their marker, into a staging folder whose files make the wheel.
CMAKE_BUILD_PARALLEL_LEVEL sets the jobs of the build, as for any CMake build.
"""
import base64
import hashlib
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import zipfile

NAME = "fractiontable"
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SUMMARY = "The best fractions of a number, found by an exact walk of a set of integers"
# Folders of the checkout that are no part of a source distribution.
LEFT_OUT = re.compile(r"^(\.git|build[^/]*|.*__pycache__)$")


def version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(fractions VERSION ([0-9.]+)", f.read()).group(1)


def tag():
    """The wheel's tag for this interpreter: cp311-cp311-linux_x86_64."""
    interpreter = "cp%d%d" % sys.version_info[:2]
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return "%s-%s-%s" % (interpreter, interpreter + sys.abiflags, platform)


def metadata():
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {version()}\nSummary: {SUMMARY}\n"
            "Requires-Python: >=3.10\n")


def distinfo():
    return f"{NAME}-{version()}.dist-info"


def wheelname():
    return f"{NAME}-{version()}-{tag()}.whl"


def run(*command):
    subprocess.run(command, check=True, stdout=sys.stderr)


def buildpackage(staging):
    """Builds and installs the package into staging/fractiontable."""
    if shutil.which("cmake") is None:
        raise RuntimeError("building fractiontable needs CMake (cmake on PATH)")
    with tempfile.TemporaryDirectory(prefix="fractiontable-build-") as build:
        run("cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
            "-DFRACTIONS_BENCHMARKS=OFF", "-DFRACTIONS_PROGRAM=OFF", f"-DPython_EXECUTABLE={sys.executable}",
            "-DFRACTIONS_PYTHON_INSTALL_DIR=.")
        run("cmake", "--build", build, "--target", NAME)
        run("cmake", "--install", build, "--component", "python", "--prefix", staging)


def recordline(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}\n"


def writewheel(staging, wheel):
    record = ""
    with zipfile.ZipFile(wheel, "w", zipfile.ZIP_DEFLATED) as z:
        for folder, _, files in sorted(os.walk(staging)):
            for name in sorted(files):
                path = os.path.join(folder, name)
                inside = os.path.relpath(path, staging).replace(os.sep, "/")
                with open(path, "rb") as f:
                    data = f.read()
                z.writestr(inside, data)
                record += recordline(inside, data)
        for name, text in [("METADATA", metadata()),
                           ("WHEEL", f"Wheel-Version: 1.0\nGenerator: {NAME} buildwheel\nRoot-Is-Purelib: false\n"
                                     f"Tag: {tag()}\n")]:
            inside = f"{distinfo()}/{name}"
            z.writestr(inside, text)
            record += recordline(inside, text.encode())
        record += f"{distinfo()}/RECORD,,\n"
        z.writestr(f"{distinfo()}/RECORD", record)


# ---- The hooks


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    folder = os.path.join(metadata_directory, distinfo())
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "METADATA"), "w", encoding="utf-8") as f:
        f.write(metadata())
    return distinfo()


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    with tempfile.TemporaryDirectory(prefix="fractiontable-staging-") as staging:
        buildpackage(staging)
        writewheel(staging, os.path.join(wheel_directory, wheelname()))
    return wheelname()


def build_sdist(sdist_directory, config_settings=None):
    top = f"{NAME}-{version()}"
    name = f"{top}.tar.gz"

    def keep(info):
        parts = info.name.split("/")[1:]
        return None if any(LEFT_OUT.match(p) for p in parts) else info

    with tarfile.open(os.path.join(sdist_directory, name), "w:gz") as tar:
        tar.add(SOURCE, arcname=top, filter=keep)
        info = tarfile.TarInfo(f"{top}/PKG-INFO")
        data = metadata().encode()
        info.size = len(data)
        with tempfile.TemporaryFile() as f:
            f.write(data)
            f.seek(0)
            tar.addfile(info, f)
    return name
