# A two-dimensional integer array with neighbour sums, and a real array of running sums.
import sys


def main(n):
    g = [[0] * 31 for _ in range(41)]
    r = [0.0] * 401
    total = 0
    for p in range(1, n + 1):
        for i in range(41):
            for j in range(31):
                g[i][j] = (i * j + p) % 97
        for i in range(1, 40):
            for j in range(1, 30):
                total = total + g[i - 1][j] + g[i + 1][j] - g[i][j - 1] + g[i][j + 1] * 2
        r[0] = p
        for i in range(1, 401):
            r[i] = r[i - 1] + i / 4
        s = 0.0
        for i in range(400, 0, -1):
            s = s + r[i] - r[i - 1] * 0.5
        total = (total + int(s)) % 1000003
    print("ARRAYS", total)


main(int(sys.argv[1]) if len(sys.argv) > 1 else 1800)
