-- A recursive-descent JSON parser written in Lua: the script builds 1,500 record texts (one JSON
-- text per line), parses them into tables, and sums over the result, several times.
local digits = {["0"] = 0, ["1"] = 1, ["2"] = 2, ["3"] = 3, ["4"] = 4, ["5"] = 5, ["6"] = 6, ["7"] = 7,
    ["8"] = 8, ["9"] = 9}
local blanks = {[" "] = true, ["\n"] = true, ["\t"] = true, ["\r"] = true}
-- JSON null and arrays need marks of their own: nil cannot be stored, and tables are both.
local NULL = {}
local ArrayMark = {}
local Parser = {}
Parser.__index = Parser
local function newParser(text)
    return setmetatable({text = text, position = 0, length = #text}, Parser)
end
function Parser:peek()
    return string.sub(self.text, self.position + 1, self.position + 1)
end
function Parser:skipBlanks()
    while self.position < self.length do
        if blanks[self:peek()] ~= true then
            return
        end
        self.position = self.position + 1
    end
end
function Parser:expect(c)
    if self:peek() ~= c then
        error("expected " .. c .. " at " .. self.position)
    end
    self.position = self.position + 1
end
function Parser:value()
    self:skipBlanks()
    local c = self:peek()
    if c == "{" then
        return self:object()
    end
    if c == "[" then
        return self:array()
    end
    if c == "\"" then
        return self:string()
    end
    if c == "t" then
        self:word("true")
        return true
    end
    if c == "f" then
        self:word("false")
        return false
    end
    if c == "n" then
        self:word("null")
        return NULL
    end
    return self:number()
end
function Parser:word(w)
    for i = 1, #w do
        self:expect(string.sub(w, i, i))
    end
end
function Parser:number()
    local negative = false
    if self:peek() == "-" then
        negative = true
        self.position = self.position + 1
    end
    local n = 0
    local count = 0
    while self.position < self.length do
        local d = digits[self:peek()]
        if d == nil then
            break
        end
        n = n * 10 + d
        count = count + 1
        self.position = self.position + 1
    end
    if count == 0 then
        error("bad number at " .. self.position)
    end
    if negative then
        return -n
    end
    return n
end
function Parser:string()
    self:expect("\"")
    local start = self.position
    local finish = string.find(self.text, "\"", start + 1, true)
    if finish == nil then
        error("unterminated text at " .. start)
    end
    self.position = finish
    return string.sub(self.text, start + 1, finish - 1)
end
function Parser:array()
    self:expect("[")
    local result = setmetatable({}, ArrayMark)
    self:skipBlanks()
    if self:peek() == "]" then
        self.position = self.position + 1
        return result
    end
    while true do
        result[#result + 1] = self:value()
        self:skipBlanks()
        if self:peek() == "]" then
            self.position = self.position + 1
            return result
        end
        self:expect(",")
    end
end
function Parser:object()
    self:expect("{")
    local result = {}
    self:skipBlanks()
    if self:peek() == "}" then
        self.position = self.position + 1
        return result
    end
    while true do
        self:skipBlanks()
        local key = self:string()
        self:skipBlanks()
        self:expect(":")
        result[key] = self:value()
        self:skipBlanks()
        if self:peek() == "}" then
            self.position = self.position + 1
            return result
        end
        self:expect(",")
    end
end
local function makeTexts(count)
    local texts = {}
    for i = 0, count - 1 do
        local parts = {}
        parts[#parts + 1] = "{\"id\": " .. i .. ", \"name\": \"item" .. i .. "\", \"price\": " .. (i * 37 % 1000 - 200)
        parts[#parts + 1] = ", \"tags\": [\"t" .. i % 7 .. "\", \"u" .. i % 3 .. "\"], \"flag\": " .. tostring(i % 2 == 0)
        parts[#parts + 1] = ", \"none\": null, \"nested\": {\"x\": " .. i % 11 .. ", \"y\": [1, 2, " .. i % 5 .. "]}"
        parts[#parts + 1] = ",\n \"parts\": [{\"a\": " .. i % 13 .. ", \"b\": [true, false]}, {\"a\": -" .. i % 17 .. ", \"b\": []}]}"
        texts[#texts + 1] = table.concat(parts)
    end
    return texts
end
-- Sums numbers and text lengths, and counts the true, false and null values.
local Totals = {}
Totals.__index = Totals
local function newTotals()
    return setmetatable({sum = 0, texts = 0, trues = 0, falses = 0, nulls = 0}, Totals)
end
function Totals:add(v)
    if v == NULL then
        self.nulls = self.nulls + 1
    elseif v == true then
        self.trues = self.trues + 1
    elseif v == false then
        self.falses = self.falses + 1
    elseif type(v) == "number" then
        self.sum = math.fmod(self.sum + v, 1000003)
    elseif type(v) == "string" then
        self.texts = self.texts + #v
    elseif getmetatable(v) == ArrayMark then
        for i = 1, #v do
            self:add(v[i])
        end
    else
        for key, item in pairs(v) do
            self.texts = self.texts + #key
            self:add(item)
        end
    end
end
local texts = makeTexts(1500)
local length = 0
for i = 1, #texts do
    length = length + #texts[i]
end
local results = {}
for round = 0, 1 do
    local records = setmetatable({}, ArrayMark)
    for i = 1, #texts do
        records[#records + 1] = newParser(texts[i]):value()
    end
    local totals = newTotals()
    totals:add(records)
    records = nil
    results[#results + 1] = totals.sum .. "," .. totals.texts .. "," .. totals.trues .. "," .. totals.falses .. "," .. totals.nulls
end
print(length .. " " .. table.concat(results, " "))
