-- Integer loops: Collatz steps by a repeat-until loop with MOD, DIV and AND, and Euclid's GCD.
local function main(n)
  local total = 0
  for i = 1, n do
    local k, steps = i, 0
    repeat
      if k & 1 ~= 0 then k = k * 3 + 1 else k = k // 2 end
      steps = steps + 1
    until k == 1
    local a, b = i, 1000
    repeat
      local rem = a % b
      a = b
      b = rem
    until b == 0
    total = total + steps + a
  end
  print("INTLOOP " .. total)
end

main(tonumber(arg[1]) or 60000)
