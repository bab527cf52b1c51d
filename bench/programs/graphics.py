# Graphics loop on a 320 x 200 four-colour picture: lines, points, rectangles, triangles and circles.
import sys

WIDTH, HEIGHT = 320, 200


def main(n):
    screen = bytearray(WIDTH * HEIGHT)

    def point(x, y, c):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            screen[y * WIDTH + x] = c

    def span(x1, x2, y, c):
        if 0 <= y < HEIGHT:
            x1, x2 = max(0, min(x1, x2)), min(WIDTH - 1, max(x1, x2))
            for x in range(x1, x2 + 1):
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

    def triangle(ax, ay, bx, by, cx, cy, c):
        (ax, ay), (bx, by), (cx, cy) = sorted([(ax, ay), (bx, by), (cx, cy)], key=lambda p: p[1])
        for y in range(ay, cy + 1):
            xl = ax + (cx - ax) * (y - ay) // max(1, cy - ay)
            if y < by:
                xr = ax + (bx - ax) * (y - ay) // max(1, by - ay)
            else:
                xr = bx + (cx - bx) * (y - by) // max(1, cy - by)
            span(xl, xr, y, c)

    def circle(cx, cy, r, c):
        x, y, d = r, 0, 1 - r
        while y <= x:
            for px, py in ((x, y), (y, x), (-x, y), (-y, x), (x, -y), (y, -x), (-x, -y), (-y, -x)):
                point(cx + px, cy + py, c)
            y += 1
            if d < 0:
                d += 2 * y + 1
            else:
                x -= 1
                d += 2 * (y - x) + 1

    def device(x, y):
        return x // 2, HEIGHT - 1 - y // 2

    total = 0
    seed = 7
    for i in range(1, n + 1):
        seed = (seed * 75 + 74) % 65537
        x = seed % 560
        seed = (seed * 75 + 74) % 65537
        y = seed % 340
        c = i % 4
        line(*device(x, y), *device(639 - x, 399 - y), c)
        point(*device(x, 399 - y), c)
        x1, y1 = device(x, y)
        x2, y2 = device(x + 40, y + 30)
        for row in range(min(y1, y2), max(y1, y2) + 1):
            span(x1, x2, row, c)
        triangle(*device(x, y), *device(x + 60, y), *device(x + 30, y + 50), c)
        circle(*device(x + 20, y + 20), 8, c)
        total = (total + x * 3 + y) % 1000003
    print("GRAPHICS", total)


main(int(sys.argv[1]) if len(sys.argv) > 1 else 4000)
