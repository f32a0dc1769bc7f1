-- Loop finding over a graph of 5,000 node tables: the strongly connected components of a
-- random graph (Tarjan's method with an explicit stack), for several graphs.
local seed = 42
local function random(n)
    seed = (seed * 16807) % 2147483647
    return seed % n
end
local function makeGraph(size, edgesPerNode)
    local nodes = {}
    for i = 0, size - 1 do
        nodes[#nodes + 1] = {id = i, edges = {}, index = -1, low = 0, onStack = false, position = 0}
    end
    for i = 1, size do
        local node = nodes[i]
        local count = 1 + random(edgesPerNode)
        for e = 1, count do
            node.edges[#node.edges + 1] = nodes[random(size) + 1]
        end
    end
    return nodes
end
-- Returns components, nodes in loops, largest component, checksum.
local function findLoops(nodes)
    local index = 0
    local stack = {}
    local calls = {}
    local components = 0
    local inLoops = 0
    local largest = 0
    local checksum = 0
    for r = 1, #nodes do
        local root = nodes[r]
        if root.index < 0 then
            calls[#calls + 1] = root
            root.index = index
            root.low = index
            index = index + 1
            root.position = 0
            stack[#stack + 1] = root
            root.onStack = true
            while #calls > 0 do
                local node = calls[#calls]
                if node.position < #node.edges then
                    local next = node.edges[node.position + 1]
                    node.position = node.position + 1
                    if next.index < 0 then
                        next.index = index
                        next.low = index
                        index = index + 1
                        next.position = 0
                        stack[#stack + 1] = next
                        next.onStack = true
                        calls[#calls + 1] = next
                    elseif next.onStack then
                        if next.index < node.low then
                            node.low = next.index
                        end
                    end
                else
                    calls[#calls] = nil
                    if #calls > 0 then
                        local caller = calls[#calls]
                        if node.low < caller.low then
                            caller.low = node.low
                        end
                    end
                    if node.low == node.index then
                        local size = 0
                        local member
                        repeat
                            member = stack[#stack]
                            stack[#stack] = nil
                            member.onStack = false
                            size = size + 1
                            checksum = (checksum * 31 + member.id * size) % 1000003
                        until member == node
                        components = components + 1
                        if size > 1 then
                            inLoops = inLoops + size
                        end
                        if size > largest then
                            largest = size
                        end
                    end
                end
            end
        end
    end
    return components .. "," .. inLoops .. "," .. largest .. "," .. checksum
end
local results = {}
for round = 0, 5 do
    local graph = makeGraph(5000, 1 + round % 3)
    results[#results + 1] = findLoops(graph)
    graph = nil
end
print(table.concat(results, " "))
