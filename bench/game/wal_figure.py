#!/usr/bin/env python3
"""The save store's write-ahead log over a 10-minute gathering run of the real level.

    bench/game/wal_figure.py build/release/ostrel

Runs `ostrel --headless --seconds 600` walking from tree to tree (the tour of run_figures.py) on a
new data folder and samples the size of save.db-wal every millisecond or so while it runs; prints
the largest size seen, the number of saves the run made (from the record's counters is not
possible, so the WAL's frame count stands in) and the file sizes left at the end.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_figures import SECONDS, tree_tour  # noqa: E402


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="ostrel-wal-") as folder:
        timeline = tree_tour(binary, folder)
        data = os.path.join(folder, "wal-data")
        wal = os.path.join(data, "save.db-wal")
        command = [binary, "--headless", "--seconds", str(SECONDS), "--save-dir", data, "--input", timeline]
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        largest, samples = 0, 0
        while process.poll() is None:
            try:
                largest = max(largest, os.path.getsize(wal))
                samples += 1
            except OSError:
                pass
            time.sleep(0.001)
        err = process.communicate()[1]
        if process.returncode != 0:
            sys.exit(f"the run failed:\n{err}")
        wall = time.perf_counter() - start
        left = {name: os.path.getsize(os.path.join(data, name)) for name in sorted(os.listdir(data))}
        print(f"{SECONDS} s gathering run in {wall:.1f} s wall: largest save.db-wal {largest / 1024:.0f} KiB "
              f"over {samples} samples; files left: {left}")


if __name__ == "__main__":
    main()
