#!/usr/bin/env python3
"""Writes the shipped factory presets from the table below.

Run from the repository root, after building the parameter table program:
  cmake --build build --target orvanel_parameter_table
  python3 tools/make_presets.py [--table-program PATH] [--check]

The parameters (ids, ranges, defaults, waveform and limiter-mode names, tempo divisions, the rate
law's constants) come from the plug-in's own table: the script runs the build's
orvanel_parameter_table (default build/tools/orvanel_parameter_table), which prints it. --check
writes nothing and fails when the committed files differ from what the script would write (the
CTest tools.presetsAsGenerated runs it).

Outputs (all committed; the preset files are compiled into the plug-in):
  resources/presets/<Category>/<Name>.tov   one preset file per table row
  resources/presets/ShippedPresets.txt      the shipped list in table order, one relative path a line;
                                            the build reads it to embed the files in this order
  resources/presets/VoicingMarks.txt        the presets carrying a voicing mark (below), for the
                                            voicing tests: "<relative path><TAB><marks>" a line

Each row names only what differs from the parameters' defaults; everything else keeps its default.
Row syntax: "<globals> | One: <engine One> | Two: <engine Two>", each part a list of key=value.
Global keys are the ids of the slot's global parameters, engine keys the engines' base ids (the
id without "One" or "Two"); rates are written in Hz ("0.8Hz"), tempo divisions by name without
blanks ("1/8D", "1Bar"), choices (waveforms, limiter modes) by name.

Voicing: played with -18 dBFS RMS program material (preset lock off, so the preset's own level and
mix apply), every preset comes out within 1.5 dB of the input, the "Feedbackers" up to 6 dB
louder; peaks stay below -1 dBFS and, outside "Feedbackers", the sound is gone (below -90 dBFS)
within the 2 s tail the plug-in reports. The output level makes up what the wet balance costs;
where the wet signal runs hot the engines' levels trim it instead, so the dry signal keeps its
place. A row is (name, text) or (name, text, mark, ...); the marks allow otherwise:
  LIMITER  the preset is meant to lean on the output limiter (it may peak at the ceiling);
  ENDLESS  a Creative FX preset whose name promises an endless tail: it may sustain, well below
           the ceiling (peaks of -6 dBFS at most in the second half of the tail).
The report in tools/voicing measures all this; the voicing tests hold every preset to it.
"""

import argparse
import json
import math
import os
import subprocess
import sys

LIMITER = "limiter"
ENDLESS = "endless"

# ------------------------------------------------------------------------------------------------
# The presets, in shipped order. Categories in this order; "Factory/Default" is written from its
# literal text below and goes last.

PRESETS = [
    ("Bass", [
        ("Bass Micro Shift",   "mix=0.35 width=0.8 hpf=160 level=3.7 | One: vosk=0 rate=0.35Hz depth=0.18 detune=0.25 space=4 swirl=0.04 | Two: power=0"),
        ("Bass Safe Width",    "mix=0.4 width=1.3 hpf=180 level=2.9 | One: vosk=0 rate=0.2Hz depth=0.12 detune=0.1 space=12 swirl=0.03 pan=-0.5 | Two: rate=0.23Hz depth=0.12 detune=0.1 space=15.5 swirl=0.03 pan=0.5"),
        ("Dark BBD Bass",      "mix=0.45 width=0.9 hpf=140 lpf=3200 vintage=1 sat=0.15 level=4.7 | One: waveform=Triangle rate=0.6Hz depth=0.4 detune=0.35 space=7 swirl=0.12 | Two: power=0"),
        ("Fuzz Bass Double",   "mix=0.4 width=1.1 hpf=250 lpf=6500 sat=0.35 tilt=-1.5 level=3.4 | One: waveform=Random vosk=0 rate=0.3Hz depth=0.2 detune=0.6 space=21 swirl=0.05 pan=-0.5 | Two: waveform=Random rate=0.36Hz depth=0.2 detune=0.6 space=27 swirl=0.05 pan=0.5"),
        ("Mono Moon",          "mix=0.3 width=0.6 hpf=200 level=3 | One: rate=0.12Hz depth=0.5 detune=0.3 space=10 swirl=0.08 | Two: power=0"),
        ("Pick Bass Growl",    "mix=0.45 width=0.9 hpf=300 sat=0.25 tilt=1.5 level=3.9 | One: waveform=Triangle vosk=0 rate=1.1Hz depth=0.35 detune=0.45 space=4.5 swirl=0.15 | Two: power=0"),
        ("Rubber Low End",     "mix=0.5 width=0.7 hpf=120 depth=1.5 level=4.3 | One: rate=0.9Hz depth=0.55 detune=0.5 space=6 swirl=0.2 | Two: power=0"),
        ("Synth Bass Liquid",  "mix=0.5 width=1.15 hpf=180 lpf=9000 level=2.7 | One: rate=0.45Hz depth=0.6 detune=0.55 space=9 swirl=0.18 react=0.15 | Two: waveform=Sine phase=1 rate=0.38Hz depth=0.5 space=13 swirl=0.14"),
        ("Wide Top Bass",      "mix=0.45 width=1.6 hpf=500 tilt=2 level=1.2 | One: vosk=0 rate=0.8Hz depth=0.3 detune=0.7 space=5 swirl=0.08 pan=-0.9 | Two: waveform=Sine rate=0.9Hz depth=0.3 detune=0.7 space=6.5 swirl=0.08 pan=0.9"),
    ]),
    ("Classic Chorus", [
        ("Blue Rack Chorus",   "mix=0.5 width=1.2 level=3 | One: vosk=0 rate=0.7Hz depth=0.5 detune=0.35 space=7 swirl=0.1 pan=-0.4 | Two: phase=1 rate=0.75Hz depth=0.5 detune=0.35 space=8 swirl=0.1 pan=0.4"),
        ("CE One-ish",         "mix=0.5 width=0.9 lpf=9000 vintage=1 level=5 | One: waveform=Triangle vosk=0 rate=0.9Hz depth=0.55 detune=0.3 space=6.5 swirl=0.08 | Two: power=0"),
        ("Dimension Button",   "mix=0.45 width=1.3 level=2.9 | One: waveform=Triangle vosk=0 rate=0.4Hz depth=0.25 detune=0.2 space=9 swirl=0.03 pan=-0.8 | Two: phase=1 rate=0.4Hz depth=0.25 detune=0.2 space=9 swirl=0.03 pan=0.8"),
        ("Juno Bath",          "mix=0.55 width=1.4 lpf=12000 level=1.5 | One: waveform=Triangle rate=0.51Hz depth=0.65 detune=0.4 space=5.5 swirl=0.12 pan=-0.5 | Two: rate=0.83Hz depth=0.55 detune=0.4 space=6.5 swirl=0.12 pan=0.5"),
        ("Memory Chorus",      "mix=0.5 lpf=7500 vintage=1 sat=0.1 level=5.1 | One: waveform=Triangle vosk=0 rate=0.6Hz depth=0.6 detune=0.45 space=8.5 swirl=0.14 | Two: power=0"),
        ("Plain Jane Chorus",  "mix=0.5 level=4.9 | One: vosk=0 rate=0.8Hz depth=0.5 detune=0.5 space=7 swirl=0.1 | Two: power=0"),
        ("Purple Mod Box",     "mix=0.5 tilt=1 level=4.5 | One: vosk=0 rate=1.4Hz depth=0.65 detune=0.5 space=5 swirl=0.18 | Two: power=0"),
        ("Slow Ensemble",      "mix=0.55 width=1.35 level=1.1 | One: rate=0.15Hz depth=0.7 detune=0.6 space=12 swirl=0.1 react=0.2 | Two: rate=0.19Hz depth=0.7 detune=0.6 space=15 swirl=0.12 react=0.2"),
        ("Tri-Chorus Felt",    "mix=0.5 width=1.25 lpf=11000 level=2.2 | One: waveform=Triangle rate=0.62Hz depth=0.45 detune=0.55 space=7.5 swirl=0.09 pan=-0.35 | Two: rate=0.71Hz depth=0.45 detune=0.55 space=9 swirl=0.09 pan=0.35"),
        ("Wide Clean Chorus",  "mix=0.45 width=1.5 level=2.4 | One: vosk=0 rate=0.55Hz depth=0.45 detune=0.4 space=8 swirl=0.08 pan=-0.7 | Two: waveform=Sine phase=1 rate=0.6Hz depth=0.45 detune=0.4 space=10 swirl=0.08 pan=0.7"),
    ]),
    ("Creative FX", [
        ("Alien Choir",        "mix=0.7 width=1.5 | One: waveform=Random rate=3.2Hz depth=0.8 detune=0.8 space=25 swirl=0.45 react=0.6 level=-3.9 | Two: waveform=Sine rate=4.5Hz depth=0.7 detune=0.9 space=31 swirl=0.4 react=0.5 level=-3.9"),
        ("Black Hole Chords",  "mix=0.75 width=1.6 depth=1 tilt=-1.5 lpf=6000 level=-1 | One: rate=0.05Hz depth=0.9 detune=0.7 space=180 swirl=0.66 react=0.7 level=-4.2 | Two: rate=0.07Hz depth=0.9 detune=0.7 space=240 swirl=0.68 react=0.7 level=-4.2", ENDLESS),
        ("Broken Dreamer",     "mix=0.6 vintage=1 sat=0.3 lpf=5000 level=2.9 | One: waveform=Random vosk=0 rate=1.8Hz depth=0.75 detune=0.8 space=35 swirl=0.35 react=0.3 | Two: waveform=Saw rate=0.35Hz depth=0.6 space=60 swirl=0.3"),
        ("Carousel Teeth",     "mix=0.6 width=1.4 tilt=2 level=0.5 | One: waveform=Square vosk=0 rate=2.4Hz depth=0.55 detune=0.4 space=12 swirl=0.25 pan=-0.6 | Two: waveform=Square phase=1 rate=2.4Hz depth=0.55 detune=0.4 space=14 swirl=0.25 pan=0.6"),
        ("Crystal Swarm",      "mix=0.45 width=1.7 hpf=400 tilt=3 level=-0.8 | One: waveform=Random rate=7.5Hz depth=0.35 detune=0.9 space=3.5 swirl=0.3 react=0.9 level=-5.8 | Two: waveform=Random rate=9Hz depth=0.3 detune=0.9 space=4.5 swirl=0.3 react=0.9 level=-5.8"),
        ("Ghost Circus",       "mix=0.65 width=1.3 vintage=1 level=-1.8 | One: waveform=Saw rate=0.9Hz depth=0.8 detune=0.7 space=45 swirl=0.45 react=0.5 | Two: waveform=Random rate=1.3Hz depth=0.7 space=70 swirl=0.4"),
        ("Pitch Mosquitoes",   "mix=0.5 width=1.5 hpf=800 level=2.5 | One: waveform=Saw vosk=0 rate=11Hz depth=0.5 detune=0.85 space=3 swirl=0.2 pan=-0.7 | Two: waveform=Saw rate=13Hz depth=0.5 detune=0.85 space=3.5 swirl=0.2 pan=0.7"),
        ("Robot Moths",        "mix=0.6 sat=0.2 level=1.4 | One: waveform=Square vosk=0 rate=6Hz depth=0.45 detune=0.6 space=9 swirl=0.55 | Two: waveform=Random rate=4Hz depth=0.5 space=12 swirl=0.5"),
        ("Underwater Vosk",    "mix=0.7 width=1.3 lpf=2500 level=2.4 | One: rate=0.35Hz depth=0.9 detune=0.6 space=20 swirl=0.3 react=0.4 | Two: vosk=1 rate=0.42Hz depth=0.85 detune=0.6 space=26 swirl=0.28 react=0.35"),
        ("Wormhole Spin",      "mix=0.7 width=1.8 level=-0.3 | One: waveform=Saw rate=0.22Hz depth=0.95 detune=0.75 space=90 swirl=0.4 react=0.6 level=-4.4 | Two: waveform=Saw phase=1 rate=0.27Hz depth=0.95 detune=0.75 space=120 swirl=0.38 react=0.6 level=-4.4"),
    ]),
    ("Drums", [
        ("Breakbeat Wobble",   "mix=0.4 sat=0.15 level=4 | One: waveform=Triangle vosk=0 rate=2Hz depth=0.45 detune=0.3 space=6 swirl=0.1 | Two: power=0"),
        ("Crunch Bus Mod",     "mix=0.3 width=1.15 sat=0.35 level=2.3 | One: vosk=0 rate=0.5Hz depth=0.3 detune=0.35 space=5 swirl=0.08 | Two: rate=0.62Hz depth=0.3 detune=0.35 space=7 swirl=0.08"),
        ("Drum Room Widen",    "mix=0.35 width=1.45 hpf=250 lpf=9000 level=2.6 | One: vosk=0 rate=0.2Hz depth=0.2 detune=0.4 space=25 swirl=0.15 react=0.25 pan=-0.7 | Two: rate=0.24Hz depth=0.2 detune=0.4 space=32 swirl=0.15 react=0.25 pan=0.7"),
        ("Hat Shimmer",        "mix=0.45 width=1.5 hpf=3000 tilt=2 level=1.3 | One: rate=3.5Hz depth=0.3 detune=0.6 space=2.5 swirl=0.12 | Two: rate=4.1Hz depth=0.3 detune=0.6 space=3 swirl=0.12"),
        ("Kick Safe Doubler",  "mix=0.25 width=1.1 hpf=200 level=2.7 | One: vosk=0 rate=0.3Hz depth=0.15 detune=0.2 space=9 swirl=0.03 | Two: power=0"),
        ("LoFi Drum Melt",     "mix=0.5 vintage=1 sat=0.4 hpf=90 lpf=4500 level=4.3 | One: waveform=Random vosk=0 rate=1.2Hz depth=0.6 detune=0.5 space=8 swirl=0.2 | Two: power=0"),
        ("Parallel Drum Cloud", "mix=0.3 width=1.6 level=0.6 | One: rate=0.3Hz depth=0.7 detune=0.6 space=28 swirl=0.35 react=0.5 | Two: rate=0.36Hz depth=0.7 detune=0.6 space=34 swirl=0.35 react=0.5"),
        ("Percussion Carousel", "mix=0.45 width=1.35 level=2.7 | One: waveform=Triangle vosk=0 rate=1.6Hz depth=0.5 detune=0.4 space=7 swirl=0.15 pan=-0.8 | Two: phase=1 rate=1.6Hz depth=0.5 detune=0.4 space=8 swirl=0.15 pan=0.8"),
        ("Snare Width Pop",    "mix=0.35 width=1.5 hpf=400 tilt=1.5 level=2.1 | One: vosk=0 rate=1.1Hz depth=0.15 detune=0.3 space=3 swirl=0.06 pan=-0.6 | Two: waveform=Sine rate=1.3Hz depth=0.15 detune=0.3 space=4.5 swirl=0.06 pan=0.6"),
        ("Tom Galaxy",         "mix=0.45 width=1.4 depth=1.5 level=-0.7 | One: rate=0.18Hz depth=0.6 detune=0.5 space=40 swirl=0.4 react=0.45 | Two: rate=0.22Hz depth=0.6 space=55 swirl=0.4 react=0.4"),
    ]),
    ("Factory", [
        ("Clean Doubler",      "mix=0.4 width=1.3 level=2.8 | One: vosk=0 rate=0.25Hz depth=0.15 detune=0.3 space=14 swirl=0.03 pan=-0.6 | Two: rate=0.3Hz depth=0.15 detune=0.3 space=18 swirl=0.03 pan=0.6"),
        ("Default Big Vosk",   "mix=0.7 width=1.3 level=-0.7 | One: detune=0.6 | Two: vosk=1 react=0.2"),
        ("Big Stereo Bloom",   "mix=0.6 width=1.6 level=-1.3 | One: rate=0.4Hz depth=0.75 detune=0.55 space=14 swirl=0.2 react=0.35 pan=-0.5 | Two: rate=0.47Hz depth=0.75 detune=0.55 space=19 swirl=0.2 react=0.35 pan=0.5"),
        ("Instant Width",      "mix=0.35 width=1.7 level=2.2 | One: vosk=0 rate=0.2Hz depth=0.06 detune=0.1 space=12 swirl=0.02 pan=-1 | Two: rate=0.23Hz depth=0.06 detune=0.1 space=17 swirl=0.02 pan=1"),
        ("Micro Shift",        "mix=0.45 level=3.4 | One: vosk=0 rate=0.12Hz depth=0.1 detune=0.7 space=4 swirl=0.02 pan=-0.4 | Two: rate=0.14Hz depth=0.1 detune=0.7 space=5 swirl=0.02 pan=0.4"),
        ("Mono Friendly",      "mix=0.4 width=0.8 level=4.2 | One: vosk=0 rate=0.6Hz depth=0.4 detune=0.4 space=7 swirl=0.08 | Two: power=0"),
        ("Soft Glue",          "mix=0.25 sat=0.12 tilt=-0.5 level=2.5 | One: vosk=0 rate=0.3Hz depth=0.25 detune=0.35 space=6 swirl=0.05 | Two: rate=0.36Hz depth=0.25 detune=0.35 space=8 swirl=0.05"),
        ("Subtle Liquid",      "mix=0.35 level=2.6 | One: rate=0.45Hz depth=0.35 detune=0.45 space=8 swirl=0.1 | Two: waveform=Sine rate=0.5Hz depth=0.3 space=11 swirl=0.1"),
        ("Warm Helper",        "mix=0.35 tilt=-1 lpf=10000 vintage=1 level=3.7 | One: vosk=0 rate=0.5Hz depth=0.35 detune=0.4 space=7.5 swirl=0.08 | Two: power=0"),
        ("Wide Boi",           "mix=0.6 width=1.9 level=-0.8 | One: rate=0.35Hz depth=0.6 detune=0.5 space=12 swirl=0.12 pan=-1 | Two: phase=1 rate=0.41Hz depth=0.6 space=16 swirl=0.12 pan=1"),
    ]),
    ("Feedbackers", [
        ("Almost Runaway",     "mix=0.55 safeLimiterMode=Aggro level=-0.3 | One: vosk=0 rate=0.3Hz depth=0.6 detune=0.4 space=35 swirl=0.93 level=-5 | Two: power=0", LIMITER),
        ("BBD Feedback Duel",  "mix=0.55 lpf=5500 vintage=1 level=0.6 | One: vosk=0 rate=0.5Hz depth=0.6 detune=0.5 space=20 swirl=0.75 pan=-0.6 | Two: waveform=Sine rate=0.55Hz depth=0.6 space=24 swirl=0.75 pan=0.6"),
        ("Controlled Madness", "mix=0.5 sat=0.2 safeLimiterMode=Aggro level=-1.5 | One: waveform=Random rate=1.5Hz depth=0.7 detune=0.6 space=50 swirl=0.85 react=0.3 level=-5.9 | Two: waveform=Square rate=0.8Hz depth=0.5 space=75 swirl=0.8 level=-5.9", LIMITER),
        ("Dark Infinite-ish",  "mix=0.6 tilt=-3 lpf=3000 level=4.6 | One: rate=0.08Hz depth=0.7 detune=0.5 space=120 swirl=0.7 react=0.4 | Two: rate=0.1Hz depth=0.7 space=160 swirl=0.69 react=0.4", LIMITER),
        ("Noisy Cloud Return", "mix=0.5 width=1.5 sat=0.3 level=-2.1 | One: waveform=Random rate=2.2Hz depth=0.65 detune=0.7 space=40 swirl=0.8 react=0.6 level=-7 | Two: waveform=Random rate=2.7Hz depth=0.65 detune=0.7 space=48 swirl=0.78 react=0.6 level=-7"),
        ("Radio Feedbacker",   "mix=0.55 sat=0.35 hpf=500 lpf=3500 vintage=1 level=1.3 | One: vosk=0 rate=0.7Hz depth=0.5 detune=0.5 space=30 swirl=0.82 | Two: power=0"),
        ("Safe Feedback Bloom", "mix=0.45 width=1.3 level=0.8 | One: rate=0.35Hz depth=0.6 detune=0.5 space=25 swirl=0.7 react=0.3 | Two: rate=0.4Hz depth=0.6 space=30 swirl=0.68 react=0.3"),
        ("Space Looper Vosk",  "mix=0.6 width=1.4 level=0.2 | One: rate=0.15Hz depth=0.6 detune=0.6 space=300 swirl=0.68 react=0.5 level=-3.4 | Two: vosk=1 rate=0.18Hz depth=0.6 detune=0.6 space=420 swirl=0.67 react=0.5 level=-3.4"),
        ("Swirl Monster 99",   "mix=0.65 width=1.5 safeLimiterMode=Aggro | One: waveform=Saw rate=0.9Hz depth=0.8 detune=0.7 space=60 swirl=0.99 react=0.5 level=-15.7 | Two: waveform=Saw phase=1 rate=1.1Hz depth=0.8 detune=0.7 space=80 swirl=0.99 react=0.5 level=-15.7", LIMITER),
        ("Velvet Feedback Pad", "mix=0.55 width=1.4 tilt=-0.5 lpf=7000 level=-1.3 | One: rate=0.2Hz depth=0.7 detune=0.55 space=45 swirl=0.64 react=0.5 | Two: waveform=Sine rate=0.24Hz depth=0.7 detune=0.55 space=55 swirl=0.62 react=0.5"),
    ]),
    ("Guitar", [
        ("Aloha Wobble",       "mix=0.5 level=4.8 | One: vosk=0 rate=4.8Hz depth=0.35 detune=0.3 space=4 swirl=0.08 | Two: power=0"),
        ("Clean Strat Swim",   "mix=0.5 width=1.3 level=2.9 | One: vosk=0 rate=0.8Hz depth=0.55 detune=0.4 space=7 swirl=0.12 pan=-0.5 | Two: rate=0.95Hz depth=0.5 detune=0.4 space=9 swirl=0.12 pan=0.5"),
        ("Dirty Mono Chorus",  "mix=0.45 width=0.5 sat=0.3 level=4.4 | One: waveform=Triangle vosk=0 rate=1Hz depth=0.6 detune=0.5 space=6 swirl=0.15 | Two: power=0"),
        ("Dream Arp",          "mix=0.6 width=1.5 level=-2.7 | One: rate=0.3Hz depth=0.7 detune=0.6 space=22 swirl=0.45 react=0.45 | Two: rate=0.36Hz depth=0.65 detune=0.6 space=28 swirl=0.4 react=0.4"),
        ("Funk Chop Vosk",     "mix=0.5 hpf=150 tilt=1.5 level=3.1 | One: waveform=Square rate=1.8Hz depth=0.5 detune=0.4 space=5 swirl=0.1 | Two: power=0"),
        ("Guitar Cloud",       "mix=0.55 width=1.5 level=-1.6 | One: rate=0.4Hz depth=0.7 detune=0.6 space=16 swirl=0.3 react=0.5 pan=-0.4 | Two: rate=0.47Hz depth=0.7 detune=0.6 space=21 swirl=0.3 react=0.5 pan=0.4"),
        ("Indie Warble",       "mix=0.5 vintage=1 level=4.6 | One: waveform=Triangle vosk=0 rate=2.6Hz depth=0.55 detune=0.55 space=5.5 swirl=0.15 | Two: power=0"),
        ("Shoegaze Width",     "mix=0.65 width=1.8 sat=0.2 level=-1 | One: rate=0.25Hz depth=0.85 detune=0.7 space=30 swirl=0.5 react=0.6 pan=-0.7 level=-4.1 | Two: rate=0.29Hz depth=0.85 detune=0.7 space=38 swirl=0.5 react=0.6 pan=0.7 level=-4.1"),
        ("Small Amp Spread",   "mix=0.4 width=1.35 hpf=120 lpf=5500 vintage=1 level=3.3 | One: waveform=Triangle vosk=0 rate=0.5Hz depth=0.25 detune=0.35 space=10 swirl=0.05 pan=-0.8 | Two: rate=0.55Hz depth=0.25 detune=0.35 space=12.5 swirl=0.05 pan=0.8"),
        ("Tape Pedal Thick",   "mix=0.5 sat=0.15 lpf=9000 vintage=1 level=2.8 | One: rate=0.7Hz depth=0.6 detune=0.45 space=9 swirl=0.14 | Two: waveform=Sine rate=0.2Hz depth=0.3 space=14 swirl=0.1"),
    ]),
    ("Keys & Synths", [
        ("ARP Swirl",          "mix=0.55 width=1.4 level=-1.4 | One: waveform=Triangle rate=0.55Hz depth=0.6 detune=0.5 space=10 swirl=0.5 react=0.3 | Two: rate=0.65Hz depth=0.6 space=13 swirl=0.48 react=0.3"),
        ("Crystal Keys",       "mix=0.45 width=1.4 hpf=300 tilt=2.5 level=1.4 | One: vosk=0 rate=0.9Hz depth=0.4 detune=0.6 space=6 swirl=0.1 pan=-0.5 | Two: rate=1.05Hz depth=0.4 detune=0.6 space=7.5 swirl=0.1 pan=0.5"),
        ("DX Glass",           "mix=0.4 width=1.3 tilt=3 level=1.7 | One: vosk=0 rate=0.35Hz depth=0.3 detune=0.7 space=4.5 swirl=0.06 | Two: waveform=Sine rate=0.42Hz depth=0.3 detune=0.7 space=6 swirl=0.06"),
        ("Juno Cloud",         "mix=0.6 width=1.5 level=-1.1 | One: waveform=Triangle rate=0.5Hz depth=0.7 detune=0.5 space=6 swirl=0.2 react=0.35 pan=-0.5 | Two: rate=0.83Hz depth=0.6 space=7 swirl=0.2 react=0.35 pan=0.5"),
        ("Mono Synth Stereo",  "mix=0.5 width=1.6 hpf=180 level=0.9 | One: waveform=Triangle vosk=0 rate=0.3Hz depth=0.3 detune=0.6 space=13 swirl=0.05 pan=-0.9 | Two: vosk=1 rate=0.34Hz depth=0.3 detune=0.6 space=17 swirl=0.05 pan=0.9"),
        ("Organ Leslie-ish",   "mix=0.6 width=1.4 sat=0.15 level=2.2 | One: vosk=0 rate=6.2Hz depth=0.45 detune=0.3 space=3 swirl=0.1 pan=-0.6 | Two: waveform=Sine phase=1 rate=5.6Hz depth=0.45 detune=0.3 space=3.5 swirl=0.1 pan=0.6"),
        ("Pad Ocean",          "mix=0.65 width=1.7 lpf=9000 level=-3.4 | One: rate=0.08Hz depth=0.85 detune=0.6 space=24 swirl=0.4 react=0.6 | Two: rate=0.1Hz depth=0.85 detune=0.6 space=32 swirl=0.4 react=0.6"),
        ("Pluck Halo",         "mix=0.5 width=1.5 tilt=1 level=-1.9 | One: rate=0.45Hz depth=0.5 detune=0.5 space=15 swirl=0.35 react=0.4 | Two: rate=0.52Hz depth=0.5 space=20 swirl=0.35 react=0.4"),
        ("Rhodes Dream",       "mix=0.55 width=1.3 tilt=-0.5 level=1.5 | One: waveform=Triangle rate=0.7Hz depth=0.55 detune=0.45 space=8 swirl=0.15 react=0.2 | Two: rate=0.25Hz depth=0.4 space=12 swirl=0.12"),
        ("Wurlitzer Warmth",   "mix=0.5 tilt=-1 lpf=8500 vintage=1 level=5.1 | One: waveform=Triangle vosk=0 rate=0.85Hz depth=0.5 detune=0.4 space=6.5 swirl=0.1 | Two: power=0"),
    ]),
    ("Mix Tools", [
        ("Acoustic Width Tool", "mix=0.35 width=1.4 hpf=150 lpf=12000 level=2.8 | One: waveform=Triangle vosk=0 rate=0.18Hz depth=0.12 detune=0.25 space=18 swirl=0.03 pan=-0.8 | Two: rate=0.21Hz depth=0.12 detune=0.25 space=24 swirl=0.03 pan=0.8"),
        ("Backing Vox Glue",   "mix=0.3 width=1.1 hpf=250 lpf=10000 level=2.3 | One: rate=0.35Hz depth=0.25 detune=0.35 space=9 swirl=0.05 react=0.15 | Two: vosk=1 rate=0.4Hz depth=0.25 detune=0.35 space=12 swirl=0.05"),
        ("Bright Edge Widen",  "mix=0.35 width=1.5 hpf=2500 tilt=2 level=2.3 | One: vosk=0 rate=0.6Hz depth=0.2 detune=0.4 space=5 swirl=0.04 pan=-0.7 | Two: rate=0.66Hz depth=0.2 detune=0.4 space=6.5 swirl=0.04 pan=0.7"),
        ("Dark Side Thick",    "mix=0.35 width=1.4 lpf=3000 level=3.7 | One: vosk=0 rate=0.22Hz depth=0.3 detune=0.4 space=16 swirl=0.06 pan=-0.7 | Two: rate=0.26Hz depth=0.3 detune=0.4 space=20 swirl=0.06 pan=0.7"),
        ("Highpassed Motion",  "mix=0.45 hpf=600 level=2.8 | One: rate=0.7Hz depth=0.5 detune=0.5 space=8 swirl=0.1 | Two: rate=0.8Hz depth=0.45 space=10 swirl=0.1"),
        ("Lowpassed Thickener", "mix=0.4 depth=1 lpf=2200 level=4.4 | One: rate=0.4Hz depth=0.5 detune=0.45 space=11 swirl=0.08 | Two: power=0"),
        ("Master Tiny Lift",   "mix=0.15 width=1.1 tilt=0.5 level=1.7 | One: vosk=0 rate=0.2Hz depth=0.1 detune=0.2 space=8 swirl=0.02 | Two: rate=0.24Hz depth=0.1 detune=0.2 space=10 swirl=0.02"),
        ("Mono To Stereo Soft", "mix=0.4 width=1.6 level=2.3 | One: vosk=0 rate=0.15Hz depth=0.15 detune=0.3 space=15 swirl=0.04 pan=-1 | Two: phase=1 rate=0.17Hz depth=0.15 detune=0.3 space=21 swirl=0.04 pan=1"),
        ("Parallel Width Tool", "mix=0.35 width=2 hpf=500 tilt=1 level=1.5 | One: vosk=0 rate=1.1Hz depth=0.15 detune=0.75 space=4 swirl=0.05 pan=-1 | Two: waveform=Sine rate=1.2Hz depth=0.15 detune=0.75 space=5.5 swirl=0.05 pan=1"),
        ("Vintage Safety Net", "mix=0.3 sat=0.1 hpf=80 lpf=12000 vintage=1 level=3.1 | One: vosk=0 rate=0.4Hz depth=0.3 detune=0.35 space=7 swirl=0.06 | Two: power=0"),
    ]),
    ("Rhythmic BPM", [
        ("BPM Motion Width",   "mix=0.5 width=1.4 level=1.5 | One: time=1 rateBpm=1/4 depth=0.5 detune=0.4 space=8 swirl=0.12 pan=-0.6 | Two: time=1 rateBpm=1/2 depth=0.5 detune=0.4 space=10 swirl=0.12 pan=0.6"),
        ("Dotted Eighth Wash", "mix=0.55 width=1.5 level=-0.5 | One: time=1 rateBpm=1/8D depth=0.6 detune=0.5 space=12 swirl=0.3 react=0.3 | Two: time=1 rateBpm=1/4D depth=0.55 space=15 swirl=0.3 react=0.3"),
        ("Fast Square Chop",   "mix=0.5 level=3.5 | One: time=1 rateBpm=1/16 waveform=Square vosk=0 depth=0.55 detune=0.4 space=6 swirl=0.1 pan=-0.5 | Two: time=1 rateBpm=1/16 waveform=Square phase=1 depth=0.55 detune=0.4 space=7 swirl=0.1 pan=0.5"),
        ("One Bar Slow Sea",   "mix=0.6 width=1.5 level=-0.6 | One: time=1 rateBpm=1Bar depth=0.75 detune=0.5 space=14 swirl=0.25 react=0.3 | Two: time=1 rateBpm=1Bar phase=1 depth=0.7 space=18 swirl=0.25 react=0.3"),
        ("Quarter Pulse",      "mix=0.5 level=3.4 | One: time=1 rateBpm=1/4 waveform=Triangle vosk=0 depth=0.6 detune=0.4 space=7 swirl=0.1 | Two: time=1 rateBpm=1/4 phase=1 depth=0.4 detune=0.4 space=9 swirl=0.1"),
        ("Random Clock Garden", "mix=0.55 width=1.4 | One: time=1 rateBpm=1/8 waveform=Random depth=0.55 detune=0.6 space=10 swirl=0.2 react=0.3 pan=-0.5 | Two: time=1 rateBpm=1/4T waveform=Random depth=0.55 space=13 swirl=0.2 react=0.3 pan=0.5"),
        ("Sixteenth Flicker",  "mix=0.45 hpf=250 level=3.5 | One: time=1 rateBpm=1/16 waveform=Triangle vosk=0 depth=0.4 detune=0.3 space=4 swirl=0.08 | Two: time=1 rateBpm=1/32 depth=0.3 detune=0.3 space=5 swirl=0.08"),
        ("Syncopated Tri",     "mix=0.5 width=1.3 level=2.8 | One: time=1 rateBpm=1/8D waveform=Triangle vosk=0 depth=0.55 detune=0.45 space=7 swirl=0.12 pan=-0.4 | Two: time=1 rateBpm=1/4D depth=0.55 detune=0.45 space=9 swirl=0.12 pan=0.4"),
        ("Triplet Flutter",    "mix=0.45 level=3.4 | One: time=1 rateBpm=1/8T vosk=0 depth=0.45 detune=0.35 space=5 swirl=0.08 | Two: time=1 rateBpm=1/16T depth=0.35 detune=0.35 space=6 swirl=0.08"),
        ("Two Bar Drift",      "mix=0.55 width=1.4 level=0.7 | One: time=1 rateBpm=2Bars depth=0.7 detune=0.5 space=16 swirl=0.2 react=0.25 | Two: time=1 rateBpm=1Bar depth=0.65 space=20 swirl=0.2 react=0.25"),
    ]),
    ("Space & Width", [
        ("Bathroom Satellite", "mix=0.45 width=1.3 tilt=1 level=-0.8 | One: rate=0.6Hz depth=0.45 detune=0.5 space=22 swirl=0.35 react=0.55 | Two: rate=0.7Hz depth=0.4 space=27 swirl=0.3 react=0.5"),
        ("Cathedral Chorus",   "mix=0.6 width=1.6 depth=1 lpf=9000 level=-1.7 | One: rate=0.12Hz depth=0.7 detune=0.6 space=130 swirl=0.25 react=0.75 | Two: rate=0.15Hz depth=0.7 detune=0.6 space=175 swirl=0.25 react=0.75"),
        ("Cloud Tunnel",       "mix=0.6 width=1.5 lpf=6000 level=-0.6 | One: rate=0.2Hz depth=0.75 detune=0.6 space=70 swirl=0.38 react=0.6 | Two: rate=0.25Hz depth=0.75 detune=0.6 space=95 swirl=0.36 react=0.6"),
        ("Endless Plate Fake", "mix=0.5 width=1.6 hpf=200 tilt=1.5 level=-0.7 | One: rate=0.3Hz depth=0.5 detune=0.6 space=40 swirl=0.45 react=0.9 level=-5.9 | Two: rate=0.36Hz depth=0.5 detune=0.6 space=52 swirl=0.45 react=0.9 level=-5.9"),
        ("Halo Pad Aux",       "mix=1 width=1.7 hpf=300 level=-8.1 | One: rate=0.18Hz depth=0.8 detune=0.6 space=35 swirl=0.5 react=0.7 | Two: rate=0.22Hz depth=0.8 detune=0.6 space=45 swirl=0.5 react=0.7"),
        ("Hazy Chamber",       "mix=0.5 width=1.3 lpf=7000 vintage=1 | One: rate=0.4Hz depth=0.55 detune=0.5 space=28 swirl=0.45 react=0.6 | Two: rate=0.47Hz depth=0.5 space=36 swirl=0.45 react=0.6"),
        ("Nebula Spread",      "mix=0.6 width=2 level=-0.5 | One: waveform=Random rate=0.5Hz depth=0.7 detune=0.7 space=50 swirl=0.45 react=0.7 pan=-0.8 level=-4.9 | Two: waveform=Random rate=0.6Hz depth=0.7 detune=0.7 space=65 swirl=0.45 react=0.7 pan=0.8 level=-4.9"),
        ("Small Room Motion",  "mix=0.4 width=1.25 level=1.9 | One: vosk=0 rate=0.5Hz depth=0.35 detune=0.4 space=18 swirl=0.25 react=0.4 | Two: rate=0.58Hz depth=0.35 detune=0.4 space=23 swirl=0.25 react=0.4"),
        ("Wide Canyon",        "mix=0.55 width=1.9 depth=1.5 level=-3 | One: rate=0.1Hz depth=0.6 detune=0.5 space=200 swirl=0.2 react=0.55 pan=-1 | Two: rate=0.12Hz depth=0.6 space=260 swirl=0.2 react=0.55 pan=1"),
    ]),
    ("Studio Doublers", [
        ("ADT Velvet",         "mix=0.45 width=1.3 lpf=9000 vintage=1 level=3 | One: vosk=0 rate=0.3Hz depth=0.15 detune=0.2 space=28 swirl=0.04 pan=-0.7 | Two: waveform=Sine rate=0.34Hz depth=0.12 detune=0.2 space=34 swirl=0.04 pan=0.7"),
        ("Glossy Doubler",     "mix=0.45 width=1.5 hpf=150 tilt=2 level=0.4 | One: rate=0.4Hz depth=0.18 detune=0.6 space=14 swirl=0.05 pan=-0.8 | Two: rate=0.45Hz depth=0.18 detune=0.6 space=19 swirl=0.05 pan=0.8"),
        ("Lazy Tape Stack",    "mix=0.5 width=1.3 sat=0.1 lpf=7000 vintage=1 level=3.5 | One: waveform=Random vosk=0 rate=0.15Hz depth=0.35 detune=0.5 space=38 swirl=0.05 pan=-0.6 | Two: waveform=Triangle rate=0.12Hz depth=0.35 space=52 swirl=0.05 pan=0.6"),
        ("Nashville Double",   "mix=0.45 width=1.5 hpf=600 tilt=3 level=1 | One: vosk=0 rate=1.1Hz depth=0.2 detune=0.85 space=6 swirl=0.04 pan=-0.9 | Two: waveform=Sine rate=1.25Hz depth=0.2 detune=0.85 space=8 swirl=0.04 pan=0.9"),
        ("Pop Vox Width",      "mix=0.35 width=1.6 hpf=250 level=2.4 | One: vosk=0 rate=0.3Hz depth=0.08 detune=0.2 space=11 swirl=0.02 pan=-1 | Two: rate=0.34Hz depth=0.08 detune=0.2 space=15 swirl=0.02 pan=1"),
        ("Slap Choir",         "mix=0.5 width=1.5 | One: rate=0.45Hz depth=0.35 detune=0.55 space=85 swirl=0.1 react=0.3 pan=-0.6 | Two: rate=0.5Hz depth=0.35 detune=0.55 space=110 swirl=0.1 react=0.3 pan=0.6"),
        ("Stereo Micro Spread", "mix=0.4 width=1.5 level=2.5 | One: waveform=Triangle vosk=0 rate=0.08Hz depth=0.05 detune=1 space=7 swirl=0.02 pan=-1 | Two: waveform=Sine rate=0.09Hz depth=0.05 detune=1 space=10 swirl=0.02 pan=1"),
        ("Tape Double 30 IPS", "mix=0.45 width=1.3 tilt=0.5 vintage=1 level=2.5 | One: vosk=0 rate=0.8Hz depth=0.06 detune=0.35 space=16 swirl=0.03 pan=-0.5 | Two: waveform=Sine rate=0.85Hz depth=0.06 detune=0.35 space=19 swirl=0.03 pan=0.5"),
        ("Thick Center Double", "mix=0.4 width=0.7 level=2.6 | One: rate=0.35Hz depth=0.3 detune=0.5 space=20 swirl=0.05 react=0.15 | Two: vosk=1 rate=0.42Hz depth=0.25 space=25 swirl=0.05"),
        ("Vocal Double Left Right", "mix=0.45 width=1.6 hpf=150 level=2.3 | One: waveform=Random vosk=0 rate=0.3Hz depth=0.15 detune=0.45 space=22 swirl=0.03 pan=-1 | Two: waveform=Random rate=0.33Hz depth=0.15 detune=0.45 space=29 swirl=0.03 pan=1"),
    ]),
    ("Vintage & LoFi", [
        ("Aged Ensemble",      "mix=0.55 hpf=60 lpf=8000 vintage=1 level=2.6 | One: waveform=Triangle rate=0.55Hz depth=0.6 detune=0.55 space=8 swirl=0.15 react=0.2 | Two: rate=0.2Hz depth=0.5 space=11 swirl=0.12"),
        ("AM Radio Swim",      "mix=0.6 width=0.6 sat=0.3 hpf=500 lpf=3000 vintage=1 level=6.9 | One: vosk=0 rate=0.9Hz depth=0.6 detune=0.5 space=7 swirl=0.15 | Two: power=0"),
        ("Broken BBD",         "mix=0.55 sat=0.25 lpf=4500 vintage=1 level=3.9 | One: waveform=Random vosk=0 rate=1.4Hz depth=0.7 detune=0.7 space=9 swirl=0.3 | Two: waveform=Saw rate=0.3Hz depth=0.4 space=12 swirl=0.2"),
        ("Cassette Chorus",    "mix=0.5 sat=0.1 hpf=40 lpf=9000 vintage=1 level=3.7 | One: vosk=0 rate=0.45Hz depth=0.5 detune=0.5 space=8.5 swirl=0.1 | Two: waveform=Sine rate=0.15Hz depth=0.25 space=10 swirl=0.08"),
        ("Cheap Plastic Chorus", "mix=0.5 sat=0.2 hpf=120 lpf=6500 vintage=1 level=5 | One: waveform=Triangle vosk=0 rate=1.2Hz depth=0.7 detune=0.4 space=5 swirl=0.15 | Two: power=0"),
        ("Dark Tape Curl",     "mix=0.55 tilt=-2 lpf=3800 vintage=1 level=5.2 | One: vosk=0 rate=0.35Hz depth=0.55 detune=0.55 space=14 swirl=0.18 | Two: waveform=Sine rate=0.12Hz depth=0.4 space=18 swirl=0.12"),
        ("Dusty Rack",         "mix=0.5 width=1.2 sat=0.15 hpf=90 lpf=7000 vintage=1 level=3.6 | One: vosk=0 rate=0.65Hz depth=0.5 detune=0.4 space=7 swirl=0.12 pan=-0.4 | Two: rate=0.72Hz depth=0.5 detune=0.4 space=8.5 swirl=0.12 pan=0.4"),
        ("Oil Can Choir",      "mix=0.6 sat=0.2 lpf=5000 vintage=1 level=1.9 | One: rate=0.8Hz depth=0.7 detune=0.6 space=18 swirl=0.4 react=0.4 | Two: waveform=Square rate=0.5Hz depth=0.4 space=24 swirl=0.35"),
        ("Rusty Mod Box",      "mix=0.5 sat=0.3 lpf=6000 vintage=1 level=4.5 | One: waveform=Triangle vosk=0 rate=1.6Hz depth=0.65 detune=0.5 space=6 swirl=0.2 | Two: power=0"),
        ("Warbling VHS",       "mix=0.6 sat=0.15 hpf=70 lpf=4200 vintage=1 level=5 | One: waveform=Random vosk=0 rate=0.5Hz depth=0.75 detune=0.7 space=10 swirl=0.15 | Two: waveform=Sine rate=0.25Hz depth=0.5 space=12 swirl=0.1"),
    ]),
    ("Vocals", [
        ("Adlib Ghosts",       "mix=0.5 width=1.6 hpf=300 level=-1.9 | One: rate=0.4Hz depth=0.5 detune=0.6 space=60 swirl=0.35 react=0.5 pan=-0.8 | Two: rate=0.46Hz depth=0.5 detune=0.6 space=80 swirl=0.35 react=0.5 pan=0.8"),
        ("Airy Hook Widener",  "mix=0.4 width=1.6 hpf=1500 tilt=3 level=1.2 | One: vosk=0 rate=0.5Hz depth=0.2 detune=0.5 space=9 swirl=0.04 pan=-0.8 | Two: rate=0.56Hz depth=0.2 space=12 swirl=0.04 pan=0.8"),
        ("Ballad Halo",        "mix=0.4 width=1.4 hpf=200 | One: rate=0.25Hz depth=0.4 detune=0.5 space=25 swirl=0.3 react=0.5 | Two: rate=0.3Hz depth=0.4 space=32 swirl=0.3 react=0.5"),
        ("Choir Blanket",      "mix=0.55 width=1.6 lpf=10000 level=-2.2 | One: rate=0.3Hz depth=0.65 detune=0.65 space=20 swirl=0.25 react=0.6 | Two: vosk=1 rate=0.36Hz depth=0.65 detune=0.65 space=26 swirl=0.25 react=0.6"),
        ("Dark Verse Double",  "mix=0.4 width=1.3 tilt=-1.5 lpf=4500 level=4 | One: waveform=Triangle vosk=0 rate=0.25Hz depth=0.2 detune=0.4 space=30 swirl=0.04 pan=-0.6 | Two: rate=0.28Hz depth=0.2 detune=0.4 space=38 swirl=0.04 pan=0.6"),
        ("Lead Vox Silk",      "mix=0.25 width=1.2 hpf=250 tilt=1 level=2 | One: rate=0.4Hz depth=0.12 detune=0.3 space=7 swirl=0.03 | Two: rate=0.46Hz depth=0.12 detune=0.3 space=9 swirl=0.03"),
        ("Rap Stack Tight",    "mix=0.35 width=1.3 hpf=300 level=2.8 | One: vosk=0 rate=0.9Hz depth=0.05 detune=0.15 space=3 swirl=0.02 pan=-0.7 | Two: rate=1Hz depth=0.05 detune=0.15 space=4.5 swirl=0.02 pan=0.7"),
        ("Telephone Pair",     "mix=0.55 width=1.3 sat=0.2 hpf=700 lpf=3000 level=5.5 | One: vosk=0 rate=0.5Hz depth=0.3 detune=0.5 space=15 swirl=0.05 pan=-0.7 | Two: rate=0.55Hz depth=0.3 space=19 swirl=0.05 pan=0.7"),
        ("Vocal Swarm",        "mix=0.55 width=1.7 level=-2.3 | One: waveform=Random rate=1.1Hz depth=0.6 detune=0.75 space=22 swirl=0.3 react=0.7 | Two: waveform=Random rate=1.3Hz depth=0.6 detune=0.75 space=28 swirl=0.3 react=0.7"),
        ("Whisper Doubler",    "mix=0.4 width=1.4 hpf=900 tilt=2 level=2 | One: waveform=Random vosk=0 rate=0.2Hz depth=0.12 detune=0.7 space=12 swirl=0.02 pan=-0.8 | Two: waveform=Random rate=0.23Hz depth=0.12 detune=0.7 space=16 swirl=0.02 pan=0.8"),
    ]),
]

# The factory default, exactly as it ships (its texts are part of the product: the file must stay
# byte for byte the same). It is the last item of the shipped list. Each text must still read as
# the table's default; a parameter not listed here is written with its default.
FACTORY_DEFAULT = [
    ("bypassOn", "0.0"), ("powerOne", "1.0"), ("phaseOne", "0.0"), ("timeOne", "0.0"),
    ("waveformOne", "0"), ("voskOne", "1.0"), ("rateOne", "0.1"), ("rateBpmOne", "0.666667"),
    ("depthOne", "1.0000"), ("detuneOne", "0.5"), ("reactOne", "0.0"), ("spaceOne", "5.0"),
    ("swirlOne", "0.1000"), ("panOne", "0.0"), ("levelOne", "0.0"),
    ("powerTwo", "1.0"), ("phaseTwo", "0.0"), ("timeTwo", "0.0"), ("waveformTwo", "1"),
    ("voskTwo", "0.0"), ("rateTwo", "0.460940"), ("rateBpmTwo", "0.666667"), ("depthTwo", "1.0000"),
    ("detuneTwo", "0.5"), ("reactTwo", "0.0"), ("spaceTwo", "16.0"), ("swirlTwo", "0.2300"),
    ("panTwo", "0.0"), ("levelTwo", "0.0"),
    ("level", "0.0"), ("mix", "1.0"), ("depth", "0.0"), ("tilt", "0.0"), ("sat", "0.0"),
    ("width", "1.0"), ("hpf", "0.0"), ("lpf", "20001.0"), ("vintage", "0.0"),
    ("safeLimiterMode", "1"),
]

# ------------------------------------------------------------------------------------------------
# The parameters: ids, ranges, defaults and choice names come from the plug-in's own table, which
# the build's program orvanel_parameter_table prints (tools/parameters/ParameterTableJson.cpp).

REPO_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DEFAULT_TABLE_PROGRAM = os.path.join(REPO_ROOT, "build", "tools", "orvanel_parameter_table")


def fail(where, message):
    sys.exit(f"make_presets: {where}: {message}")


class Table:
    """The parameter table as the plug-in has it."""

    def __init__(self, data):
        self.parameters = data["parameters"]          # in the order the host sees them
        self.by_id = {p["id"]: p for p in self.parameters}
        self.engine_suffixes = data["engineSuffixes"]
        self.slot_ids = data["slotParameterIds"]
        self.divisions = data["rateDivisions"]
        self.rate_law = data["rateLaw"]
        self.filters = data["filters"]

    def preset_order(self):
        """What a shipped preset lists: the parameters outside the slots, then the slot order."""
        outside = [p["id"] for p in self.parameters if not p["inSlot"]]
        return outside + self.slot_ids

    def engine_parameter(self, base, suffix):
        pid = base + suffix
        p = self.by_id.get(pid)
        return p if p is not None and p["engine"] is not None and p["base"] == base else None

    def global_parameter(self, key):
        p = self.by_id.get(key)
        return p if p is not None and p["engine"] is None and p["inSlot"] else None

    def rate_hz_to_normalised(self, hz):
        law = self.rate_law
        hz = min(max(hz, law["lowestHz"]), law["highestHz"])
        if hz <= law["middleHz"]:
            return 0.5 * math.log(hz / law["lowestHz"]) / math.log(law["lowRatio"])
        return 0.5 + 0.5 * math.log(hz / law["middleHz"]) / math.log(law["highRatio"])

    def division_value(self, index):
        return index / (len(self.divisions) - 1)

    def filter_off(self, p):
        return self.filters["hpfOff"] if p["law"] == "highPass" else self.filters["lpfOff"]

    def default_of(self, p):
        """The default as a preset writes it: on its interval, a division or a whole choice."""
        value = p["default"]
        if p["kind"] in ("toggle", "choice"):
            return int(round(value))
        if p["valueText"] == "division":
            return self.division_value(round(value * (len(self.divisions) - 1)))
        if p["law"] != "stepped":
            return value
        return round(value, decimals_of(p["interval"]))

    def defaults(self):
        return {p["id"]: self.default_of(p) for p in self.parameters}


def load_table(program):
    if not os.path.isfile(program):
        sys.exit(f"make_presets: no parameter table program at {program}; build it first:\n"
                 f"  cmake --build build --target orvanel_parameter_table")
    try:
        out = subprocess.run([program], check=True, stdout=subprocess.PIPE).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"make_presets: {program} failed: {e}")
    return Table(json.loads(out.decode("utf-8")))


def decimals_of(interval):
    return max(1, -int(math.floor(math.log10(interval) + 1e-9)))


def parse_value(table, where, p, text):
    """Turns one table entry into the parameter's real value."""
    if p["kind"] == "choice":
        if text not in p["choices"]:
            fail(where, f"unknown {p['base']} {text!r} (one of {', '.join(p['choices'])})")
        return p["choices"].index(text)
    if p["valueText"] == "division":
        names = [n.replace(" ", "") for n in table.divisions]
        if text not in names:
            fail(where, f"unknown tempo division {text!r}")
        return table.division_value(names.index(text))
    if p["valueText"] == "rateHz":
        if not text.endswith("Hz"):
            fail(where, "rates are written in Hz")
        return round(table.rate_hz_to_normalised(float(text[:-2])), decimals_of(p["interval"]))
    return float(text)


def check_and_format(table, where, p, value):
    pid = p["id"]
    if p["kind"] == "toggle":
        if value not in (0, 1):
            fail(where, f"{pid} must be 0 or 1")
        return "1.0" if value else "0.0"
    if p["kind"] == "choice":
        if int(value) != value or not p["start"] <= value <= p["end"]:
            fail(where, f"{pid} out of range")
        return str(int(value))
    if p["law"] != "stepped":
        low, high = table.filters["lowestHz"], table.filters["highestHz"]
        if value != table.filter_off(p) and not (low <= value <= high and value == int(value)):
            fail(where, f"{pid} must be Off or whole hertz from {low:g} to {high:g}")
        return f"{value:.1f}"
    start, end, interval = p["start"], p["end"], p["interval"]
    if not start <= value <= end:
        fail(where, f"{pid} = {value} outside {start}..{end}")
    if p["valueText"] == "division":
        return f"{value:.6f}"  # a division i/18, as the factory default writes it
    steps = (value - start) / interval
    if abs(steps - round(steps)) > 1e-6:
        fail(where, f"{pid} = {value} is not on its {interval} interval")
    text = f"{value:.{decimals_of(interval)}f}".rstrip("0")
    return text + "0" if text.endswith(".") else text


def build_preset(table, category, name, row):
    where = f"{category}/{name}"
    values = table.defaults()
    parts = [p.strip() for p in row.split("|")]
    for part in parts:
        suffix = None
        for engine_suffix in table.engine_suffixes:
            if part.startswith(engine_suffix + ":"):
                suffix, part = engine_suffix, part[len(engine_suffix) + 1:]
        for item in part.split():
            if "=" not in item:
                fail(where, f"bad entry {item!r}")
            key, text = item.split("=", 1)
            if suffix is None:
                p = table.global_parameter(key)
                if p is None:
                    fail(where, f"unknown global {key!r}")
            else:
                p = table.engine_parameter(key, suffix)
                if p is None:
                    fail(where, f"unknown engine parameter {key!r}")
            values[p["id"]] = parse_value(table, where, p, text)

    # The tempo switches: on in every Rhythmic BPM preset, off everywhere else.
    is_rhythmic = category == "Rhythmic BPM"
    for p in table.parameters:
        if p["valueText"] == "syncMode" and values[p["id"]] != (1 if is_rhythmic else 0):
            fail(where, "only the Rhythmic BPM presets, and all of them, run both engines on tempo")

    return [(pid, check_and_format(table, where, table.by_id[pid], values[pid])) for pid in table.preset_order()]


def factory_default_lines(table):
    """The factory default's frozen texts; a parameter they do not list gets its default."""
    frozen = dict(FACTORY_DEFAULT)
    order = table.preset_order()
    unknown = [pid for pid in frozen if pid not in table.by_id]
    if unknown or [pid for pid in order if pid in frozen] != [pid for pid, _ in FACTORY_DEFAULT]:
        fail("Factory/Default", f"its texts must name parameters of the table, in preset order {unknown}")

    lines = []
    for pid in order:
        p = table.by_id[pid]
        default = table.default_of(p)
        if pid in frozen:
            # The texts stay as they ship; they must still read as the table's default.
            tolerance = p["interval"] / 2 if p["kind"] == "number" and p["law"] == "stepped" else 1e-9
            if abs(float(frozen[pid]) - default) > tolerance:
                fail("Factory/Default", f"{pid} = {frozen[pid]} is no longer the table's default {default}")
            lines.append((pid, frozen[pid]))
        else:
            lines.append((pid, check_and_format(table, "Factory/Default", p, default)))
    return lines


def render(lines, blank_line_after_declaration):
    text = '<?xml version="1.0" encoding="UTF-8"?>\n'
    if blank_line_after_declaration:
        text += "\n"
    text += "<OrvanelParams>\n"
    text += "".join(f'  <PARAM id="{pid}" value="{value}"/>\n' for pid, value in lines)
    text += "</OrvanelParams>\n"
    return text.encode("utf-8")


def generate(table):
    """Every file the script writes, relative to resources/presets, with its bytes."""
    files = {}
    shipped = []
    seen_names = set()
    marked = []
    for category, presets in PRESETS:
        for name, row, *marks in presets:
            if name in seen_names:
                fail(f"{category}/{name}", "preset names must be unique (they name the embedded data)")
            seen_names.add(name)
            if any(m not in (LIMITER, ENDLESS) for m in marks):
                fail(f"{category}/{name}", f"unknown voicing mark in {marks}")
            if ENDLESS in marks and category != "Creative FX":
                fail(f"{category}/{name}", "only Creative FX presets may promise an endless tail")
            relative = f"{category}/{name}.tov"
            files[relative] = render(build_preset(table, category, name, row), False)
            shipped.append(relative)
            if marks:
                marked.append(f"{relative}\t{','.join(marks)}\n")

    files["Factory/Default.tov"] = render(factory_default_lines(table), True)
    shipped.append("Factory/Default.tov")

    files["ShippedPresets.txt"] = "".join(p + "\n" for p in shipped).encode("utf-8")
    files["VoicingMarks.txt"] = "".join(marked).encode("utf-8")
    return files


def differences(root, files):
    """The files on disk that are not what the script writes, and preset files it does not write."""
    found = []
    for relative, data in files.items():
        path = os.path.join(root, relative)
        if not os.path.isfile(path):
            found.append(f"missing: {relative}")
        else:
            with open(path, "rb") as f:
                if f.read() != data:
                    found.append(f"differs: {relative}")
    for folder, _, names in os.walk(root):
        for name in names:
            relative = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if name.endswith(".tov") and relative not in files:
                found.append(f"not written by the script: {relative}")
    return found


def main():
    parser = argparse.ArgumentParser(description="Writes the shipped factory presets from the table in this script.")
    parser.add_argument("--table-program", default=DEFAULT_TABLE_PROGRAM,
                        help="the build's orvanel_parameter_table (default: build/tools/orvanel_parameter_table)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when the committed files differ from what would be written")
    args = parser.parse_args()

    root = os.path.join(REPO_ROOT, "resources", "presets")
    files = generate(load_table(args.table_program))

    if args.check:
        found = differences(root, files)
        if found:
            sys.exit("make_presets: the committed presets are not what the table writes "
                     "(run python3 tools/make_presets.py):\n  " + "\n  ".join(found))
        print(f"the {len(files)} files in {root} are as the table writes them")
        return

    for relative, data in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    print(f"wrote {len(files) - 2} presets to {root}")


if __name__ == "__main__":
    main()
