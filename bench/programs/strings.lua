-- String building and slicing: CHR$, MID$, LEFT$, RIGHT$, INSTR, LEN, STR$ and VAL.
local function main(n)
  local total = 0
  for r = 1, n do
    local a = ""
    for i = 1, 200 do
      a = a .. string.char(65 + (i * 7 + r) % 26)
    end
    for i = 1, 196, 3 do
      local b = string.sub(a, i, i + 4)
      local k = (i + 1) // 2
      total = total + string.byte(b) + #string.sub(a, 1, i) - #string.sub(a, #a - k + 1)
      total = total + string.find(a, b, 1, true) + math.tointeger(tonumber(tostring(i * r)))
    end
    total = total % 1000000
  end
  print("STRINGS " .. total)
end

main(tonumber(arg[1]) or 7000)
