-- Text printing to the screen: numbers and strings, with TAB and comma fields.
local function real(v)
  if v == math.floor(v) then return string.format("%d", v) end
  return string.format("%.10g", v)
end

local function main(n)
  local total = 0
  local out = io.stdout
  for i = 1, n do
    out:write(string.format("%10d %d LINE %s %s\n", i, i * 3, tostring(i % 7), real(i / 8)))
    out:write(string.format("AB        %-10d%10d\n", i % 1000, -i))
    total = (total + i * 3) % 1000003
  end
  out:write(string.format("PRINTING %d\n", total))
end

main(tonumber(arg[1]) or 180000)
