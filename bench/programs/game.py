# Game-like loop: sprites in arrays moved by a procedure, bounced off the walls, hits found by a function.
import sys


def main(n):
    e = 20
    xs, ys, dxs, dys = [0] * (e + 1), [0] * (e + 1), [0] * (e + 1), [0] * (e + 1)
    board = [[0] * 25 for _ in range(40)]
    state = {"seed": 11}

    def rnd():
        state["seed"] = (state["seed"] * 75 + 74) % 65537

    def move(j):
        u = xs[j] + dxs[j]
        v = ys[j] + dys[j]
        if u < 1 or u > 38:
            dxs[j] = -dxs[j]
            u = xs[j]
        if v < 1 or v > 23:
            dys[j] = -dys[j]
            v = ys[j]
        xs[j] = u
        ys[j] = v

    def hit(p, q):
        return board[p][q] != 0

    score = 0
    history = ""
    for i in range(1, e + 1):
        rnd()
        xs[i] = 1 + state["seed"] % 38
        rnd()
        ys[i] = 1 + state["seed"] % 23
        dxs[i] = 1 - 2 * (i & 1)
        dys[i] = 1 - (i % 3)
    for f in range(1, n + 1):
        for i in range(1, e + 1):
            move(i)
            if hit(xs[i], ys[i]):
                score = score + i
                board[xs[i]][ys[i]] = 0
            else:
                board[xs[i]][ys[i]] = i
        if f % 50 == 0:
            history = (str(score) + " " + history)[:30]
    print("GAME", score, len(history))


main(int(sys.argv[1]) if len(sys.argv) > 1 else 120000)
