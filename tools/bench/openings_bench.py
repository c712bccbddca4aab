#!/usr/bin/env python3
"""First-opening benchmark: every page, dialog, sheet and tab ZEFA opens, each in a fresh start.

Runs tests/bench_first_openings (see its header) once per row and round, in the application's own window
on a real display (Xvfb + xcb, so the render side counts), against a running server: with the views
compiled ahead after start-up (the application as shipped, "warm-up") and without ("no warm-up"), the
two interleaved row by row so that both see the same machine load. Each run has fresh XDG folders (empty
response and image caches); the compiled-shader caches start empty (--shader-cache cold, the first start
after installing) or as the previous run of the same variant left them (warm).

Prints per row: the longest stall of the user-interface thread during the opening (min / median / max
over the rounds) with and without the warm-up, the median time from the request to the frame that shows
the view, and the longest stall while the first screen settled (what the warm-up itself costs).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from startup_bench import carry_shader_caches

VARIANTS = ("warm", "nowarm")


def run_once(binary, demo, host, row, settle_ms, variant, shader_store, timeout_s):
    scratch = tempfile.mkdtemp(prefix="zefa-openings-")
    env = dict(os.environ)
    for name in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
        env[name] = os.path.join(scratch, name.lower())
    os.makedirs(env["XDG_CACHE_HOME"])
    carry_shader_caches(shader_store, env["XDG_CACHE_HOME"])
    try:
        done = subprocess.run([binary, demo, host, row, str(settle_ms), variant], env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=timeout_s)
        for line in done.stdout.splitlines():
            fields = line.split()
            if len(fields) == 7 and fields[0] == "zefa-opening":
                if shader_store:
                    os.makedirs(shader_store, exist_ok=True)
                    carry_shader_caches(env["XDG_CACHE_HOME"], shader_store)
                return {"stall": float(fields[2]), "shown": float(fields[3]), "warmed": fields[4] == "1",
                        "settling": float(fields[5]), "at": float(fields[6])}
        raise RuntimeError(f"{row} {variant}: no result (exit {done.returncode}): {done.stderr[-2000:]}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def spread(values):
    return f"{min(values):.0f} / {statistics.median(values):.0f} / {max(values):.0f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", required=True, help="the bench_first_openings binary")
    parser.add_argument("--demo", required=True, help="the demo server's folder (ca.pem, demo-credentials.txt)")
    parser.add_argument("--host", required=True, help="the server's HOST:PORT")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--settle", type=int, default=3000, help="ms between the years shown and the opening")
    parser.add_argument("--shader-cache", choices=("cold", "warm"), default="warm")
    parser.add_argument("--rows", nargs="*", help="only these rows")
    parser.add_argument("--variants", nargs="*", choices=VARIANTS, default=list(VARIANTS))
    parser.add_argument("--timeout", type=float, default=60.0)
    args = parser.parse_args()

    rows = args.rows or subprocess.run([args.bench, "--list"], capture_output=True, text=True,
                                       check=True).stdout.split()
    stores = tempfile.mkdtemp(prefix="zefa-openings-shaders-")
    store = {v: os.path.join(stores, v) if args.shader_cache == "warm" else None for v in args.variants}
    if args.shader_cache == "warm":
        # One unmeasured start per variant fills its shader cache.
        for variant in args.variants:
            run_once(args.bench, args.demo, args.host, rows[0], 500, variant, store[variant], args.timeout)
    results = {row: {v: [] for v in args.variants} for row in rows}
    for round_index in range(args.rounds):
        for row in rows:
            order = args.variants if round_index % 2 == 0 else list(reversed(args.variants))
            for variant in order:
                result = run_once(args.bench, args.demo, args.host, row, args.settle, variant, store[variant],
                                  args.timeout)
                results[row][variant].append(result)
                print(f"  round {round_index} {row:<26} {variant:<7} stall {result['stall']:6.1f} ms"
                      f"  shown {result['shown']:6.1f} ms  warmed {int(result['warmed'])}"
                      f"  at {result['at']:6.1f} ms  settling {result['settling']:5.1f} ms", file=sys.stderr, flush=True)
    shutil.rmtree(stores, ignore_errors=True)

    print(f"First openings, {args.rounds} fresh starts per row and variant, {args.shader_cache} shader cache, "
          f"opened {args.settle} ms after the years are shown (ms; min / median / max)")
    header = f"{'row':<27}"
    for variant in args.variants:
        header += f"{'stall ' + variant:>22}{'shown':>8}"
    header += f"{'settling warm':>20}{'goal':>9}"
    print(header)
    for row in rows:
        line = f"{row:<27}"
        for variant in args.variants:
            samples = results[row][variant]
            line += f"{spread([s['stall'] for s in samples]):>22}"
            line += f"{statistics.median([s['shown'] for s in samples]):>8.0f}"
        if "warm" in args.variants:
            samples = results[row]["warm"]
            line += f"{spread([s['settling'] for s in samples]):>20}"
            median = statistics.median([s['stall'] for s in samples])
            line += f"{'<100 ' + ('yes' if median < 100 else 'no'):>9}"
            if not all(s["warmed"] for s in samples):
                line += "  (warm-up unfinished in some runs)"
        print(line)


if __name__ == "__main__":
    main()
