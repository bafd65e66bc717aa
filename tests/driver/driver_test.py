"""Runs the game headless with scripts against tests/driver/assets and checks what it prints."""
import json
import os
import subprocess
import sys
import tempfile

GAME, ASSETS = sys.argv[1], sys.argv[2]
failures = []


def run(script, expect_rc=0):
    with tempfile.TemporaryDirectory() as data, tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script)
        path = f.name
    try:
        env = dict(os.environ, MOSSBREW_ASSETS=ASSETS)
        p = subprocess.run([GAME, "--headless", "--data-dir", data, "--script", path],
                           capture_output=True, text=True, env=env, timeout=60)
    finally:
        os.unlink(path)
    if p.returncode != expect_rc:
        failures.append(f"exit {p.returncode}, expected {expect_rc}, for script:\n{script[:500]}\nstderr: {p.stderr[:2000]}")
    return p.stdout.splitlines(), p.stderr


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


out, _ = run("""# comment lines and blank lines are skipped

print scene
print text Canvas/Title
print text Canvas/Play
print shown Canvas/Secret
print shown Canvas/Play
print controls
wait 1.5
frames 5
tap Canvas/Play
print stats
quit
print scene
""")
check("scene", out[0:1], ["Start"])
check("label on the object", out[1:2], ["Žluťoučký kůň"])
check("label below the object", out[2:3], ["Play"])
check("shown", out[3:5], ["false", "true"])
check("controls", out[5:7], ["Canvas/Play\tPlay", "Canvas/Under\tUnder"])
stats = json.loads(out[7]) if len(out) > 7 else {}
check("frames run", stats.get("frames"), 45 + 5)
check("stats keys", sorted(stats), ["first_frame_ms", "fps", "frame_ms_median", "frame_ms_p99", "frames",
                                    "frames_late", "frames_late_settled", "process_cpu_ms_per_frame",
                                    "render_scale", "rss_mb", "rss_peak_mb", "shadow_step", "update_ms_median",
                                    "update_ms_p99", "window_open_ms"])
check("nothing presented nor drawn without a window", [stats.get(k) for k in ("fps", "render_scale", "shadow_step")],
      [0, 0, 0])
check("the whole frame holds the update", stats.get("frame_ms_median", 0) >= stats.get("update_ms_median", 1), True)
check("nothing after quit", len(out), 8)

# What the screen holds: controls' bindings, described fields, the pictures images show.
out, _ = run("""print bindings
print field DemoSpinner.degreesPerSecond
print field DemoSpinner.spinning
print field DemoSpinner.target
print field DemoSpinner.shadowLabel
print field DemoSpinner.light
print field CoinsManager.coins
print field Canvas.referenceWidth
print field Canvas.sortOrder
tap Canvas/Play
print field DemoSpinner.spinning
print picture Canvas/Play
print picture Canvas/Cover
print field UIRect.sizeDelta Canvas/Under
""")
# Hidden controls (Canvas/Secret) are left out; covered ones are still shown.
check("bindings", out[0:2], ["Canvas/Play\tDemoSpinner.Toggle", "Canvas/Under\tLoadingSceneScript.LoadScene(Start)"])
check("number, boolean, references, null, list", out[2:8],
      ["45.5", "false", '"Canvas/Title"', '"Canvas/Title"', "null", '["Canvas/Title","Canvas/Cover"]'])
check("the one canvas", out[8:10], ["1920.0", "0"])
check("a tap runs the binding", out[10:11], ["true"])
check("pictures", out[11:13], ["Button", "none"])
check("a field of the component on one object", out[13:14], ["[400.0,120.0]"])
check("one line each", len(out), 14)

# The first failing command stops the run with exit 1 and names the line.
for script, message in [
    ("tap Canvas/Secret\n", "script.txt:1: 'Canvas/Secret' is hidden"),
    ("tap Canvas/Under\n", "'Canvas/Under' is covered by 'Canvas/Cover'"),
    ("tap Canvas/Title\n", "'Canvas/Title' is not a control"),
    ("tap Canvas/Nothing\n", "no object at 'Canvas/Nothing'"),
    ("print scene\nawait Elsewhere 0.5\n", "scene 'Elsewhere' not active after 0.5 s"),
    ("wait soon\n", "wait takes one non-negative number"),
    ("key jump\n", "no shown control takes the jump key"),
    ("dance\n", "unknown command 'dance'"),
    ("screenshot /tmp/x.png\n", "screenshots need a window"),
    ("print field UIRect.sizeDelta\n", "scene 'Start' has 7 of UIRect, not one"),
    ("print field Slider.value\n", "scene 'Start' has no Slider"),
    ("print field DemoSpinner.speed\n", "class DemoSpinner has no field 'speed'"),
    ("print field Dragon.fire\n", "no class 'Dragon'"),
    ("print field DemoSpinner\n", "print field takes CLASS.FIELD"),
    ("print field Image.sprite Canvas/Nothing\n", "no object at 'Canvas/Nothing'"),
    ("print field Slider.value Canvas/Play\n", "'Canvas/Play' has no Slider"),
    ("print picture Canvas/Title\n", "no image on 'Canvas/Title'"),
    ("print picture Canvas/Nothing\n", "no object at 'Canvas/Nothing'"),
    # Numbers outside their command's range, lines and scripts too long to be meant.
    ("frames 1e10\n", "frames takes at most 10000000 frames, got 1e10"),
    ("wait 1e300\n", "wait takes at most 100000 seconds, got 1e300"),
    ("await Start 1e9\n", "await waits at most 100000 seconds, got 1e9"),
    ("frames -1\n", "frames takes one non-negative number"),
    ("print scene\nprint scene " + "x" * 5000 + "\n", "script.txt:2: the line is longer than the 4096 characters"),
    ("# filler\n" * 500000, "is 4500000 bytes, more than the 4194304"),
]:
    out, err = run(script, expect_rc=1)
    if message.replace("script.txt", "") not in err or not err.startswith("error: "):
        failures.append(f"for {script[:200]!r}: stderr {err[:500]!r} lacks {message!r}")

# A second game on a data folder in use says so and leaves that folder's save alone.
with tempfile.TemporaryDirectory() as tmp:
    import fcntl
    data = os.path.join(tmp, "data")
    os.makedirs(data)
    with open(os.path.join(data, "data.save"), "wb") as f:
        f.write(b"the first game's")
    held = os.open(data, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(held, fcntl.LOCK_EX)
    script = os.path.join(tmp, "s.txt")
    with open(script, "w") as f:
        f.write("wait 1\n")
    p = subprocess.run([GAME, "--headless", "--data-dir", data, "--script", script], capture_output=True,
                       text=True, env=dict(os.environ, MOSSBREW_ASSETS=ASSETS), timeout=60)
    os.close(held)
    check("second game's exit status", p.returncode, 1)
    check("second game's message", "is in use by another Mossbrew" in p.stderr, True)
    with open(os.path.join(data, "data.save"), "rb") as f:
        check("the first game's save", f.read(), b"the first game's")

# A FIFO named as the script is refused at once instead of waiting for a writer.
with tempfile.TemporaryDirectory() as tmp:
    fifo = os.path.join(tmp, "script.fifo")
    os.mkfifo(fifo)
    try:
        p = subprocess.run([GAME, "--headless", "--data-dir", os.path.join(tmp, "data"), "--script", fifo],
                           capture_output=True, text=True, env=dict(os.environ, MOSSBREW_ASSETS=ASSETS), timeout=20)
        check("FIFO script exit status", p.returncode, 2)
        check("FIFO script message", "script.fifo is a FIFO, not a file" in p.stderr, True)
    except subprocess.TimeoutExpired:
        failures.append("a FIFO as the script blocked the game")

# A line on standard input that never ends is refused once it passes the limit, while it still
# arrives: the game neither buffers it whole nor waits for its end.
with tempfile.TemporaryDirectory() as tmp:
    p = subprocess.Popen([GAME, "--headless", "--data-dir", os.path.join(tmp, "data"), "--script", "-"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         env=dict(os.environ, MOSSBREW_ASSETS=ASSETS))
    try:
        p.stdin.write(b"print scene\nprint scene " + b"x" * 70000)
        p.stdin.flush()
    except BrokenPipeError:
        pass  # the game stopped reading once the line was too long
    try:
        p.wait(timeout=20)  # standard input stays open: the line has no end yet
        out, err = p.stdout.read().decode(), p.stderr.read().decode()
        check("endless line: exit", p.returncode, 1)
        check("endless line: the line before it ran", out, "Start\n")
        check("endless line: message", "standard input:2: the line is longer than the 4096 characters" in err, True)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        failures.append("a line without an end on standard input was waited on")
    finally:
        for f in (p.stdin, p.stdout, p.stderr):
            try:
                f.close()
            except BrokenPipeError:
                pass

# Where the data goes without --data-dir: an absolute XDG_DATA_HOME, a relative one ignored for
# HOME, and with no HOME the working folder, which the game names.
with tempfile.TemporaryDirectory() as tmp:
    script = os.path.join(tmp, "s.txt")
    with open(script, "w") as f:
        f.write("print scene\n")
    home, cwd = os.path.join(tmp, "home"), os.path.join(tmp, "cwd")
    os.makedirs(home)
    os.makedirs(cwd)
    base = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_DATA_HOME")}
    base["MOSSBREW_ASSETS"] = ASSETS
    for what, extra, where, said in [
        ("absolute XDG_DATA_HOME", {"HOME": home, "XDG_DATA_HOME": os.path.join(tmp, "xdg")},
         os.path.join(tmp, "xdg", "Mossbrew"), False),
        ("relative XDG_DATA_HOME", {"HOME": home, "XDG_DATA_HOME": "rel"},
         os.path.join(home, ".local", "share", "Mossbrew"), False),
        ("no HOME", {}, os.path.join(cwd, "Mossbrew"), True),
    ]:
        p = subprocess.run([GAME, "--headless", "--script", script], capture_output=True, text=True,
                           env=dict(base, **extra), cwd=cwd, timeout=60)
        check(what + ": exit", p.returncode, 0)
        check(what + ": data folder", os.path.isdir(where), True)
        check(what + ": nothing under the relative name", os.path.exists(os.path.join(cwd, "rel")), False)
        check(what + ": says where", ("keeps its data in " + where) in p.stderr, said)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("driver end-to-end: all checks passed")
