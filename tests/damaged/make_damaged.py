"""Writes the damaged files of the damaged-input suite, the same ones for the same
seed: recordings (.orv), SEG-2 files, configurations (.gcf), gain tables and
main settings files, H/V averages (.hv) and window collections (.hvw), and
battery logs. Each kind goes to its own folder; manifest.txt lists every file
with what the program must do with it:

  refuse   every command refuses it with a message and writes nothing
  usable   it may be used (one unusable field reads as empty, or the format
           allows it); nothing may crash or show the run-time error box
  combine  an overlapped recording: the commands that combine recordings
           refuse it and write nothing; the others may use it

Usage: make_damaged.py FOLDER [SEED]
"""
import os
import random
import struct
import sys

HEADER = 50000
CRLF = "\r\n"


def header_text(top, channels):
    lines = ["%s=%s" % kv for kv in top]
    for c, fields in channels:
        lines.append("canale=%d" % c)
        lines += ["%s=%s" % kv for kv in fields]
    return (CRLF.join(lines) + CRLF).encode("cp1252")


def recording(top=None, channels=3, samples=40, blocks=None, sample_bytes=None, kind="Acquisizione  ",
              channel_fields=None, rng=None):
    """A recording whose header and sample block may disagree."""
    values = dict([("tipo", kind), ("data", "05/03/2024"), ("ora", "10:11:12"), ("sps", "1000"),
                   ("numero campioni", str(samples)), ("numero canali", str(channels)),
                   ("etichetta", "damaged"), ("Shot X", "0"), ("Shot Y", "0"), ("Shot Z", "0")])
    for k, v in (top or {}).items():
        values[k] = v
    order = ["tipo", "data", "ora", "sps", "numero campioni", "numero canali", "etichetta", "Shot X",
             "Shot Y", "Shot Z"] + [k for k in values if k not in (
                 "tipo", "data", "ora", "sps", "numero campioni", "numero canali", "etichetta", "Shot X",
                 "Shot Y", "Shot Z")]
    present = channels if blocks is None else blocks
    chans = []
    for c in range(1, max(0, min(present, 255)) + 1):
        fields = [("abilitato", "1"), ("coordinata x", str(c)), ("coordinata y", "0"), ("coordinata z", "0"),
                  ("ritardo", "0"), ("pick", "")]
        for k, v in (channel_fields or {}).get(c, {}).items():
            fields = [(a, b) for a, b in fields if a != k] + [(k, v)]
        chans.append((c, fields))
    head = header_text([(k, values[k]) for k in order], chans)
    head += b"\0" * (HEADER - len(head))
    if sample_bytes is None:
        held = samples * (2 if kind.strip() == "Overlapped" else 1)
        count = max(0, min(present, 255)) * max(0, held)
        sample_bytes = struct.pack("<%di" % count, *[rng.randint(-50000, 50000) for _ in range(count)])
    return head + sample_bytes


def orv_files(rng):
    out = []
    whole = recording(rng=rng)
    for i in range(6):
        cut = rng.randint(HEADER, len(whole) - 1)
        out.append(("cut%d.orv" % i, whole[:cut], "refuse"))
    out.append(("header_only.orv", whole[:HEADER], "refuse"))
    out.append(("half_header.orv", whole[:HEADER // 2], "refuse"))
    out.append(("channels_beyond_blocks.orv", recording(channels=40, blocks=3, rng=rng), "refuse"))
    out.append(("channels_beyond_16_bits.orv", recording(channels=40000, blocks=2, rng=rng), "refuse"))
    out.append(("channels_negative.orv", recording(top={"numero canali": "-3"}, rng=rng), "refuse"))
    out.append(("samples_beyond_file.orv",
                recording(top={"numero campioni": "250000000"}, sample_bytes=b"\1" * 12000, rng=rng), "refuse"))
    for i, value in enumerate(["-5", "1e300", "2147483648", "1e999"]):
        out.append(("samples_%d.orv" % i, recording(top={"numero campioni": value}, sample_bytes=b"", rng=rng),
                    "refuse"))
    for i, value in enumerate(["0", "0.5", "1e308", "-1000", "1e999"]):
        out.append(("sps_%d.orv" % i, recording(top={"sps": value}, rng=rng), "refuse"))
    for key in ("Shot X", "Shot Y", "Pretrigger"):
        for i, value in enumerate(["1e308", "-1e308", "1e999"]):
            out.append(("%s_%d.orv" % (key.replace(" ", "_"), i), recording(top={key: value}, rng=rng), "refuse"))
    for key in ("ritardo", "coordinata x", "offset x", "guadagno"):
        for i, value in enumerate(["1e308", "-1e308"]):
            out.append(("%s_%d.orv" % (key.replace(" ", "_"), i),
                        recording(channel_fields={2: {key: value}}, rng=rng), "refuse"))
    out.append(("pick_2_31.orv", recording(channel_fields={1: {"pick": "2147483648"}}, rng=rng), "usable"))
    out.append(("pick_negative.orv", recording(channel_fields={1: {"pick": "-1e308"}}, rng=rng), "usable"))
    for i, value in enumerate(["nan", "NaN", "-nan", "-3e9", "-2147483649", "1e999"]):
        out.append(("pick_odd_%d.orv" % i, recording(channel_fields={1: {"pick": value}}, rng=rng), "usable"))
    # A delay that fits as seconds but not as a count of samples.
    out.append(("ritardo_99999999.orv", recording(channel_fields={2: {"ritardo": "99999999"}}, rng=rng),
                "refuse"))
    for channels in (30000, 32767):
        out.append(("channels_%d_blocks_3.orv" % channels, recording(channels=channels, blocks=3, rng=rng),
                    "refuse"))
    # A few bytes inserted into the header shift every later byte: samples read
    # from the wrong places, up to the 32-bit limits.
    # Samples whose channels fit 32 bits less their zero lines, and no longer do
    # once read one to three bytes late.
    big = recording(samples=201, rng=rng,
                    sample_bytes=struct.pack("<603i", *([2139062143, 32768, -2139062144] * 201)))
    for i, count in enumerate([1, 2, 3]):
        at = big.index(b"etichetta")
        out.append(("shifted%d.orv" % i, big[:at] + b"x" * count + big[at:], "usable"))
    out.append(("unshifted.orv", big, "usable"))
    out.append(("overlapped.orv", recording(kind="Overlapped      ", rng=rng), "combine"))
    out.append(("overlapped_cut.orv", recording(kind="Overlapped      ", rng=rng)[:-6], "refuse"))
    # Random bytes over a good recording's header.
    for i in range(6):
        data = bytearray(whole)
        for _ in range(rng.randint(1, 40)):
            at = rng.randint(0, 400)
            data[at] = rng.choice(b"0123456789-.e=\r\n\0\xff ")
        out.append(("noise%d.orv" % i, bytes(data), "usable"))
    return out


def seg2(traces, file_strings=(b"ACQUISITION_DATE 05/NOV/2020", b"ACQUISITION_TIME 10:22:33"),
         count=None, pointer_size=None):
    def strings(texts):
        block = b"".join(struct.pack("<H", len(t) + 3) + t + b"\0" for t in texts)
        return block + b"\0" * (4 - len(block) % 4)
    n = len(traces) if count is None else count
    fs = strings(file_strings)
    f = struct.pack("<HHHH", 0x3A55, 1, (4 * len(traces) if pointer_size is None else pointer_size) & 0xFFFF,
                    n & 0xFFFF)
    f += b"\x01\x00\x00\x01\x0A\x00" + b"\0" * 18
    at = 32 + 4 * len(traces) + len(fs)
    blocks = []
    for data, sample_count, texts in traces:
        ts = strings(texts)
        b = struct.pack("<HHII", 0x4422, 32 + len(ts), len(data), sample_count) + b"\x02" + b"\0" * 19 + ts + data
        f += struct.pack("<I", at)
        at += len(b)
        blocks.append(b)
    return f + fs + b"".join(blocks)


def trace(values, interval=b"0.001", receiver=b"1 0 0", channel=1):
    return (struct.pack("<%di" % len(values), *values), len(values),
            [b"CHANNEL_NUMBER %d" % channel, b"SAMPLE_INTERVAL " + interval, b"RECEIVER_LOCATION " + receiver])


def seg2_files(rng):
    out = []
    good = seg2([trace([rng.randint(-999, 999) for _ in range(20)], channel=c) for c in range(1, 4)])
    for i in range(5):
        out.append(("cut%d.dat" % i, good[:rng.randint(1, len(good) - 1)], "refuse"))
    out.append(("count_beyond_pointers.dat", seg2([trace([1, 2, 3])], count=40), "refuse"))
    for i, interval in enumerate([b"0", b"-0.001", b"1e308", b"1e-300", b"nan"]):
        out.append(("interval_%d.dat" % i, seg2([trace([1, 2, 3], interval=interval)]), "refuse"))
    for i, receiver in enumerate([b"1e308 0 0", b"-1e308 0 0"]):
        out.append(("receiver_%d.dat" % i, seg2([trace([1, 2, 3], receiver=receiver)]), "usable"))
    data, _, texts = trace([1, 2, 3])
    huge = struct.pack("<HHII", 0x4422, 32, len(data), 0x7FFFFFFF)
    out.append(("samples_beyond_block.dat", seg2([(data, 0x7FFFFFFF, texts)]), "refuse"))
    out.append(("traces_32767.dat", seg2([trace([k % 100], channel=k + 1) for k in range(32767)]), "usable"))
    return out


def gcf_files(rng):
    keys = ["Version=", "Sps=", "Len=", "AutomaticGain=", "Channel=", "Gain=", "Enabled=", "Description=",
            "Location X=", "Delay=", "SamplingNumber=", "Note="]
    values = ["", "99999999", "-70000", "1e308", "1e999", "abc", "255", "256", "32768", "-32769"]
    out = []
    for i in range(12):
        lines = ["Version=3"]
        for _ in range(rng.randint(5, 40)):
            lines.append(rng.choice(keys) + rng.choice(values))
        out.append(("bad%d.gcf" % i, (CRLF.join(lines) + CRLF).encode(), "usable"))
    many = "Version=3" + CRLF + "".join("Channel= %d%sGain= 1%s" % (c, CRLF, CRLF) for c in range(1, 400))
    out.append(("blocks_400.gcf", many.encode(), "usable"))
    # An older configuration of 50,000 numbered groups, each lacking most keys.
    groups = "Version=2" + CRLF + "".join("Channel= %d%sGain= 1%s" % (c, CRLF, CRLF) for c in range(1, 50001))
    out.append(("groups_50000.gcf", groups.encode(), "usable"))
    return out


def startup_files(rng):
    """Main settings files with one value no setting holds, and gain tables cut short."""
    base = ["Version=1", "WorkFolder=", "Communication port=Com1", "Window=1", "Draw=1", "Black area=1",
            "Canali su asse X=1", "Cut mode=1", "Show pick=1", "Show label=1", "Head Unit Arm Buzzer=1",
            "Sound of the PC=0", "Ricerca automatica porta com=0", "Language=1", "Hide disabled channels=0",
            "Noise monitor scale=5", "Show preview=0", "Booster enabled=0"]
    out = []
    for i, bad in enumerate(["999999", "-999999", "1e308", "1e999", "nan"]):
        for j in range(3):
            lines = list(base)
            k = rng.randrange(3, len(lines))
            key = lines[k].split("=")[0]
            lines[k] = key + "=" + bad
            out.append(("orvano_%d_%d.ini" % (i, j), (CRLF.join(lines) + CRLF).encode(), "usable"))
    table = "".join(" %d\r\n %s\r\n %d\r\n %d\r\n" % (27 + r, "22.39", 1, 1) for r in range(19))
    for i in range(4):
        out.append(("tabgain_%d.ini" % i, table[:rng.randint(0, len(table) - 1)].encode(), "usable"))
    out.append(("tabgain_huge.ini", table.replace(" 27\r\n", " 99999\r\n", 1).replace("22.39", "1e999", 1).encode(),
                "usable"))
    return out


def many_files(rng):
    """Text files of more blocks or entries than 16 bits count."""
    out = []
    picks = "Version=1\r\n" + "".join("[ZUL Pick]\r\nTime=%.5f\r\nVelocity=%d\r\nWaveform picked= 1\r\n"
                                       % (k * 0.00001, 1000 + k) for k in range(50000))
    out.append(("ZULPicks.ini", picks.encode(), "usable"))
    survey = "Version=2" + "".join("\r\nFile used=shot%05d.orv" % k for k in range(40000)) + "\r\nFile resulted="
    out.append(("survey_40000.ref", survey.encode(), "usable"))
    return out


def hv_files(rng):
    out = []
    # A line whose frequency or ratio is not above 0 is skipped, as the format has it.
    for i, (f, hv, expect) in enumerate([("inf", "2", "refuse"), ("1", "inf", "refuse"), ("1e308", "2", "refuse"),
                                         ("1", "1e308", "refuse"), ("nan", "1", "refuse"),
                                         ("-1e308", "2", "usable"), ("2", "-1e308", "usable")]):
        text = "# GEOPSY output version\r\n1\t2\t1\t3\r\n%s\t%s\t1\t3\r\n" % (f, hv)
        out.append(("avg%d.hv" % i, text.encode(), expect))
    return out


def hvw(rate=100, fmin=0.2, fmax=50.0, points=20, windows=None):
    def array(values):
        return struct.pack("<hii", 1, len(values), 0) + struct.pack("<%dd" % len(values), *values)
    out = struct.pack("<hddii", rate, fmin, fmax, points, len(windows))
    for w in windows:
        out += struct.pack("<i", len(w[0][0]))
    for signal, spectra in windows:
        start = b"2024-03-01 10:00:00"
        out += struct.pack("<iih", len(signal[0]), rate, len(start)) + start
        for c in signal:
            out += array(c)
        for s in spectra:
            out += array(s)
        out += struct.pack("<h", -1)
    return out


def hvw_files(rng):
    out = []
    n, points = 64, 20
    for i, bad in enumerate([float("inf"), -float("inf"), float("nan"), 1e308, -1e300]):
        signal = [[rng.uniform(-100, 100) for _ in range(n)] for _ in range(3)]
        spectra = [[rng.uniform(1, 10) for _ in range(points)] for _ in range(5)]
        where = rng.randrange(8)
        if where < 3:
            signal[where][rng.randrange(n)] = bad
        else:
            spectra[where - 3][rng.randrange(points)] = bad
        out.append(("windows%d.hvw" % i, hvw(points=points, windows=[(signal, spectra)]), "refuse"))
    # A finite value beyond any 32-bit signal or any spectrum, in each part of a window.
    for i, where in enumerate(range(8)):
        signal = [[rng.uniform(-100, 100) for _ in range(n)] for _ in range(3)]
        spectra = [[rng.uniform(1, 10) for _ in range(points)] for _ in range(5)]
        if where < 3:
            signal[where][rng.randrange(n)] = 1e15
        else:
            spectra[where - 3][rng.randrange(points)] = 1e15
        out.append(("huge%d.hvw" % i, hvw(points=points, windows=[(signal, spectra)]), "refuse"))
    # A whole file of three windows whose H/V ratios are 4.0, then one of them
    # denormal (the bytes 00 01 00 00 00 00 00 00), 0 (a window without vertical
    # amplitude, as the program writes it), negative and NaN.
    # (Its own generator, so that the files of the other kinds stay as they were.)
    own = random.Random(59)
    windows = [([[float(own.randint(-100, 100)) for _ in range(n)] for _ in range(3)],
                [[own.uniform(1, 10) for _ in range(points)] for _ in range(4)] + [[4.0] * points])
               for _ in range(3)]
    denormal = struct.unpack("<d", bytes([0, 1, 0, 0, 0, 0, 0, 0]))[0]
    for name, value, expect in [("ratio_denormal", denormal, "refuse"), ("ratio_zero", 0.0, "usable"),
                                ("ratio_negative", -4.0, "refuse"), ("ratio_nan", float("nan"), "refuse")]:
        damaged = [(signal, [list(s) for s in spectra]) for signal, spectra in windows]
        damaged[1][1][4][7] = value
        out.append(("%s.hvw" % name, hvw(points=points, windows=damaged), expect))
    return out


def battery_files(rng):
    out = []
    good = "".join("DateTime=2024-03-01 10:%02d:%02d\r\nBattery=12.%d\r\n" % (m, s, s % 10)
                   for m in range(10) for s in range(0, 60, 15))
    out.append(("lf_only.dat", good.replace("\r\n", "\n").encode(), "usable"))
    for i, value in enumerate(["inf", "nan", "1e308", "-1e308", "abc", ""]):
        out.append(("volts%d.dat" % i, (good + "DateTime=2024-03-01 10:11:00\r\nBattery=%s\r\n" % value).encode(),
                    "usable"))
    for i, date in enumerate(["2024-13-01 10:00:00", "9999-12-31 23:59:59", "0000-01-01 00:00:00",
                              "2024-03-01 25:61:61", "yesterday"]):
        out.append(("date%d.dat" % i, (good + "DateTime=%s\r\nBattery=12.0\r\n" % date).encode(), "usable"))
    for i in range(3):
        out.append(("cut%d.dat" % i, good[:rng.randint(1, len(good) - 1)].encode(), "usable"))
    return out


def main():
    folder = sys.argv[1]
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 29)
    kinds = {"orv": orv_files, "seg2": seg2_files, "gcf": gcf_files, "startup": startup_files, "hv": hv_files,
             "hvw": hvw_files, "battery": battery_files,
             "many": many_files}
    manifest = []
    for kind, make in kinds.items():
        os.makedirs(os.path.join(folder, kind), exist_ok=True)
        for name, data, expect in make(rng):
            with open(os.path.join(folder, kind, name), "wb") as f:
                f.write(data)
            manifest.append("%s\t%s\t%s" % (kind, name, expect))
    # A whole recording of the same shape, the partner of the commands that take two.
    os.makedirs(os.path.join(folder, "partner"), exist_ok=True)
    with open(os.path.join(folder, "partner", "good.orv"), "wb") as f:
        f.write(recording(rng=rng))
    with open(os.path.join(folder, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
