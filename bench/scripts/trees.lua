-- Binary trees of tables: many short-lived trees of growing depth built, checked and dropped
-- while one long-lived tree stays.
local Node = {}
Node.__index = Node
local function newNode(left, right, item)
    return setmetatable({left = left, right = right, item = item}, Node)
end
local function build(item, depth)
    if depth == 0 then
        return newNode(nil, nil, item)
    end
    return newNode(build(2 * item - 1, depth - 1), build(2 * item, depth - 1), item)
end
function Node:check()
    if self.left == nil then
        return math.fmod(self.item, 1000)
    end
    return math.fmod(math.fmod(self.item, 1000) + self.left:check() - self.right:check(), 1000003)
end
function Node:count()
    if self.left == nil then
        return 1
    end
    return 1 + self.left:count() + self.right:count()
end
local minDepth = 4
local maxDepth = 12
local lines = {}
local longLived = build(0, maxDepth)
for depth = minDepth, maxDepth, 2 do
    local rounds = 1 << (maxDepth - depth + minDepth)
    local check = 0
    local nodes = 0
    for i = 1, rounds do
        local tree = build(i, depth)
        check = math.fmod(check + tree:check(), 1000003)
        nodes = nodes + tree:count()
        tree = nil
    end
    lines[#lines + 1] = rounds .. "x" .. depth .. ":" .. nodes .. ":" .. check
end
lines[#lines + 1] = "long:" .. longLived:count() .. ":" .. longLived:check()
print(table.concat(lines, " "))
