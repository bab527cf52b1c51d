-- Many small plots on a 640 x 200 sixteen-colour picture: points, short lines, relative lines and colour changes.
local WIDTH, HEIGHT = 640, 200
local screen = {}
for i = 0, WIDTH * HEIGHT - 1 do screen[i] = 0 end

local function point(x, y, c)
  if x >= 0 and x < WIDTH and y >= 0 and y < HEIGHT then screen[y * WIDTH + x] = c end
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

local function dx(x) return x end
local function dy(y) return HEIGHT - 1 - y // 2 end

local n = tonumber(arg[1]) or 100000
local total, seed = 0, 7
for i = 1, n do
  seed = (seed * 75 + 74) % 65537
  local x = seed % 636
  local y = (seed // 7) % 396
  local c = i & 15
  point(dx(x), dy(y), c)
  point(dx(x + 2), dy(y), c)
  point(dx(x), dy(y + 2), c)
  line(dx(x), dy(y), dx(x + 4), dy(y + 4), c)
  line(dx(x + 4), dy(y + 4), dx(x + 4), dy(y), c)
  line(dx(x + 4), dy(y), dx(x), dy(y), c)
  total = (total + x + y * 3) % 1000003
end
print("PLOTS " .. total)
