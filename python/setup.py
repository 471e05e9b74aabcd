# SPDX-License-Identifier: MIT
"""Builds the hasse package with the project's own CMake build, from the
repository this folder is part of:

    pip install ./python                      (in a virtual environment)
    python3 -m build --no-isolation --wheel python

With no pyproject.toml, pip builds with the setuptools already installed
(Debian's python3-setuptools) instead of fetching one; the build needs what
the program needs (scripts/deps.sh) and python3-pybind11."""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as top:
        return re.search(r"project\(hasse VERSION ([0-9.]+)", top.read()).group(1)


class CMakeBuild(build_ext):
    """Configures the project for the module alone and builds its target."""

    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        subprocess.run(["cmake", "-S", SOURCE, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DHASSE_BUILD_TESTS=OFF", "-DHASSE_BUILD_BENCHMARKS=OFF",
                        "-DPython3_EXECUTABLE=" + sys.executable], check=True)
        jobs = ["-j", str(self.parallel)] if self.parallel else []
        subprocess.run(["cmake", "--build", build, "--target", "_hasse", *jobs], check=True)
        built = os.path.join(build, "python", "hasse", os.path.basename(self.get_ext_fullpath(ext.name)))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


setup(
    name="hasse",
    version=version(),
    description="Hasse diagrams of the divisors of an integer, for Python and notebooks",
    license="MIT",
    python_requires=">=3.9",
    packages=["hasse"],
    package_data={"hasse": ["py.typed", "_hasse.pyi"]},
    ext_modules=[Extension("hasse._hasse", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
