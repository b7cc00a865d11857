"""What the level scripts share: the project's folder, the game executable
to run, and the timings of a game's start."""
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FIRST_ITEM = 0.7    # seconds from the start of a game until its item rests
CAMERA_GLIDE = 3.2  # seconds the game camera takes to glide from level 1 to another level


def default_exe():
    """The newest kind of build there is: release, then debug, then asan."""
    for build in ("release", "debug", "asan"):
        exe = os.path.join(ROOT, "build", build, "zabberwick")
        if os.access(exe, os.X_OK):
            return exe
    return None
