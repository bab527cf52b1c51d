# Many small plots on a 640 x 200 sixteen-colour picture: points, short lines, relative lines and colour changes.
import sys

WIDTH, HEIGHT = 640, 200


def main(n):
    screen = bytearray(WIDTH * HEIGHT)

    def point(x, y, c):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            screen[y * WIDTH + x] = c

    def line(x1, y1, x2, y2, c):
        dx, dy = abs(x2 - x1), -abs(y2 - y1)
        sx = 1 if x1 < x2 else -1
        sy = 1 if y1 < y2 else -1
        err = dx + dy
        while True:
            point(x1, y1, c)
            if x1 == x2 and y1 == y2:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x1 += sx
            if e2 <= dx:
                err += dx
                y1 += sy

    def device(x, y):
        return x, HEIGHT - 1 - y // 2

    total = 0
    seed = 7
    for i in range(1, n + 1):
        seed = (seed * 75 + 74) % 65537
        x = seed % 636
        y = (seed // 7) % 396
        c = i & 15
        point(*device(x, y), c)
        point(*device(x + 2, y), c)
        point(*device(x, y + 2), c)
        line(*device(x, y), *device(x + 4, y + 4), c)
        line(*device(x + 4, y + 4), *device(x + 4, y), c)
        line(*device(x + 4, y), *device(x, y), c)
        total = (total + x + y * 3) % 1000003
    print("PLOTS", total)


main(int(sys.argv[1]) if len(sys.argv) > 1 else 100000)
