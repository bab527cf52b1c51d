# Integer loops: Collatz steps by a repeat-until loop with MOD, DIV and AND, and Euclid's GCD.
import sys


def main(n):
    total = 0
    for i in range(1, n + 1):
        k = i
        steps = 0
        while True:
            if k & 1:
                k = k * 3 + 1
            else:
                k = k // 2
            steps = steps + 1
            if k == 1:
                break
        a = i
        b = 1000
        while True:
            rem = a % b
            a = b
            b = rem
            if b == 0:
                break
        total = total + steps + a
    print("INTLOOP", total)


main(int(sys.argv[1]) if len(sys.argv) > 1 else 60000)
