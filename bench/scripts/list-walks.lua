-- One singly linked list of 100,000 tables walked 20 times.
local function build(n)
    local head = {value = 0, next = nil}
    local last = head
    for i = 1, n - 1 do
        local node = {value = i, next = nil}
        last.next = node
        last = node
    end
    return head
end
local function walk(head)
    local total = 0
    local node = head
    while node ~= nil do
        total = (total + node.value) % 1000003
        node = node.next
    end
    return total
end
local head = build(100000)
local total = 0
for round = 0, 19 do
    total = (total + walk(head) * (round + 1)) % 1000003
end
print(total)
