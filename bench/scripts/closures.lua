-- Making closures and calling them: each keeps and updates its own captured variable.
local function makeCounter(start)
    local count = start
    return function(step)
        count = count + step
        return count
    end
end
local function run(n)
    local total = 0
    for i = 0, n - 1 do
        local next = makeCounter(i)
        total = (total + next(1) + next(2)) % 1000003
    end
    return total
end
print(run(200000))
