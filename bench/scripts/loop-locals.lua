-- Arithmetic and comparisons on local variables inside a function.
local function run(n)
    local sum = 0
    local odd = 0
    for i = 0, n - 1 do
        sum = (sum + i * 3) % 1000003
        if i % 2 == 1 then
            odd = odd + 1
        end
    end
    return sum + odd
end
print(run(1000000))
