#!/usr/bin/env python3
"""Writes a synthetic copper layer of a chosen size, for measuring load and
render speed against other Gerber tools: traces, pads of every standard shape,
a macro pad, arcs and poured regions with clear cut-outs, on a grid."""
import argparse
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--cells", type=int, default=10000, help="grid cells, about 10 objects each")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rnd = random.Random(args.seed)
    side = max(1, int(args.cells ** 0.5))
    out = ["G04 synthetic board*", "%FSLAX24Y24*%", "%MOIN*%",
           "%AMRNDRECT*21,1,$1,$2,0,0,0*1,1,$3,0,0*%",
           "%ADD10C,0.008*%", "%ADD11C,0.060*%", "%ADD12R,0.060X0.040*%", "%ADD13O,0.080X0.040*%",
           "%ADD14P,0.070X6X30.0*%", "%ADD15C,0.070X0.030*%", "%ADD16RNDRECT,0.08X0.05X0.03*%",
           "G75*", "%LPD*%"]
    for n in range(args.cells):
        x0 = (n % side) * 2000
        y0 = (n // side) * 2000
        out.append("D10*")
        out.append(f"X{x0 + 100}Y{y0 + 100}D02*")
        out.append(f"X{x0 + 900}Y{y0 + 100}D01*")
        out.append(f"X{x0 + 900}Y{y0 + 900}D01*")
        out.append(f"G03X{x0 + 1300}Y{y0 + 1300}I400J0D01*")
        out.append(f"D{rnd.choice([11, 12, 13, 14, 15, 16])}*")
        out.append(f"X{x0 + 1500}Y{y0 + 500}D03*")
        out.append(f"X{x0 + 500}Y{y0 + 1500}D03*")
        if n % 10 == 0:
            out.append("G36*")
            out.append(f"X{x0 + 1100}Y{y0 + 1100}D02*")
            out.append(f"X{x0 + 1900}Y{y0 + 1100}D01*")
            out.append(f"X{x0 + 1900}Y{y0 + 1900}D01*")
            out.append(f"X{x0 + 1100}Y{y0 + 1900}D01*")
            out.append(f"X{x0 + 1100}Y{y0 + 1100}D01*")
            out.append("G37*")
            out.append("%LPC*%")
            out.append("D11*")
            out.append(f"X{x0 + 1500}Y{y0 + 1500}D03*")
            out.append("%LPD*%")
    out.append("M02*")
    with open(args.output, "w", newline="\r\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
