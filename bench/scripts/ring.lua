-- A doubly linked ring of 50,000 tables, every one in a cycle: built, walked both ways and
-- dropped, three times.
local function build(n)
    local first = {value = 0, previous = nil, next = nil}
    local last = first
    for i = 1, n - 1 do
        local node = {value = i, previous = last, next = nil}
        last.next = node
        last = node
    end
    last.next = first
    first.previous = last
    return first
end
local function walk(first)
    local forward = 0
    local node = first
    repeat
        forward = (forward * 3 + node.value) % 1000003
        node = node.next
    until node == first
    local backward = 0
    node = first.previous
    repeat
        backward = (backward * 3 + node.value) % 1000003
        node = node.previous
    until node == first.previous
    return forward .. "/" .. backward
end
local results = {}
for round = 0, 2 do
    local ring = build(50000)
    results[#results + 1] = walk(ring)
    ring = nil
end
print(table.concat(results, " "))
