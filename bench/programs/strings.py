# String building and slicing: CHR$, MID$, LEFT$, RIGHT$, INSTR, LEN, STR$ and VAL.
import sys


def main(n):
    total = 0
    for r in range(1, n + 1):
        a = ""
        for i in range(1, 201):
            a = a + chr(65 + (i * 7 + r) % 26)
        for i in range(1, 197, 3):
            b = a[i - 1:i + 4]
            k = (i + 1) // 2
            total = total + ord(b[0]) + len(a[:i]) - len(a[len(a) - k:])
            total = total + (a.find(b) + 1) + int(str(i * r))
        total = total % 1000000
    print("STRINGS", total)


main(int(sys.argv[1]) if len(sys.argv) > 1 else 7000)
