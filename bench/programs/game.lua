-- Game-like loop: sprites in arrays moved by a procedure, bounced off the walls, hits found by a function.
local e = 20
local xs, ys, dxs, dys = {}, {}, {}, {}
local board = {}
local seed = 11

local function rnd() seed = (seed * 75 + 74) % 65537 end

local function move(j)
  local u = xs[j] + dxs[j]
  local v = ys[j] + dys[j]
  if u < 1 or u > 38 then dxs[j] = -dxs[j]; u = xs[j] end
  if v < 1 or v > 23 then dys[j] = -dys[j]; v = ys[j] end
  xs[j] = u
  ys[j] = v
end

local function hit(p, q) return board[p][q] ~= 0 end

local function main(n)
  for x = 0, 39 do
    board[x] = {}
    for y = 0, 24 do board[x][y] = 0 end
  end
  local score, history = 0, ""
  for i = 1, e do
    rnd(); xs[i] = 1 + seed % 38
    rnd(); ys[i] = 1 + seed % 23
    dxs[i] = 1 - 2 * (i & 1)
    dys[i] = 1 - (i % 3)
  end
  for f = 1, n do
    for i = 1, e do
      move(i)
      if hit(xs[i], ys[i]) then
        score = score + i
        board[xs[i]][ys[i]] = 0
      else
        board[xs[i]][ys[i]] = i
      end
    end
    if f % 50 == 0 then history = string.sub(tostring(score) .. " " .. history, 1, 30) end
  end
  print("GAME " .. score .. " " .. #history)
end

main(tonumber(arg[1]) or 120000)
