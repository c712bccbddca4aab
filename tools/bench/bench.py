#!/usr/bin/env python3
"""Performance rows measured side by side in one run, each against its reference.

Every row runs interleaved pairs (the order alternating from pair to pair) of ZEFA and of its
reference, and prints min/median/max of each side and of the per-pair ratio, with its goal.
Rows are functions registered with @row; add one by writing a function that returns a Result.

Server rows (a Release build of server/: zefa-server, bench/zefa-bench, bench/zefa-constant-https).
The load client sends "Accept-Encoding: gzip, deflate", as the Qt client does, so list answers travel
gzip-coded; --identity measures them plain. The constant server answers the very bytes and
Content-Encoding zefa-server sent for that request:
  exhibition-list   eventos_list.php at 16 connections over TLS, req/s, against a minimal HTTPS
                    server on the same stack answering the identical body as a constant
  all-photos        orquidea_fotos_list.php (the demo's 173 photos), the same way (gzip-coded; plain
                    with --identity)
  all-photos-100x   the same list at a hundred times the demo data (17,300 photos), p50 at 16
                    connections (the constant server answering that body shown beside it)
  all-photos-100x-after-write
                    that list read by 16 connections for one second right after a write that drops
                    it (an entry edited), so that every connection asks for it before it is built
                    again: p50 and p99, against the constant server's one-second runs
With --before-server BIN every server row also runs that zefa-server (an earlier build) in the same
pairs, the three sides in turn, and prints its figures beside the others: before/after from one run.

Client start-up rows (tools/bench/startup_bench.sh, under Xvfb and a private session bus):
  startup-first-frame  process start → first frame with no stored token, against a bare Qt Quick
                       Controls window (Material, dark)
  startup-years        process start → the exhibition years visible, against that window's content
  startup-first-frame-warm, startup-years-warm
                       the same, with each program's compiled-shader caches as its previous start left
                       them (the two rows above start with them empty, as the first start after installing)

  tools/bench/bench.py --server-build BUILD [--client-build BUILD] [--pairs 7] [--seconds 3] [--rows a,b,...]
                      [--zefa-server BIN]   (measure another zefa-server, e.g. an earlier build)
                      [--before-server BIN] (and an earlier build beside it, in the same pairs)
                      [--identity]          (no Accept-Encoding: answers plain)
Uses loopback ports PORT_BASE .. PORT_BASE+4 (default 8457).
"""

import argparse
import json
import os
import ssl
import re
import secrets
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
ROWS = {}
# What Qt's QNetworkAccessManager sends by itself, and so the deployed client.
QT_ACCEPT_ENCODING = "gzip, deflate"


def row(name):
    def register(function):
        ROWS[name] = function
        return function
    return register


@dataclass
class Result:
    """One row: samples per pair for ZEFA and its reference, how to read them, and the goal."""
    what: str
    unit: str                  # "req/s" (higher is better) or "ms" (lower is better)
    zefa: list
    reference: list
    goal: str
    met: bool
    notes: list = field(default_factory=list)
    before: list = field(default_factory=list)  # the earlier build's samples, when measured

    def ratios(self, side=None):
        return [z / r for z, r in zip(self.zefa if side is None else side, self.reference) if r > 0]


def spread(values, digits=0):
    if not values:
        return "-"
    form = f"{{:,.{digits}f}}"
    return "/".join(form.format(v) for v in (min(values), statistics.median(values), max(values)))


# ---- the server rig ----------------------------------------------------------------------


class ServerRig:
    """Data folders, zefa-server processes and the constant server, made when a row needs them."""

    def __init__(self, build, port_base, scratch, server_bin=None, before_bin=None):
        self.server_bin = server_bin or os.path.join(build, "zefa-server")
        self.binaries = {"zefa": self.server_bin}
        if before_bin:
            self.binaries["before"] = before_bin
        self.bench_bin = os.path.join(build, "bench", "zefa-bench")
        self.constant_bin = os.path.join(build, "bench", "zefa-constant-https")
        for binary in (*self.binaries.values(), self.bench_bin, self.constant_bin):
            if not os.access(binary, os.X_OK):
                sys.exit(f"bench: missing {binary} (build zefa-server zefa-bench zefa-constant-https)")
        self.port_base = port_base
        self.scratch = scratch
        self.processes = []
        self.servers = {}
        self.passwords = {}
        self.tokens = {}
        self.constant = None

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()

    def _init(self, name, grow):
        data = os.path.join(self.scratch, name)
        password = "bench-" + secrets.token_hex(8)
        self.passwords[name] = password
        env = dict(os.environ, ZEFA_ADMIN_PASSWORD=password, ZEFA_MASTER_PASSWORD=password + "-m")
        subprocess.run([self.server_bin, "init", "--data", data, "--admin-email", "bench@zefa.example", "--demo"],
                       env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
        if grow:
            with open(os.path.join(REPO, "server", "bench", "grow_data.sql"), "rb") as sql:
                subprocess.run(["sqlite3", os.path.join(data, "zefa.db")], stdin=sql, check=True)
        return data

    def _start(self, command, log_name):
        out = open(os.path.join(self.scratch, log_name + ".out"), "w+")
        err = open(os.path.join(self.scratch, log_name + ".log"), "w")
        process = subprocess.Popen(command, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        self.processes.append(process)
        for _ in range(1200):  # up to a minute on a loaded machine
            out.seek(0)
            if out.read().startswith("listening on "):
                return process
            if process.poll() is not None:
                break
            time.sleep(0.05)
        sys.exit(f"bench: {command[0]} did not start (see {err.name})")

    def zefa(self, grown=False, side="zefa"):
        """(port, data folder) of a zefa-server over the demo data, or over 100 times as much;
        side "before" is the earlier build, over a data folder of its own."""
        if (grown, side) not in self.servers:
            name = ("grown" if grown else "demo") + ("" if side == "zefa" else "-" + side)
            data = self._init(name, grown)
            port = self.port_base + (1 if grown else 0) + (0 if side == "zefa" else 3)
            self._start([self.binaries[side], "serve", "--data", data, "--listen", f"127.0.0.1:{port}"], name)
            self.servers[(grown, side)] = (port, data)
        return self.servers[(grown, side)]

    def fetch(self, port, data, path, accept_encoding):
        """The body as it travelled (not decoded) and the answer's header fields, names lower-case."""
        head_file = os.path.join(self.scratch, "fetched-head")
        command = ["curl", "-sS", "--fail", "--cacert", os.path.join(data, "ca.pem"), "-D", head_file]
        if accept_encoding:
            command += ["-H", f"Accept-Encoding: {accept_encoding}"]
        answer = subprocess.run(command + [f"https://127.0.0.1:{port}{path}"], capture_output=True, check=True)
        with open(head_file, encoding="latin-1") as head:
            fields = dict((name.strip().lower(), value.strip())
                          for name, _, value in (line.partition(":") for line in head.read().splitlines()[1:])
                          if value)
        return answer.stdout, fields

    def post(self, port, data, path, body, token=None):
        """A JSON POST to zefa-server; its JSON answer."""
        request = urllib.request.Request(f"https://127.0.0.1:{port}{path}", data=json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"}, method="POST")
        if token:
            request.add_header("Authorization", "Bearer " + token)
        context = ssl.create_default_context(cafile=os.path.join(data, "ca.pem"))
        with urllib.request.urlopen(request, context=context, timeout=30) as answer:
            return json.load(answer)

    def drop_photo_lists(self, grown, side="zefa"):
        """Edits an entry of that server's data, a write that drops every kept photo list."""
        port, data = self.zefa(grown, side)
        name = ("grown" if grown else "demo") + ("" if side == "zefa" else "-" + side)
        if name not in self.tokens:
            self.tokens[name] = self.post(port, data, "/api/admin_login.php",
                                          {"email": "bench@zefa.example", "password": self.passwords[name]})["token"]
            first = subprocess.run(["sqlite3", os.path.join(data, "zefa.db"), "SELECT min(orquidea_id) FROM fotos"],
                                   capture_output=True, text=True, check=True).stdout.strip()
            self.tokens[name + "-entry"] = int(first)
        answer = self.post(port, data, "/api/orquideas_update_full.php",
                           {"orquidea_id": self.tokens[name + "-entry"],
                            "orquidea": {"genero": "Cattleya", "especie": "walkeriana"}, "premios": []},
                           self.tokens[name])
        if not answer.get("ok"):
            sys.exit(f"bench: the write failed: {answer}")

    def constant_server(self, body, data, headers=()):
        """The port of the minimal HTTPS server answering `body` with the extra header fields
        `headers` ("Name: value"), with the data folder's certificate."""
        if self.constant is not None:
            self.constant.terminate()
            self.constant.wait(timeout=10)
        body_file = os.path.join(self.scratch, "constant-body")
        with open(body_file, "wb") as out:
            out.write(body)
        port = self.port_base + 2
        self.constant = self._start([self.constant_bin, "--port", str(port),
                                     "--cert", os.path.join(data, "server-cert.pem"),
                                     "--key", os.path.join(data, "server-key.pem"), "--body", body_file]
                                    + [arg for header in headers for arg in ("--header", header)],
                                    "constant")
        return port

    def load(self, port, data, path, connections, seconds, accept_encoding):
        """One zefa-bench read run: req/s, p50 and p99 in ms."""
        coding = ["--accept-encoding", accept_encoding] if accept_encoding else []
        out = subprocess.run([self.bench_bin, "read", "--port", str(port), "--ca", os.path.join(data, "ca.pem"),
                              "--path", path, "--connections", str(connections), "--seconds", str(seconds)]
                             + coding, capture_output=True, text=True)
        found = dict(re.findall(r"(\S+)=(\S+)", out.stdout))
        if out.returncode != 0 or "req/s" not in found:
            sys.exit(f"bench: load run failed: {out.stdout}{out.stderr}")
        return {"rps": float(found["req/s"]), "p50": float(found["p50_ms"]), "p99": float(found["p99_ms"]),
                "bytes": int(found["body_bytes"])}


def paired_load(rig, args, grown, path, before_zefa=None, seconds=None):
    """Interleaved pairs against zefa-server and the constant server answering the same bytes (and
    the earlier build, when given: then triples); `before_zefa(side)` runs before each zefa-server
    run (not timed)."""
    port, data = rig.zefa(grown)
    ports = {side: rig.zefa(grown, side)[0] for side in rig.binaries}
    accept = None if args.identity else QT_ACCEPT_ENCODING
    body, fields = rig.fetch(port, data, path, accept)
    coding = fields.get("content-encoding", "identity")
    copied = [f"{name}: {fields[name.lower()]}" for name in ("Content-Encoding", "Vary") if name.lower() in fields]
    constant_port = rig.constant_server(body, data, copied)
    constant_body, constant_fields = rig.fetch(constant_port, data, path, accept)
    if constant_body != body or constant_fields.get("content-encoding", "identity") != coding:
        sys.exit("bench: the constant server's answer differs")
    print(f"  {path}: {len(body):,} bytes sent, {coding}", flush=True)
    if "before" in ports:
        before_port, before_data = rig.zefa(grown, "before")
        before_body, _ = rig.fetch(before_port, before_data, path, accept)
        if len(before_body) != len(body):
            print(f"  the earlier build sends {len(before_body):,} bytes", flush=True)
    sides = [(side, side_port) for side, side_port in ports.items()] + [("reference", constant_port)]
    runs = {side: [] for side, _ in sides}
    for pair in range(args.pairs):
        order = sides[pair % len(sides):] + sides[:pair % len(sides)]
        if pair % 2:
            order.reverse()
        for side, side_port in order:
            if side != "reference" and before_zefa:
                before_zefa(side)
            side_data = data if side == "reference" else rig.zefa(grown, side)[1]
            runs[side].append(rig.load(side_port, side_data, path, args.connections, seconds or args.seconds,
                                       accept))
    return runs, f"{len(body):,} bytes" + ("" if coding == "identity" else f" {coding}")


def with_before(result, runs, key):
    """Adds the earlier build's samples of `key` to the row, when it was measured."""
    if "before" in runs:
        result.before = [r[key] for r in runs["before"]]
    return result


@row("exhibition-list")
def exhibition_list(rig, args):
    runs, size = paired_load(rig, args, False, "/api/eventos_list.php")
    result = with_before(Result(f"exhibition list, {args.connections} connections, TLS ({size})", "req/s",
                                [r["rps"] for r in runs["zefa"]], [r["rps"] for r in runs["reference"]], "≥ 0.8×",
                                False), runs, "rps")
    result.met = statistics.median(result.ratios()) >= 0.8
    result.notes.append("p99 ms zefa " + spread([r["p99"] for r in runs["zefa"]], 1) +
                        ", reference " + spread([r["p99"] for r in runs["reference"]], 1))
    return result


@row("all-photos")
def all_photos(rig, args):
    runs, size = paired_load(rig, args, False, "/api/orquidea_fotos_list.php")
    result = with_before(Result(f"all-photos list (173 rows, {size}), {args.connections} connections", "req/s",
                                [r["rps"] for r in runs["zefa"]], [r["rps"] for r in runs["reference"]],
                                "≥ 0.9×, p99 ≤ 20 ms", False), runs, "rps")
    p99 = [r["p99"] for r in runs["zefa"]]
    result.met = statistics.median(result.ratios()) >= 0.9 and statistics.median(p99) <= 20
    result.notes.append("p99 ms zefa " + spread(p99, 1) + ", reference " +
                        spread([r["p99"] for r in runs["reference"]], 1))
    return result


@row("all-photos-100x")
def all_photos_grown(rig, args):
    runs, size = paired_load(rig, args, True, "/api/orquidea_fotos_list.php")
    p50 = [r["p50"] for r in runs["zefa"]]
    result = with_before(Result(f"all-photos list at 100× (17,300 rows, {size}), {args.connections} connections, "
                                "p50", "ms", p50, [r["p50"] for r in runs["reference"]], "p50 ≤ 25 ms",
                                statistics.median(p50) <= 25), runs, "p50")
    result.notes.append("req/s zefa " + spread([r["rps"] for r in runs["zefa"]], 1) + ", reference " +
                        spread([r["rps"] for r in runs["reference"]], 1))
    return result


@row("all-photos-100x-after-write")
def all_photos_grown_after_write(rig, args):
    runs, size = paired_load(rig, args, True, "/api/orquidea_fotos_list.php",
                             before_zefa=lambda side: rig.drop_photo_lists(True, side), seconds=1)
    p99 = [r["p99"] for r in runs["zefa"]]
    result = with_before(Result(f"all-photos list at 100× ({size}) just after a write, {args.connections} "
                                "connections for 1 s, p99", "ms", p99, [r["p99"] for r in runs["reference"]],
                                "≤ 1.5×", False), runs, "p99")
    result.met = statistics.median(result.ratios()) <= 1.5
    result.notes.append("p50 ms zefa " + spread([r["p50"] for r in runs["zefa"]], 1) + ", reference " +
                        spread([r["p50"] for r in runs["reference"]], 1))
    result.notes.append("req/s zefa " + spread([r["rps"] for r in runs["zefa"]], 1) + ", reference " +
                        spread([r["rps"] for r in runs["reference"]], 1))
    return result


# ---- client start-up (tools/bench/startup_bench.sh) -----------------------------------------

_startup = {}


def startup_samples(args, shader_cache):
    """The start-up rows of one shader-cache state come from one interleaved run of startup_bench.sh."""
    if shader_cache not in _startup:
        zefa = os.path.join(args.client_build, "app", "zefa")
        if not os.access(zefa, os.X_OK):
            sys.exit(f"bench: the start-up rows need a client build with app/zefa and "
                     f"tests/bench_startup_reference (--client-build, now {args.client_build}), "
                     f"and the server it points at running")
        out = subprocess.run(["bash", os.path.join(HERE, "startup_bench.sh"), args.client_build,
                              "--pairs", str(args.pairs), "--shader-cache", shader_cache, "--json"],
                             check=True, stdout=subprocess.PIPE, text=True).stdout
        _startup[shader_cache] = json.loads(out.strip().splitlines()[-1])
    return _startup[shader_cache]


def startup_row(args, mark, what, goal, shader_cache="cold"):
    samples = startup_samples(args, shader_cache)
    result = Result(what, "ms", samples["zefa"][mark], samples["reference"][mark], f"≤ {goal}×", False)
    result.met = statistics.median(result.ratios()) <= goal
    return result


@row("startup-first-frame")
def startup_first_frame(rig, args):
    return startup_row(args, "first-frame", "process start → first frame, no stored token "
                       "(reference: bare Qt Quick Controls window, Material, dark)", 1.15)


@row("startup-years")
def startup_years(rig, args):
    return startup_row(args, "years-visible", "process start → years list visible "
                       "(reference: the same window's content)", 1.25)


# The same two with the compiled-shader caches as each program's previous start left them (any start but
# the first after installing); the rows above start them empty.
@row("startup-first-frame-warm")
def startup_first_frame_warm(rig, args):
    return startup_row(args, "first-frame", "process start → first frame, no stored token, "
                       "shader caches warm", 1.15, "warm")


@row("startup-years-warm")
def startup_years_warm(rig, args):
    return startup_row(args, "years-visible", "process start → years list visible, shader caches warm",
                       1.25, "warm")


# ---- report --------------------------------------------------------------------------------


def report(results, args):
    print(f"\n{args.pairs} interleaved pairs per row; min/median/max; ratio = ZEFA / reference per pair")
    print("| What | ZEFA | Reference | Ratio | Goal | Met |")
    print("|---|---|---|---|---|---|")
    for r in results:
        digits = 0 if r.unit == "req/s" else 1
        print(f"| {r.what} | {spread(r.zefa, digits)} {r.unit} | {spread(r.reference, digits)} {r.unit} | "
              f"{spread(r.ratios(), 2)}× | {r.goal} | {'yes' if r.met else 'NO'} |")
    for r in results:
        if r.before:
            digits = 0 if r.unit == "req/s" else 1
            print(f"  {r.what.split(',')[0]}: earlier build (same pairs) {spread(r.before, digits)} {r.unit}, "
                  f"ratio {spread(r.ratios(r.before), 2)}×")
        for note in r.notes:
            print(f"  {r.what.split(',')[0]}: {note}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--server-build", default=os.path.join(REPO, "build-bench"),
                        help="Release build of server/ (default build-bench)")
    parser.add_argument("--zefa-server", help="another zefa-server binary to measure (an earlier build)")
    parser.add_argument("--before-server", help="an earlier zefa-server measured beside it in the same pairs")
    parser.add_argument("--rows", default=",".join(ROWS), help="comma-separated rows: " + ", ".join(ROWS))
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--seconds", type=int, default=3, help="per load run")
    parser.add_argument("--connections", type=int, default=16)
    parser.add_argument("--port-base", type=int, default=8457)
    parser.add_argument("--identity", action="store_true",
                        help="send no Accept-Encoding: list answers travel plain")
    parser.add_argument("--client-build", default=os.path.join(REPO, "build-rel"),
                        help="Release client build for the start-up rows (default build-rel; its server must run)")
    args = parser.parse_args()
    names = [name for name in args.rows.split(",") if name]
    unknown = [name for name in names if name not in ROWS]
    if unknown:
        sys.exit("bench: unknown rows " + ", ".join(unknown))
    scratch = tempfile.mkdtemp(prefix="zefa-bench-")
    rig = ServerRig(args.server_build, args.port_base, scratch, args.zefa_server, args.before_server)
    results = []
    try:
        for name in names:
            print(f"row {name} ...", flush=True)
            results.append(ROWS[name](rig, args))
    finally:
        rig.close()
        shutil.rmtree(scratch, ignore_errors=True)
    report(results, args)
    return 0 if all(r.met for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
