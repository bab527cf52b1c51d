# Text printing to the screen: numbers and strings, with TAB and comma fields.
import sys


def main(n):
    total = 0
    out = sys.stdout
    for i in range(1, n + 1):
        out.write("%10d %d LINE %s %s\n" % (i, i * 3, str(i % 7), repr(i / 8).removesuffix(".0")))
        out.write("AB        %-10d%10d\n" % (i % 1000, -i))
        total = (total + i * 3) % 1000003
    out.write("PRINTING %d\n" % total)


main(int(sys.argv[1]) if len(sys.argv) > 1 else 180000)
