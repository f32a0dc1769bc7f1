-- Reading and writing named fields of plain tables.
local function run(n)
    local point = {x = 1, y = 2, z = 3}
    local box = {low = point, high = {x = 4, y = 5, z = 6}}
    for i = 0, n - 1 do
        point.x = point.y + box.high.z
        point.y = (point.z + box.high.x) % 1000
        point.z = point.x + i % 7
    end
    return point.x + point.y + point.z + box.low.x
end
print(run(500000))
