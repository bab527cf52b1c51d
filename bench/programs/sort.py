# Insertion sort and bubble sort of integer arrays filled by a linear congruential generator.
import sys


def main(n):
    m = 200
    a = [0] * (m + 1)
    b = [0] * (m + 1)
    seed = 1
    total = 0
    for r in range(n):
        for i in range(1, m + 1):
            seed = (seed * 75 + 74) % 65537
            a[i] = seed % 1000
            b[i] = a[i]
        for i in range(2, m + 1):
            v = a[i]
            j = i - 1
            while True:
                if a[j] <= v:
                    break
                a[j + 1] = a[j]
                j = j - 1
                if not j > 0:
                    break
            a[j + 1] = v
        for i in range(m, 1, -1):
            for j in range(1, i):
                if b[j] > b[j + 1]:
                    t = b[j]
                    b[j] = b[j + 1]
                    b[j + 1] = t
        for i in range(1, m + 1, 7):
            total = (total + a[i] * i + b[i]) % 1000003
    print("SORT", total)


main(int(sys.argv[1]) if len(sys.argv) > 1 else 300)
