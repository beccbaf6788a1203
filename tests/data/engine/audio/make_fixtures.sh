#!/usr/bin/env bash
# Remakes the Ogg Vorbis fixtures of the sound tests (needs python3 and oggenc):
#   loop_sine.ogg           a 100 Hz sine of exactly 50 cycles (11025 frames at 22050 Hz), encoded
#                           as the build encodes loops: followed by its first 2048 frames, LOOPTAIL=2048
#   stereo.ogg              0.1 s, 440 Hz on the left, 880 Hz on the right
#   three_channels.ogg      0.1 s of three channels
#   looptail_word.ogg       0.1 s mono with LOOPTAIL=many
#   looptail_too_long.ogg   0.1 s mono (2205 frames) with LOOPTAIL=5000
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp" <<'PY'
import math, struct, sys, wave
out = sys.argv[1]
def write(name, channels, frames):
    with wave.open(f"{out}/{name}.wav", "wb") as w:
        w.setnchannels(len(channels)); w.setsampwidth(2); w.setframerate(22050)
        w.writeframes(b"".join(struct.pack("<" + "h" * len(channels), *[c(i) for c in channels]) for i in range(frames)))
tone = lambda hz, amp=12000: (lambda i: int(round(amp * math.sin(2 * math.pi * hz * i / 22050))))
loop = [tone(100)(i % 11025) for i in range(11025 + 2048)]
write("loop_sine", [lambda i: loop[i]], len(loop))
write("stereo", [tone(440), tone(880)], 2205)
write("three", [tone(440), tone(660), tone(880)], 2205)
write("mono", [tone(440)], 2205)
PY
enc=(oggenc --quiet --quality 2 --serial 1)
"${enc[@]}" --comment LOOPTAIL=2048 -o loop_sine.ogg "$tmp/loop_sine.wav"
"${enc[@]}" -o stereo.ogg "$tmp/stereo.wav"
"${enc[@]}" -o three_channels.ogg "$tmp/three.wav"
"${enc[@]}" --comment LOOPTAIL=many -o looptail_word.ogg "$tmp/mono.wav"
"${enc[@]}" --comment LOOPTAIL=5000 -o looptail_too_long.ogg "$tmp/mono.wav"
