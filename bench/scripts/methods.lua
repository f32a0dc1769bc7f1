-- Calls of methods found through a metatable, with self.
local Counter = {}
Counter.__index = Counter
function Counter.new(step)
    return setmetatable({total = 0, step = step}, Counter)
end
function Counter:add(value)
    self.total = (self.total + value * self.step) % 1000003
    return self
end
function Counter:value()
    return self.total
end
local function run(n)
    local counter = Counter.new(3)
    for i = 0, n - 1 do
        counter:add(i)
    end
    return counter:value()
end
print(run(500000))
