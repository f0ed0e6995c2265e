#!/usr/bin/env python3
"""Synthesises the terminal's sound library: one short WAV (16-bit mono,
22050 Hz, under 1.5 s) per library sound name, written next to this script.

Effects are made from tones and noise with the standard library alone. The
spoken calls (place your bets, no more bets, the numbers 0 to 36 and double
zero) use espeak-ng when it is installed and fall back to tones otherwise.
The WAVs are committed; the build never runs this script.

    python3 make_sounds.py [output-dir]
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
MAX_SECONDS = 1.45


# ---------------------------------------------------------------- building blocks
def silence(seconds):
    return [0.0] * int(seconds * RATE)


def env_exp(i, decay):
    """Exponential decay; decay = time constant in seconds."""
    return math.exp(-(i / RATE) / decay)


def tone(freq, seconds, amp=0.6, decay=None, attack=0.004, shape="sine", freq_end=None):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq if freq_end is None else freq + (freq_end - freq) * i / max(1, n - 1)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 0.6 if math.sin(phase) >= 0 else -0.6
        elif shape == "saw":
            v = 0.7 * (((phase / (2 * math.pi)) % 1.0) * 2 - 1)
        elif shape == "brass":  # a few harmonics
            v = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase) + 0.15 * math.sin(4 * phase)
            v *= 0.55
        else:
            v = math.sin(phase)
        e = min(1.0, (i / RATE) / attack) if attack > 0 else 1.0
        if decay is not None:
            e *= env_exp(i, decay)
        else:
            e *= min(1.0, (n - i) / (0.01 * RATE))  # short release
        out.append(amp * e * v)
    return out


def noise(seconds, amp=0.5, decay=None, rng=None, lowpass=None, highpass=None):
    rng = rng or random.Random(1)
    n = int(seconds * RATE)
    out = []
    lp = 0.0
    hp_prev_in = 0.0
    hp = 0.0
    for i in range(n):
        v = rng.uniform(-1, 1)
        if lowpass:
            a = 1 - math.exp(-2 * math.pi * lowpass / RATE)
            lp += a * (v - lp)
            v = lp
        if highpass:
            a = math.exp(-2 * math.pi * highpass / RATE)
            hp = a * (hp + v - hp_prev_in)
            hp_prev_in = v
            v = hp
        e = env_exp(i, decay) if decay is not None else min(1.0, (n - i) / (0.01 * RATE))
        out.append(amp * e * v)
    return out


def bell(freq, seconds, amp=0.5, decay=0.5, partials=((1, 1.0), (2.76, 0.5), (5.4, 0.25), (8.9, 0.12))):
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, weight in partials:
        f = freq * ratio
        d = decay / (1 + 0.6 * (ratio - 1))
        for i in range(n):
            out[i] += amp * weight * math.sin(2 * math.pi * f * i / RATE) * env_exp(i, d)
    return out


def click(amp=0.8, freq=3000, seconds=0.012, rng=None):
    return mix(noise(seconds, amp * 0.6, decay=seconds / 3, rng=rng, highpass=1500),
               [(0, tone(freq, seconds, amp * 0.6, decay=seconds / 3, attack=0.0005))])


def mix(base, parts):
    """Adds each (offset seconds, samples) onto base, growing it as needed."""
    out = list(base)
    for offset, samples in parts:
        start = int(offset * RATE)
        if len(out) < start + len(samples):
            out.extend([0.0] * (start + len(samples) - len(out)))
        for i, v in enumerate(samples):
            out[start + i] += v
    return out


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def finish(samples, peak=0.85):
    samples = samples[: int(MAX_SECONDS * RATE)]
    top = max((abs(v) for v in samples), default=0.0)
    gain = peak / top if top > 0 else 1.0
    fade = int(0.004 * RATE)
    out = []
    n = len(samples)
    for i, v in enumerate(samples):
        e = 1.0
        if i < fade:
            e = i / fade
        if n - i <= fade:
            e = min(e, (n - i) / fade)
        out.append(v * gain * e)
    return out


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(v * 32767)))) for v in samples))


def arpeggio(freqs, step, note, amp=0.45, shape="sine", decay=0.25):
    return mix([], [(k * step, tone(f, note, amp, decay=decay, shape=shape)) for k, f in enumerate(freqs)])


NOTE = {"C4": 261.63, "E4": 329.63, "G4": 392.0, "A4": 440.0, "C5": 523.25, "D5": 587.33, "E5": 659.25,
        "G5": 783.99, "A5": 880.0, "C6": 1046.5, "E6": 1318.5, "G3": 196.0, "E3": 164.81, "C3": 130.81}


# ---------------------------------------------------------------- effects
def drum_roll(seconds=1.4, rate=22.0, rng=None):
    rng = rng or random.Random(7)
    parts = []
    t = 0.0
    k = 0
    while t < seconds - 0.1:
        amp = 0.35 + 0.25 * (t / seconds) + rng.uniform(-0.05, 0.05)
        hit = mix(noise(0.06, amp, decay=0.02, rng=rng, lowpass=2500), [(0, tone(160 + (k % 2) * 12, 0.06, amp * 0.7, decay=0.03))])
        parts.append((t, hit))
        t += 1.0 / rate
        k += 1
    # closing hit
    parts.append((seconds - 0.25, mix(noise(0.25, 0.9, decay=0.08, rng=rng, lowpass=3000), [(0, tone(110, 0.25, 0.8, decay=0.1))])))
    return mix([], parts)


def ratchet(seconds=1.4, start_rate=28.0, end_rate=8.0, rng=None):
    rng = rng or random.Random(9)
    parts = []
    t = 0.0
    while t < seconds - 0.05:
        r = start_rate + (end_rate - start_rate) * (t / seconds)
        parts.append((t, click(0.6, 2200 + rng.uniform(-200, 200), 0.01, rng)))
        t += 1.0 / r
    return mix(tone(90, seconds, 0.12, attack=0.05), parts)


def bounces(count=6, first_gap=0.22, ratio=0.7, freq=2600, rng=None):
    rng = rng or random.Random(3)
    parts = []
    t = 0.0
    gap = first_gap
    amp = 0.9
    for _ in range(count):
        parts.append((t, click(amp, freq + rng.uniform(-300, 300), 0.02, rng)))
        t += gap
        gap *= ratio
        amp *= 0.78
    return mix([], parts)


def hooves(seconds=1.4, rng=None):
    rng = rng or random.Random(11)
    parts = []
    t = 0.0
    while t < seconds - 0.1:
        for dt, amp in ((0.0, 0.8), (0.09, 0.6), (0.17, 0.7)):
            thump = mix(noise(0.05, amp * 0.5, decay=0.015, rng=rng, lowpass=1200), [(0, tone(120, 0.05, amp, decay=0.02))])
            parts.append((t + dt, thump))
        t += 0.36
    return mix([], parts)


def swish(seconds, low, high, amp=0.6, rng=None):
    rng = rng or random.Random(5)
    n = int(seconds * RATE)
    out = []
    lp = 0.0
    for i in range(n):
        x = i / n
        cutoff = low + (high - low) * x
        a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        lp += a * (rng.uniform(-1, 1) - lp)
        e = math.sin(math.pi * x)
        out.append(amp * e * lp * 3)
    return out


def coin_shower(seconds=1.3, rng=None):
    rng = rng or random.Random(13)
    parts = []
    for _ in range(26):
        t = rng.uniform(0, seconds - 0.3)
        f = rng.uniform(2200, 4200)
        parts.append((t, bell(f, 0.3, amp=rng.uniform(0.15, 0.35), decay=0.08, partials=((1, 1.0), (2.4, 0.4)))))
    return mix([], parts)


def make_effects():
    R = random.Random
    fx = {}
    fx["tic_sound"] = click(0.9, 2400, 0.03, R(1))
    fx["tripple_sound"] = mix(tone(1250, 0.05, 0.7, decay=0.015, attack=0.0005), [(0, noise(0.02, 0.3, decay=0.005, rng=R(2), highpass=800))])
    fx["for_wheel_end"] = mix(mix(noise(0.12, 0.7, decay=0.04, rng=R(3), lowpass=900), [(0, tone(90, 0.2, 0.8, decay=0.07))]),
                              [(0.05, bell(1046.5, 0.9, 0.45, decay=0.35))])
    fx["cling_sound"] = bell(2100, 0.7, 0.5, decay=0.25, partials=((1, 1.0), (1.58, 0.6), (2.4, 0.4), (3.3, 0.25)))
    fx["clicksnd"] = seq(click(0.9, 3200, 0.015, R(4)), silence(0.03))
    fx["coin_click_snd"] = mix(click(0.8, 4200, 0.012, R(5)), [(0.045, click(0.6, 3800, 0.012, R(6)))])
    fx["selectSound"] = tone(880, 0.08, 0.6, decay=0.04)
    fx["clearsnd"] = mix(swish(0.25, 4000, 600, 0.5, R(7)), [(0, tone(700, 0.2, 0.3, decay=0.1, freq_end=350))])
    fx["got_my_ticket"] = mix([], [(0, tone(659.25, 0.25, 0.5, decay=0.15)), (0.12, tone(987.77, 0.45, 0.5, decay=0.25))])
    fx["exit_sound"] = mix([], [(0, tone(659.25, 0.2, 0.5, decay=0.12)), (0.12, tone(440, 0.35, 0.5, decay=0.2))])
    fx["Button_sound"] = tone(1000, 0.05, 0.6, decay=0.02)
    fx["lose_sound"] = seq(tone(440, 0.35, 0.5, shape="brass", freq_end=415), tone(392, 0.35, 0.5, shape="brass", freq_end=370),
                           tone(349, 0.6, 0.5, shape="brass", freq_end=262, decay=0.4))
    fx["take_sound"] = mix(arpeggio([NOTE["E5"], NOTE["G5"], NOTE["C6"]], 0.06, 0.25, 0.4, decay=0.12),
                           [(0.12, coin_shower(0.4, R(8)))])
    fx["win_sound"] = arpeggio([NOTE["C5"], NOTE["E5"], NOTE["G5"], NOTE["C6"]], 0.11, 0.6, 0.45, decay=0.3)
    fx["roul_wheel_start"] = mix(swish(0.9, 300, 3000, 0.5, R(9)), [(0.2, ratchet(0.9, 30, 18, R(10)))])
    fx["roul_wheel_end"] = bounces(7, 0.2, 0.72, 2600, R(11))
    fx["winSound"] = arpeggio([NOTE["C5"], NOTE["E5"], NOTE["G5"], NOTE["C6"], NOTE["E6"]], 0.09, 0.55, 0.4, shape="brass", decay=0.25)
    fx["coinWinSnd"] = mix(coin_shower(1.3, R(12)), [(0, arpeggio([NOTE["G5"], NOTE["C6"], NOTE["E6"]], 0.08, 0.4, 0.3, decay=0.2))])
    fx["finalbell"] = bell(784, 1.4, 0.5, decay=0.7)
    fx["youwin"] = mix(arpeggio([NOTE["G4"], NOTE["C5"], NOTE["E5"], NOTE["G5"]], 0.12, 0.4, 0.4, shape="brass", decay=0.3),
                       [(0.48, mix(tone(NOTE["C5"], 0.8, 0.3, shape="brass", decay=0.5),
                                   [(0, tone(NOTE["E5"], 0.8, 0.3, shape="brass", decay=0.5)),
                                    (0, tone(NOTE["G5"], 0.8, 0.3, shape="brass", decay=0.5))]))])
    fx["tripple_wheel"] = drum_roll(1.4, 22, R(13))
    fx["all_wheel_sound"] = ratchet(1.4, 26, 7, R(14))
    fx["spinSound"] = mix(swish(1.4, 400, 1800, 0.35, R(15)), [(0, ratchet(1.4, 20, 9, R(16)))])
    fx["race_sound"] = hooves(1.4, R(17))
    fx["winnerSound"] = arpeggio([NOTE["C5"], NOTE["C5"], NOTE["E5"], NOTE["G5"], NOTE["C6"]], 0.14, 0.5, 0.4, shape="brass", decay=0.35)
    fx["horse_start_sound"] = seq(tone(NOTE["G4"], 0.14, 0.5, shape="brass"), tone(NOTE["C5"], 0.14, 0.5, shape="brass"),
                                  tone(NOTE["E5"], 0.14, 0.5, shape="brass"), tone(NOTE["G5"], 0.5, 0.5, shape="brass", decay=0.35))
    fx["soundCamera"] = mix(click(0.9, 1800, 0.02, R(18)), [(0.06, noise(0.05, 0.5, decay=0.02, rng=R(19), highpass=2000)),
                                                            (0.12, click(0.8, 1500, 0.02, R(20)))])
    fx["soundGateOpen"] = mix(mix(noise(0.1, 0.6, decay=0.03, rng=R(21), lowpass=1500), [(0, tone(70, 0.3, 0.8, decay=0.1))]),
                              [(0.02, bell(520, 0.7, 0.4, decay=0.25, partials=((1, 1.0), (1.7, 0.7), (2.9, 0.4))))])
    fx["ab_btn_snd"] = tone(1200, 0.05, 0.6, decay=0.02, shape="square")
    fx["ab_select_cn_snd"] = mix(click(0.8, 4000, 0.012, R(22)), [(0.04, tone(1600, 0.06, 0.3, decay=0.03))])
    fx["ab_chipPlace"] = mix(click(0.9, 2200, 0.015, R(23)), [(0.035, click(0.5, 2000, 0.012, R(24)))])
    fx["andar_snd"] = swish(0.18, 1200, 5000, 0.6, R(25))
    fx["bahar_snd"] = swish(0.18, 2000, 7000, 0.6, R(26))
    fx["ab_hse_snd"] = mix(swish(0.2, 1000, 6000, 0.6, R(27)), [(0.17, click(0.9, 2500, 0.02, R(28)))])
    fx["ab_youwinsn"] = arpeggio([NOTE["C5"], NOTE["E5"], NOTE["G5"], NOTE["C6"], NOTE["G5"], NOTE["C6"]], 0.1, 0.4, 0.4, decay=0.25)
    return fx


# ---------------------------------------------------------------- speech
SPOKEN = {
    "place_bet_sound": "place your bets",
    "no_more_sound": "no more bets",
    "sfx_place_bets": "place your bets please",
    "sfx_last_chance": "last chance",
    "sfx_nomoregames": "no more bets",
}
ONES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
        "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"]
TENS = {2: "twenty", 3: "thirty"}


def number_words(n):
    if n < 20:
        return ONES[n]
    t, u = divmod(n, 10)
    return TENS[t] + ("" if u == 0 else " " + ONES[u])


for _n in range(37):
    SPOKEN["sound_%d" % _n] = number_words(_n)
SPOKEN["sound_37"] = "double zero"


def read_wav(path):
    with wave.open(path, "rb") as w:
        rate, width, channels = w.getframerate(), w.getsampwidth(), w.getnchannels()
        frames = w.readframes(w.getnframes())
    if width != 2:
        raise ValueError("unexpected sample width")
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    if channels > 1:
        values = values[::channels]
    samples = [v / 32768.0 for v in values]
    if rate != RATE:  # linear resampling
        ratio = rate / RATE
        n = int(len(samples) / ratio)
        samples = [samples[min(len(samples) - 1, int(i * ratio))] for i in range(n)]
    return samples


def trim(samples, threshold=0.02):
    idx = [i for i, v in enumerate(samples) if abs(v) > threshold]
    if not idx:
        return samples
    pad = int(0.02 * RATE)
    return samples[max(0, idx[0] - pad): min(len(samples), idx[-1] + pad)]


def speak(text, espeak):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "s.wav")
        for speed in (165, 185, 210, 240):
            subprocess.run([espeak, "-v", "en-us", "-s", str(speed), "-p", "45", "-a", "180", "-w", path, text],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            samples = trim(read_wav(path))
            if len(samples) <= MAX_SECONDS * RATE:
                return samples
        return samples


def tone_call(name):
    """Without a synthesiser: a short chime pattern per call."""
    if name in ("place_bet_sound", "sfx_place_bets"):
        return arpeggio([NOTE["C5"], NOTE["E5"], NOTE["G5"]], 0.15, 0.4, 0.45)
    if name in ("no_more_sound", "sfx_nomoregames"):
        return arpeggio([NOTE["G5"], NOTE["E5"], NOTE["C5"]], 0.15, 0.4, 0.45)
    if name == "sfx_last_chance":
        return arpeggio([NOTE["A5"], NOTE["A5"]], 0.2, 0.2, 0.45)
    n = int(name.split("_")[1])
    tens, units = divmod(n, 10)
    parts = [(k * 0.18, tone(NOTE["G4"], 0.15, 0.5, decay=0.08)) for k in range(tens)]
    parts += [(tens * 0.18 + 0.1 + k * 0.09, tone(NOTE["C6"], 0.07, 0.4, decay=0.04)) for k in range(units)]
    if n == 37:
        parts = [(0, tone(NOTE["C4"], 0.3, 0.5, decay=0.15)), (0.35, tone(NOTE["C4"], 0.3, 0.5, decay=0.15))]
    return mix(silence(0.05), parts)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out_dir, exist_ok=True)
    espeak = shutil.which("espeak-ng")
    if not espeak:
        print("espeak-ng not found: the spoken calls become tones", file=sys.stderr)
    sounds = make_effects()
    for name, text in SPOKEN.items():
        sounds[name] = speak(text, espeak) if espeak else tone_call(name)
    for name in sorted(sounds):
        samples = finish(sounds[name])
        write_wav(os.path.join(out_dir, name + ".wav"), samples)
        print("%-20s %.2f s" % (name, len(samples) / RATE))


if __name__ == "__main__":
    main()
