-- Building texts piece by piece and reading their lengths.
local function run(n)
    local total = 0
    for i = 0, n - 1 do
        local line = ""
        for j = 0, 19 do
            line = line .. "item" .. j .. ","
        end
        total = total + #line
    end
    return total
end
print(run(20000))
