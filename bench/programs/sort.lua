-- Insertion sort and bubble sort of integer arrays filled by a linear congruential generator.
local function main(n)
  local m = 200
  local a, b = {}, {}
  for i = 0, m do a[i] = 0; b[i] = 0 end
  local seed, total = 1, 0
  for _ = 1, n do
    for i = 1, m do
      seed = (seed * 75 + 74) % 65537
      a[i] = seed % 1000
      b[i] = a[i]
    end
    for i = 2, m do
      local v, j = a[i], i - 1
      while true do
        if a[j] <= v then break end
        a[j + 1] = a[j]
        j = j - 1
        if not (j > 0) then break end
      end
      a[j + 1] = v
    end
    for i = m, 2, -1 do
      for j = 1, i - 1 do
        if b[j] > b[j + 1] then
          local t = b[j]
          b[j] = b[j + 1]
          b[j + 1] = t
        end
      end
    end
    for i = 1, m, 7 do
      total = (total + a[i] * i + b[i]) % 1000003
    end
  end
  print("SORT " .. total)
end

main(tonumber(arg[1]) or 300)
