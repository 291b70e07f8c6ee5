#!/usr/bin/env python3
"""Writes the input recordings of the demo's unattended runs (see the README): one line per
frame in the engine's recording format. Run it from this folder after changing a script."""

FRAMES = 600

# name: [(first frame, last frame, keys held over those frames)]; a key is pressed in the
# first frame of its span and released in the frame after the last.
SCRIPTS = {
    # Fire one ball at the statue straight ahead.
    "shatter": [(20, 20, ("Space",))],
    # Tilt the cutting plane 30 degrees, then cut the two posts in front with it.
    "slice": [(5, 34, ("Q",)), (40, 40, ("LeftShift",))],
}


def line(frame, pressed, held, released):
    def keys(names):
        return ",".join(names) if names else "-"
    return f"{frame} 0 0 0 0 0 0 0 {keys(held)} {keys(pressed)} {keys(released)}"


def write(name, spans):
    held_before = ()
    with open(f"{name}.txt", "w") as out:
        out.write("townbuster-input 1\n")
        for frame in range(FRAMES):
            held = tuple(k for first, last, keys in spans if first <= frame <= last for k in keys)
            pressed = tuple(k for k in held if k not in held_before)
            released = tuple(k for k in held_before if k not in held)
            out.write(line(frame, pressed, held, released) + "\n")
            held_before = held


for script_name, script in SCRIPTS.items():
    write(script_name, script)
