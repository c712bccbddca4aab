#!/usr/bin/env python3
"""Start-up benchmark of the ZEFA client against a bare Qt Quick Controls window.

Runs the two programs in interleaved pairs (the order alternating from pair to pair), each with
ZEFA_STARTUP_TRACE set, and times from just before the process is started to two of the marks it
prints on standard error (see app/startup_trace.h):

  first-frame    the window's first frame on screen
  years-visible  the first frame that shows the exhibition years (the reference: its list of cards)

ZEFA starts with no stored token and an empty response cache (fresh XDG folders per run), against the
server its build points at, which must be running. The graphics driver's and Qt's compiled-shader caches
(in the cache folder) start empty too (--shader-cache cold, a first start after installing), or, with
--shader-cache warm, as an earlier run of the same program left them (any later start): each program
keeps its own, carried from run to run, and nothing else of the cache folder is carried. Run it where the desktop's services are: a display
(e.g. Xvfb) and a session bus with an unlocked keyring (tools/bench/startup_bench.sh sets both up).
Prints min/median/max per program and mark, and the ratios of the medians (and of the minimums).
With --before, a second ZEFA build (e.g. main's, before a change) runs in the same interleaved rounds,
and its row and the after/before ratio are printed beside the others.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MARKS = ("first-frame", "years-visible")
GOALS = {"first-frame": 1.15, "years-visible": 1.25}


SHADER_CACHES = ("mesa_shader_cache", "qtshadercache")


def carry_shader_caches(source, destination):
    """Copies the compiled-shader cache folders (only those) from one cache folder to another."""
    if not source or not os.path.isdir(source):
        return
    for entry in os.listdir(source):
        if entry.startswith(SHADER_CACHES):
            target = os.path.join(destination, entry)
            shutil.rmtree(target, ignore_errors=True)
            shutil.copytree(os.path.join(source, entry), target)


def run_once(binary, timeout_s, keep_trace, shader_store=None):
    scratch = tempfile.mkdtemp(prefix="zefa-startup-")
    env = dict(os.environ)
    env["ZEFA_STARTUP_TRACE"] = "1"
    for name in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
        env[name] = os.path.join(scratch, name.lower())
    os.makedirs(env["XDG_CACHE_HOME"])
    carry_shader_caches(shader_store, env["XDG_CACHE_HOME"])
    try:
        start_ms = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000.0
        process = subprocess.Popen([binary], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        found = {}
        trace = []
        deadline = time.monotonic() + timeout_s
        try:
            for line in process.stderr:
                fields = line.split()
                if len(fields) == 4 and fields[0] == "zefa-startup":
                    trace.append((float(fields[1]) - start_ms, fields[3]))
                    if fields[3] in MARKS and fields[3] not in found:
                        found[fields[3]] = float(fields[1]) - start_ms
                if all(mark in found for mark in MARKS) or time.monotonic() > deadline:
                    break
        finally:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if keep_trace:
            for at, step in trace:
                print(f"    {at:8.1f} ms  {step}", file=sys.stderr)
        missing = [mark for mark in MARKS if mark not in found]
        if missing:
            raise RuntimeError(f"{binary}: no {', '.join(missing)} within {timeout_s} s")
        if shader_store:
            os.makedirs(shader_store, exist_ok=True)
            carry_shader_caches(env["XDG_CACHE_HOME"], shader_store)
        return found
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def summary(values):
    return min(values), statistics.median(values), max(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--zefa", required=True, help="the client binary")
    parser.add_argument("--reference", required=True, help="the bench_startup_reference binary")
    parser.add_argument("--pairs", type=int, default=9, help="interleaved pairs (at least 7)")
    parser.add_argument("--warmup", type=int, default=1, help="unmeasured pairs first (file caches)")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds to wait for a run's marks")
    parser.add_argument("--trace", action="store_true", help="print every mark of every run")
    parser.add_argument("--shader-cache", choices=("cold", "warm"), default="cold",
                        help="compiled-shader caches empty at every run, or kept from the program's last run")
    parser.add_argument("--before", help="another ZEFA binary measured in the same rounds, for before/after")
    parser.add_argument("--json", action="store_true",
                        help="also print the samples, in pair order, as one JSON line at the end")
    args = parser.parse_args()

    programs = {"zefa": args.zefa, "reference": args.reference}
    if args.before:
        programs["before"] = args.before
    stores = tempfile.mkdtemp(prefix="zefa-shader-caches-")
    shader_store = {name: os.path.join(stores, name) if args.shader_cache == "warm" else None
                    for name in programs}
    times = {name: {mark: [] for mark in MARKS} for name in programs}
    for pair in range(args.warmup + args.pairs):
        order = list(programs) if pair % 2 == 0 else list(reversed(programs))
        for name in order:
            if args.trace:
                print(f"  pair {pair} {name}:", file=sys.stderr)
            found = run_once(programs[name], args.timeout, args.trace, shader_store[name])
            if pair >= args.warmup:
                for mark in MARKS:
                    times[name][mark].append(found[mark])

    shutil.rmtree(stores, ignore_errors=True)
    print(f"Start-up, {args.pairs} interleaved pairs, {args.shader_cache} shader caches "
          "(ms from process start; min / median / max)")
    print(f"{'what':<34}{'ZEFA':>24}{'reference':>24}{'ratio (median)':>16}{'ratio (min)':>13}{'goal':>8}")
    for mark in MARKS:
        zefa = summary(times["zefa"][mark])
        reference = summary(times["reference"][mark])
        label = "start → first frame, no token" if mark == "first-frame" else "start → years list visible"
        cells = [f"{zefa[0]:.0f} / {zefa[1]:.0f} / {zefa[2]:.0f}",
                 f"{reference[0]:.0f} / {reference[1]:.0f} / {reference[2]:.0f}"]
        ratio = zefa[1] / reference[1]
        ratio_min = zefa[0] / reference[0]
        goal = GOALS[mark]
        verdict = "yes" if ratio <= goal else "no"
        print(f"{label:<34}{cells[0]:>24}{cells[1]:>24}{ratio:>15.2f}×{ratio_min:>12.2f}×{'≤' + str(goal):>7} {verdict}")
        if args.before:
            before = summary(times["before"][mark])
            print(f"{'  the same, before':<34}{f'{before[0]:.0f} / {before[1]:.0f} / {before[2]:.0f}':>24}"
                  f"{cells[1]:>24}{before[1] / reference[1]:>15.2f}×{before[0] / reference[0]:>12.2f}×"
                  f"{'':>8}  after/before {zefa[1] / before[1]:.2f}× (median), {zefa[0] / before[0]:.2f}× (min)")
    if args.json:
        print(json.dumps(times))


if __name__ == "__main__":
    main()
