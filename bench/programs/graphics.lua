-- Graphics loop on a 320 x 200 four-colour picture: lines, points, rectangles, triangles and circles.
local WIDTH, HEIGHT = 320, 200
local screen = {}
for i = 0, WIDTH * HEIGHT - 1 do screen[i] = 0 end

local function point(x, y, c)
  if x >= 0 and x < WIDTH and y >= 0 and y < HEIGHT then screen[y * WIDTH + x] = c end
end

local function span(x1, x2, y, c)
  if y < 0 or y >= HEIGHT then return end
  if x1 > x2 then x1, x2 = x2, x1 end
  x1, x2 = math.max(0, x1), math.min(WIDTH - 1, x2)
  for x = x1, x2 do screen[y * WIDTH + x] = c end
end

local function line(x1, y1, x2, y2, c)
  local dx, dy = math.abs(x2 - x1), -math.abs(y2 - y1)
  local sx = x1 < x2 and 1 or -1
  local sy = y1 < y2 and 1 or -1
  local err = dx + dy
  while true do
    point(x1, y1, c)
    if x1 == x2 and y1 == y2 then return end
    local e2 = 2 * err
    if e2 >= dy then err = err + dy; x1 = x1 + sx end
    if e2 <= dx then err = err + dx; y1 = y1 + sy end
  end
end

local function triangle(ax, ay, bx, by, cx, cy, c)
  if ay > by then ax, ay, bx, by = bx, by, ax, ay end
  if by > cy then bx, by, cx, cy = cx, cy, bx, by end
  if ay > by then ax, ay, bx, by = bx, by, ax, ay end
  for y = ay, cy do
    local xl = ax + (cx - ax) * (y - ay) // math.max(1, cy - ay)
    local xr
    if y < by then
      xr = ax + (bx - ax) * (y - ay) // math.max(1, by - ay)
    else
      xr = bx + (cx - bx) * (y - by) // math.max(1, cy - by)
    end
    span(xl, xr, y, c)
  end
end

local function circle(cx, cy, r, c)
  local x, y, d = r, 0, 1 - r
  while y <= x do
    point(cx + x, cy + y, c); point(cx + y, cy + x, c)
    point(cx - x, cy + y, c); point(cx - y, cy + x, c)
    point(cx + x, cy - y, c); point(cx + y, cy - x, c)
    point(cx - x, cy - y, c); point(cx - y, cy - x, c)
    y = y + 1
    if d < 0 then
      d = d + 2 * y + 1
    else
      x = x - 1
      d = d + 2 * (y - x) + 1
    end
  end
end

local function device(x, y) return x // 2, HEIGHT - 1 - y // 2 end

local function main(n)
  local total, seed = 0, 7
  for i = 1, n do
    seed = (seed * 75 + 74) % 65537
    local x = seed % 560
    seed = (seed * 75 + 74) % 65537
    local y = seed % 340
    local c = i % 4
    local ax, ay = device(x, y)
    local bx, by = device(639 - x, 399 - y)
    line(ax, ay, bx, by, c)
    local px, py = device(x, 399 - y)
    point(px, py, c)
    local x2, y2 = device(x + 40, y + 30)
    for row = math.min(ay, y2), math.max(ay, y2) do span(ax, x2, row, c) end
    local tx, ty = device(x + 60, y)
    local ux, uy = device(x + 30, y + 50)
    triangle(ax, ay, tx, ty, ux, uy, c)
    local cx, cy = device(x + 20, y + 20)
    circle(cx, cy, 8, c)
    total = (total + x * 3 + y) % 1000003
  end
  print("GRAPHICS " .. total)
end

main(tonumber(arg[1]) or 4000)
