-- Singly linked lists of 16,000 and 32,000 tables, built from the head and walked once.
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
    local count = 0
    local node = head
    while node ~= nil do
        total = (total + node.value * 7) % 1000003
        count = count + 1
        node = node.next
    end
    return count .. ":" .. total
end
print(walk(build(16000)) .. " " .. walk(build(32000)))
