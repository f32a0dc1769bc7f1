#!/usr/bin/env python3
"""Draws the status strip's images into app/resources/: digits, counter boxes and banners.

Usage: tools/draw-client-images.py [folder]

The images are plain shapes and a small built-in pixel font, so they come out the same on every
machine; the question page's background is a gradient made by ImageMagick's convert. Run it again
after changing a colour or a word, and commit what it writes.
"""

import os
import struct
import subprocess
import sys
import zlib

STRIP_GREY = (0xCA, 0xCA, 0xCA, 255)
DARK = (0x1A, 0x1A, 0x1A, 255)
LIGHT = (0xF4, 0xF4, 0xF4, 255)
CLEAR = (0, 0, 0, 0)

# Seven segments, each a rectangle (x, y, width, height) in a 9 by 24 cell.
SEGMENTS = {
    "a": (2, 1, 5, 2), "b": (7, 3, 2, 8), "c": (7, 13, 2, 8), "d": (2, 21, 5, 2),
    "e": (0, 13, 2, 8), "f": (0, 3, 2, 8), "g": (2, 11, 5, 2),
}
DIGIT_SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]

# A 5 by 7 font for the banner words, one string of five bits a row.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    " ": ["00000"] * 7,
}


class Image:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.pixels = [list(fill) for _ in range(width * height)]

    def rect(self, x, y, width, height, colour):
        for row in range(max(y, 0), min(y + height, self.height)):
            for column in range(max(x, 0), min(x + width, self.width)):
                self.pixels[row * self.width + column] = list(colour)

    def text(self, words, colour, scale=2):
        advance = 6 * scale
        x = (self.width - (len(words) * advance - scale)) // 2
        y = (self.height - 7 * scale) // 2
        for letter in words:
            for row, bits in enumerate(FONT[letter]):
                for column, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + column * scale, y + row * scale, scale, scale, colour)
            x += advance

    def png(self):
        rows = b"".join(b"\0" + bytes(v for p in self.pixels[r * self.width:(r + 1) * self.width] for v in p)
                        for r in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def digit(value, colour):
    image = Image(9, 24, CLEAR)
    for segment in DIGIT_SEGMENTS[value] if value is not None else "":
        image.rect(*SEGMENTS[segment], colour)
    return image


def box(face, edge):
    image = Image(29, 29, edge)
    image.rect(1, 1, 27, 27, face)
    return image


def banner(words="", ink=None, paper=STRIP_GREY):
    image = Image(384, 28, paper)
    if words:
        image.text(words, ink)
    return image


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "resources")
    images = {}
    for name, colour in (("black", DARK), ("white", LIGHT)):
        for value in range(10):
            images[f"digit.{value}.{name}.png"] = digit(value, colour)
        images[f"digit.none.{name}.png"] = digit(None, colour)
    images["digit.white.shadow.x.png"] = box((0xE8, 0xE8, 0xE8, 255), (0x9A, 0x9A, 0x9A, 255))
    images["digit.red.shadow.x.png"] = box((0xB0, 0x1C, 0x1C, 255), (0x6A, 0x10, 0x10, 255))
    red, black = (0xD0, 0x10, 0x10, 255), (0, 0, 0, 255)
    images["digit.nimic.png"] = banner()
    images["digit.startup.png"] = banner("STARTING UP", (0x12, 0x4C, 0xD8, 255))
    images["digit.nefunctional.png"] = banner("NEFUNCTIONAL", red, black)
    images["digit.nefunctional.inversat.png"] = banner("NEFUNCTIONAL", black, red)
    images["digit.logat.png"] = banner("LOGAT", (0x0E, 0x8A, 0x2E, 255))
    images["digit.nelogat.png"] = banner("NELOGAT", black)
    images["digit.pauza.png"] = banner("PAUZA CURENTA", red)
    images["digit.pauza.inversat.png"] = banner("PAUZA CURENTA", STRIP_GREY, red)
    images["digit.ore-lucrate.png"] = banner("ORE LUCRATE CURENT", (0x0E, 0x8A, 0x2E, 255))
    for name, image in images.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(image.png())
    subprocess.run(["convert", "-size", "1600x1131", "gradient:#27476e-#0b1a2c", "-quality", "85",
                    os.path.join(folder, "background-ask.jpg")], check=True)


if __name__ == "__main__":
    main()
