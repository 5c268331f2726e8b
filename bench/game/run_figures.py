#!/usr/bin/env python3
"""Start-up time and memory of the real program on the real level.

    bench/game/run_figures.py build/<name>-rel/ostrel

Cold start: `ostrel --headless --frames 1`, ten times on a new data folder (a new game) and ten
times on the folder the first run left (a saved game); the medians and the worst.

Memory: `ostrel --headless --seconds 600` under /usr/bin/time -v for the peak, with the resident
set sampled from /proc while it runs. A headless run is not paced, so game time passes much faster
than wall time; samples are placed on the game clock by the share of the run's frames done
(frames are equal steps of 1/60 s). Two runs: standing still, and walking from tree to tree the
whole time (chopping, pieces, saves, regrowing). Flat means the largest sample of minutes 2-10 is
within 2 MB of the sample at minute 2.
"""

import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

SECONDS = 600


def cold_start(binary, folder):
    new, saved = [], []
    for i in range(10):
        data = os.path.join(folder, f"cold{i}")
        for times in (new, saved):
            start = time.perf_counter()
            subprocess.run([binary, "--headless", "--frames", "1", "--save-dir", data], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
    return new, saved


def tree_tour(binary, folder):
    """walkTo events visiting the level's trees nearest-first, one every 13 s of game time."""
    dump = os.path.join(folder, "tour.json")
    subprocess.run([binary, "--headless", "--frames", "2", "--save-dir", os.path.join(folder, "tour-data"),
                    "--dump-state", dump], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    state = json.load(open(dump))
    here = state["player"]["position"]
    trees = [o for o in state["objects"] if o.get("kind") == "resource" and o.get("type") == "wood" and o["active"]]
    events, at = [], 0.5
    while trees and at < SECONDS:
        trees.sort(key=lambda o: (o["position"][0] - here[0]) ** 2 + (o["position"][2] - here[2]) ** 2)
        tree = trees.pop(0)
        x, z = tree["position"][0], tree["position"][2]
        dx, dz = here[0] - x, here[2] - z
        d = max((dx * dx + dz * dz) ** 0.5, 1e-3)
        stand = [x + dx / d * 1.0, z + dz / d * 1.0]
        events.append({"at": round(at, 2), "walkTo": stand})
        here = [stand[0], 0, stand[1]]
        at += 13.0
    timeline = os.path.join(folder, "tour-input.json")
    json.dump(events, open(timeline, "w"))
    return timeline


def memory_run(binary, folder, name, extra):
    data = os.path.join(folder, f"mem-{name}")
    command = ["/usr/bin/time", "-v", binary, "--headless", "--seconds", str(SECONDS), "--save-dir", data,
               "--stats"] + extra
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    child = None
    samples = []  # (wall seconds, rss kB)
    start = time.perf_counter()
    while process.poll() is None:
        if child is None:
            try:
                kids = open(f"/proc/{process.pid}/task/{process.pid}/children").read().split()
                child = int(kids[0]) if kids else None
            except OSError:
                pass
        if child is not None:
            try:
                status = open(f"/proc/{child}/status").read()
                rss = int(re.search(r"VmRSS:\s+(\d+)", status).group(1))
                samples.append((time.perf_counter() - start, rss))
            except (OSError, AttributeError):
                pass
        time.sleep(0.002)
    out, err = process.communicate()
    if process.returncode != 0:
        sys.exit(f"{name} run failed:\n{err}")
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1))
    wall = time.perf_counter() - start
    # Game time of a sample, from the share of the wall time spent in frames after start-up.
    first = samples[0][0] if samples else 0.0
    timed = [((t - first) / max(wall - first, 1e-9) * SECONDS, rss) for t, rss in samples]
    at2 = [rss for t, rss in timed if t >= 120]
    return peak, timed, at2, wall, out + err


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="ostrel-figures-") as folder:
        new, saved = cold_start(binary, folder)
        print(f"cold start, new game:   median {statistics.median(new) * 1000:.0f} ms, worst {max(new) * 1000:.0f} ms")
        print(f"cold start, saved game: median {statistics.median(saved) * 1000:.0f} ms, worst {max(saved) * 1000:.0f} ms")
        for name, extra in (("idle", []), ("tree tour", ["--input", tree_tour(binary, folder)])):
            peak, timed, after2, wall, log = memory_run(binary, folder, name.replace(" ", "-"), extra)
            line = f"{SECONDS} s {name}: peak RSS {peak / 1024:.1f} MB, {len(timed)} samples over {wall:.1f} s wall"
            if after2:
                growth = (max(after2) - after2[0]) / 1024
                line += f"; minute 2 {after2[0] / 1024:.1f} MB, minutes 2-10 max {max(after2) / 1024:.1f} MB (+{growth:.2f} MB)"
                line += ", flat" if growth <= 2.0 else ", GROWING"
            print(line)


if __name__ == "__main__":
    main()
