-- Filling arrays by index, reading them back and swapping elements in place (0-based, as in
-- the JavaScript version, so the same sums come out).
local function run(n, rounds)
    local sum = 0
    for r = 0, rounds - 1 do
        local a = {}
        for i = 0, n - 1 do
            a[i] = (i * 7 + r) % n
        end
        for k = 0, n - 2, 2 do
            local t = a[k]
            a[k] = a[k + 1]
            a[k + 1] = t
        end
        for j = 0, n - 1 do
            sum = (sum + a[j] * j) % 1000003
        end
        sum = sum + n
    end
    return sum
end
print(run(1000, 400))
