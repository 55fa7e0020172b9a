#!/usr/bin/env python3
"""Writes the scan-file fixtures of the scan and cli tests, byte by byte from the layout.

three_regions.rtg: step 0.2 degree over 200..2600, three regions (the second selected),
two readings at indices 200 and 204, a reading-free sample with a stale rate, nonzero spare
bytes, a Windows-1252 comment with non-ASCII characters, offsetEnabled 0.
no_offset_byte.rtg: an older file that ends right after the comment.
"""
import struct
import sys
from pathlib import Path


def real6(v):
    """The 6-byte real, for values whose fraction fits 39 bits exactly."""
    if v == 0:
        return bytes(6)
    sign, v = (0x80, -v) if v < 0 else (0, v)
    e = 0
    while v >= 2:
        v, e = v / 2, e + 1
    while v < 1:
        v, e = v * 2, e - 1
    f = (v - 1) * 2**39
    assert f == int(f), "not exact"
    field = int(f).to_bytes(5, "little")
    return bytes([e + 129]) + field[:4] + bytes([field[4] | sign])


assert real6(1.0).hex() == "810000000000"
assert real6(-1.0).hex() == "810000000080"
assert real6(50.0).hex() == "860000000048"
assert real6(0.5).hex() == "800000000000"


def sample(rate, measured, spare=0):
    return real6(rate) + bytes([measured, spare])


def three_regions():
    samples = [sample(0, 0)] * 2600
    for i in range(199, 203):  # reading at index 200, window k-1..k+2
        samples[i] = sample(50.0, 1)
    for i in range(203, 207):  # reading at index 204
        samples[i] = sample(123.5, 1)
    samples[201] = sample(50.0, 1, 0x5A)  # a spare byte someone else wrote
    samples[1000] = sample(2.0, 0, 0x01)  # stale rate, never measured
    samples[2599] = sample(0.5, 1, 0xFF)  # the last sample
    rois = [(400, 600), (800, 1000), (1500, 1700)]
    comment = "Grüße – 5 µA".encode("cp1252")

    body = bytes([len(rois)])
    body += struct.pack("<5i", 200, 2600, 4, 20, -3)  # start, end, step, dwell, offset
    body += real6(380.0) + real6(80.0)  # detector voltage, tube current
    body += bytes([len(rois)])
    body += b"".join(struct.pack("<2h", s, e) for s, e in rois)
    body += struct.pack("<i", 1)  # currentRoi
    body += b"".join(samples)
    body += bytes([0, 7, 3, 5])  # rangeChoice auto, radiator Cu, filter Mn, detectorPos 5
    body += real6(0.5)  # filter thickness
    body += struct.pack("<i", len(comment) + 1) + comment + b"\0"
    body += bytes([0])  # offsetEnabled
    data = b"KVRO" + body
    assert len(data) == 20858 + 4 * len(rois) + len(comment)
    assert data[42 + 12 : 42 + 12 + 6] == bytes(6)  # sample 0 is empty
    return data


def no_offset_byte():
    """An older file: step 0.5 degree over -40..2559, no regions, an empty comment, and no
    offsetEnabled byte after the comment."""
    samples = [sample(0, 0)] * 2600
    for k, rate in ((40, 12.5), (50, 40.0), (60, 7.25)):  # positions 0, 10, 20
        for i in range(k - 4, k + 5):
            samples[i] = sample(rate, 1)
    body = bytes([0])
    body += struct.pack("<5i", -40, 2559, 10, 5, 0)
    body += real6(300.0) + real6(0.0)
    body += bytes([0])
    body += struct.pack("<i", -1)
    body += b"".join(samples)
    body += bytes([2, 0, 0, 0])  # rangeChoice 100 cps
    body += real6(0.0)
    body += struct.pack("<i", 1) + b"\0"
    data = b"KVRO" + body
    assert len(data) == 20857
    return data


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
    (out / "three_regions.rtg").write_bytes(three_regions())
    (out / "no_offset_byte.rtg").write_bytes(no_offset_byte())


if __name__ == "__main__":
    main()
