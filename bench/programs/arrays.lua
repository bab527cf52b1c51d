-- A two-dimensional integer array with neighbour sums, and a real array of running sums.
local function main(n)
  local g, r = {}, {}
  for i = 0, 40 do
    g[i] = {}
    for j = 0, 30 do g[i][j] = 0 end
  end
  for i = 0, 400 do r[i] = 0.0 end
  local total = 0
  for p = 1, n do
    for i = 0, 40 do
      for j = 0, 30 do g[i][j] = (i * j + p) % 97 end
    end
    for i = 1, 39 do
      for j = 1, 29 do
        total = total + g[i - 1][j] + g[i + 1][j] - g[i][j - 1] + g[i][j + 1] * 2
      end
    end
    r[0] = p
    for i = 1, 400 do r[i] = r[i - 1] + i / 4 end
    local s = 0.0
    for i = 400, 1, -1 do s = s + r[i] - r[i - 1] * 0.5 end
    total = (total + math.floor(s)) % 1000003
  end
  print("ARRAYS " .. total)
end

main(tonumber(arg[1]) or 1800)
