-- Doubly linked rings of 50,000 and 100,000 tables, every one in a cycle: each built, walked
-- both ways and dropped.
local function build(n)
    local first = {value = 0, previous = nil, next = nil}
    local last = first
    for i = 1, n - 1 do
        local node = {value = i % 1000, previous = last, next = nil}
        last.next = node
        last = node
    end
    last.next = first
    first.previous = last
    return first
end
local function walk(first)
    local forward = 0
    local count = 0
    local node = first
    repeat
        forward = (forward * 7 + node.value) % 1000003
        count = count + 1
        node = node.next
    until node == first
    local backward = 0
    node = first.previous
    repeat
        backward = (backward * 7 + node.value) % 1000003
        count = count + 1
        node = node.previous
    until node == first.previous
    return count .. ":" .. forward .. "/" .. backward
end
local results = {}
for _, size in ipairs({50000, 100000}) do
    local ring = build(size)
    results[#results + 1] = walk(ring)
    ring = nil
end
print(table.concat(results, " "))
