#!/usr/bin/env python3
"""Writes a panel of one Gerber layer: the layer repeated COLUMNS x ROWS times,
each copy behind an %OF% image offset of one board size, so that large real
files can be timed with tools that read OF.

The board size is the box around the layer's X and Y coordinates. The first
copy keeps the whole file; later copies leave out aperture and macro
definitions (those of the first copy stay defined) and every copy starts in
dark polarity. Only the last copy keeps the end of file."""
import argparse
import re
import sys

UNITS_PER_INCH = {"IN": 1.0, "MM": 25.4}


def statements(text):
    """Splits the file into ('ext', body) parameter blocks and ('word', body)
    statements, bodies without their delimiters."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c in " \r\n\t":
            i += 1
            continue
        if c == "%":
            end = text.find("%", i + 1)
            if end < 0:
                end = n
            out.append(("ext", text[i + 1:end]))
            i = end + 1
            continue
        end = text.find("*", i)
        if end < 0:
            end = n
        out.append(("word", text[i:end]))
        i = end + 1
    return out


class Format:
    def __init__(self):
        self.trailing = False
        self.decimals = {"X": 4, "Y": 4}
        self.integers = {"X": 2, "Y": 2}
        self.units = "IN"

    def read(self, body):
        fs = re.match(r"FS([LTD]?)([AI]?)(?:N\d)?(?:G\d)?X(\d)(\d)Y(\d)(\d)", body)
        if fs:
            self.trailing = fs.group(1) == "T"
            self.integers = {"X": int(fs.group(3)), "Y": int(fs.group(5))}
            self.decimals = {"X": int(fs.group(4)), "Y": int(fs.group(6))}
        for unit in ("IN", "MM"):
            if re.search(r"(?:^|\*)MO" + unit, body):
                self.units = unit

    def value(self, axis, digits):
        sign = -1 if digits.startswith("-") else 1
        digits = digits.lstrip("+-")
        if "." in digits:
            return sign * float(digits)
        if self.trailing:
            digits = digits.ljust(self.integers[axis] + self.decimals[axis], "0")
        return sign * int(digits) / 10 ** self.decimals[axis]


def board_box(parts, fmt):
    xs, ys = [], []
    for kind, body in parts:
        if kind == "ext":
            fmt.read(body)
            continue
        if body.startswith("G04"):
            continue
        for axis, digits in re.findall(r"([XY])([+-]?[\d.]+)", body):
            (xs if axis == "X" else ys).append(fmt.value(axis, digits))
    if not xs or not ys:
        sys.exit("panelize: no coordinates in the layer")
    return min(xs), min(ys), max(xs), max(ys)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("layer")
    parser.add_argument("output")
    parser.add_argument("columns", type=int)
    parser.add_argument("rows", type=int)
    args = parser.parse_args()
    with open(args.layer, encoding="latin-1", newline="") as f:
        text = f.read()
    parts = statements(text)
    fmt = Format()
    left, bottom, right, top = board_box(parts, fmt)
    width, height = right - left, top - bottom
    with open(args.output, "w", encoding="latin-1", newline="") as out:
        copies = args.columns * args.rows
        for copy in range(copies):
            column, row = copy % args.columns, copy // args.columns
            last = copy == copies - 1
            out.write("%%OFA%.6fB%.6f*%%\n%%LPD*%%\n" % (column * width, row * height))
            for kind, body in parts:
                if kind == "ext":
                    if copy > 0 and body.lstrip().startswith(("AD", "AM")):
                        continue
                    out.write("%" + body + "%\n")
                elif re.fullmatch(r"M0?[02]|M30", body.strip()):
                    continue
                else:
                    out.write(body + "*\n")
            if last:
                out.write("M02*\n")
    # The panel's size in inches, for choosing resolutions.
    scale = UNITS_PER_INCH[fmt.units]
    print("%.6f %.6f" % (width * args.columns / scale, height * args.rows / scale))


if __name__ == "__main__":
    main()
