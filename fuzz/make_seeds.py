#!/usr/bin/env python3
"""Writes the seed corpora of the reply-stream and settings-image fuzzers.

A reply-stream input is a script: a header byte below 0xC0 starts (header & 0x3F) + 1 bytes
arriving together; any other header is operator action header - 0xC0 with one parameter
byte (see fuzz/ScriptedLine.h and the action table in fuzz/ThreadHarness.cpp).
"""
from pathlib import Path

ACK = b"\x06"
START_SCAN, STOP, PAUSE, SCALAR_COUNT = 0, 1, 2, 3
MOVE, HV_SWITCH, REGION, UNPLUG, PLUG = 5, 7, 21, 25, 26


def arrive(data):
    out = b""
    for i in range(0, len(data), 64):
        piece = data[i : i + 64]
        out += bytes([len(piece) - 1]) + piece
    return out


def action(index, parameter=0):
    return bytes([0xC0 + index, parameter])


def digits(code, value, count):
    return code.encode() + f"{value:0{count}X}".encode()


def image(arm_min=200, arm_max=2600, marker=b"WW", rois=((560, 680),)):
    """The image as the apparatus sends it: five words high byte first, the rest low first."""
    memory = bytearray(64)
    words = [0, 900, 900, arm_min, arm_max]
    for i, w in enumerate(words):
        memory[2 * i : 2 * i + 2] = w.to_bytes(2, "big")
    memory[10:12] = (10).to_bytes(2, "little")  # dwell, tenths
    memory[12:14] = (2).to_bytes(2, "little")  # angular step
    memory[14] = 95
    memory[15] = len(rois)
    for i, (a, b) in enumerate(rois):
        memory[16 + 4 * i : 20 + 4 * i] = a.to_bytes(2, "little") + b.to_bytes(2, "little")
    memory[46:50] = (100).to_bytes(4, "little")
    memory[50], memory[51], memory[53] = 130, 1, 1
    memory[54:56] = marker
    return bytes(memory)


def connect(im=None):
    return arrive(ACK) + arrive(b"x" + (im or image())) + arrive(ACK * 6) + arrive(
        digits("c", 12345, 6) + digits("I", 0x20, 2) + b"O"
    )


def scan_steps(first, count):
    out = b""
    for p in range(first, first + count):
        out += arrive(digits("W", p, 4) + digits("S", 1000 + 37 * p, 6))
    return out


def seeds():
    scan = connect() + action(START_SCAN) + arrive(ACK * 3) + arrive(digits("W", 560, 4) + b"\x03")
    scan += arrive(ACK * 3) + scan_steps(560, 20) + arrive(b"\x03" + ACK)
    yield "connect", connect()
    yield "scan", scan
    yield "scan_paused", connect() + action(START_SCAN) + arrive(ACK * 3) + scan_steps(560, 4) + action(PAUSE, 1) + arrive(ACK + b"\x03") + action(PAUSE, 0) + arrive(ACK * 4) + scan_steps(564, 4)
    yield "scalar", connect() + action(SCALAR_COUNT) + arrive(ACK + digits("C", 98765, 6)) + action(SCALAR_COUNT) + arrive(ACK + b"CFFFFFF")
    yield "move_stop", connect() + action(MOVE, 80) + arrive(ACK * 3) + scan_steps(900, 5) + action(STOP) + arrive(b"m" + ACK)
    yield "invalid_image", connect(image(marker=b"NN", arm_max=4000)) + arrive(ACK * 8)
    yield "cut_and_garbage", connect() + arrive(b"W12") + arrive(b"\x00\xffzq" + digits("s", 1, 6))
    yield "unplugged", connect() + action(START_SCAN) + arrive(ACK * 2) + action(UNPLUG) + action(PLUG) + connect()
    yield "regions", connect() + action(REGION, 10) + action(REGION, 40) + action(START_SCAN) + arrive(ACK * 4) + scan_steps(280, 6)


def main():
    root = Path(__file__).parent / "corpus"
    for name, data in seeds():
        (root / "reply_stream").mkdir(parents=True, exist_ok=True)
        (root / "reply_stream" / name).write_bytes(data)
    (root / "settings_image").mkdir(parents=True, exist_ok=True)
    for name, im in [("valid", image()), ("invalid", image(marker=b"NN", arm_max=4000)),
                     ("five_regions", image(rois=[(300 + 100 * i, 350 + 100 * i) for i in range(5)]))]:
        (root / "settings_image" / name).write_bytes(im + action(START_SCAN) + arrive(ACK * 3) + scan_steps(300, 6))


main()
