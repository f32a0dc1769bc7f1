-- A constraint solver over variable and constraint tables: constraints of graded strength are
-- added one at a time and each is satisfied by choosing which of its variables it writes,
-- overriding weaker ones; a plan then reruns the chosen methods when an input changes. A chain
-- of equalities and a set of scaled pairs are solved and checked, several times.
local REQUIRED = 0
local STRONG_PREFERRED = 1
local PREFERRED = 2
local STRONG_DEFAULT = 3
local NORMAL = 4
local WEAK_DEFAULT = 5
local WEAKEST = 6
local NONE = 0
local FORWARD = 1
local BACKWARD = 2
local currentMark = 0
local failures = 0

local incrementalAdd, incrementalRemove, addPropagate

local function newMark()
    currentMark = currentMark + 1
    return currentMark
end
local function stronger(a, b)
    return a < b
end
local function weakest(a, b)
    if a > b then
        return a
    end
    return b
end
local function copyMethods(to, from)
    for name, method in pairs(from) do
        to[name] = method
    end
end

local Variable = {}
Variable.__index = Variable
local function newVariable(name, value)
    return setmetatable({name = name, value = value, constraints = {}, determinedBy = nil, mark = 0,
        walkStrength = WEAKEST, stay = true}, Variable)
end
function Variable:removeConstraint(c)
    local kept = {}
    for i = 1, #self.constraints do
        if self.constraints[i] ~= c then
            kept[#kept + 1] = self.constraints[i]
        end
    end
    self.constraints = kept
    if self.determinedBy == c then
        self.determinedBy = nil
    end
end

-- What every constraint does with the methods of its kind.
local constraintMethods = {
    addConstraint = function(self)
        self:addToGraph()
        incrementalAdd(self)
    end,
    -- Returns the constraint it overrode, or nil.
    satisfy = function(self, mark)
        self:chooseMethod(mark)
        if not self:isSatisfied() then
            if self.strength == REQUIRED then
                failures = failures + 1
            end
            return nil
        end
        self:markInputs(mark)
        local out = self:output()
        local overridden = out.determinedBy
        if overridden ~= nil then
            overridden:markUnsatisfied()
        end
        out.determinedBy = self
        if not addPropagate(self, mark) then
            failures = failures + 1
        end
        out.mark = mark
        return overridden
    end,
    destroyConstraint = function(self)
        if self:isSatisfied() then
            incrementalRemove(self)
        else
            self:removeFromGraph()
        end
    end
}

-- Stay and edit constraints: one variable, satisfied or not.
local unaryMethods = {
    addToGraph = function(self)
        local constraints = self.myOutput.constraints
        constraints[#constraints + 1] = self
        self.satisfied = false
    end,
    chooseMethod = function(self, mark)
        self.satisfied = self.myOutput.mark ~= mark and stronger(self.strength, self.myOutput.walkStrength)
    end,
    isSatisfied = function(self)
        return self.satisfied
    end,
    markInputs = function(self, mark)
    end,
    output = function(self)
        return self.myOutput
    end,
    recalculate = function(self)
        self.myOutput.walkStrength = self.strength
        self.myOutput.stay = not self.isInput
        if self.myOutput.stay then
            self:execute()
        end
    end,
    markUnsatisfied = function(self)
        self.satisfied = false
    end,
    inputsKnown = function(self, mark)
        return true
    end,
    removeFromGraph = function(self)
        self.myOutput:removeConstraint(self)
        self.satisfied = false
    end,
    execute = function(self)
    end
}
local UnaryConstraint = {}
UnaryConstraint.__index = UnaryConstraint
copyMethods(UnaryConstraint, constraintMethods)
copyMethods(UnaryConstraint, unaryMethods)
local function newStayConstraint(v, strength)
    local c = setmetatable({myOutput = v, strength = strength, isInput = false, satisfied = false}, UnaryConstraint)
    c:addConstraint()
    return c
end
local function newEditConstraint(v, strength)
    local c = setmetatable({myOutput = v, strength = strength, isInput = true, satisfied = false}, UnaryConstraint)
    c:addConstraint()
    return c
end

-- Equality and scale constraints: two variables, either of which may be written.
local binaryMethods = {
    addToGraph = function(self)
        self.v1.constraints[#self.v1.constraints + 1] = self
        self.v2.constraints[#self.v2.constraints + 1] = self
        self.direction = NONE
    end,
    chooseMethod = function(self, mark)
        if self.v1.mark == mark then
            if self.v2.mark ~= mark and stronger(self.strength, self.v2.walkStrength) then
                self.direction = FORWARD
            else
                self.direction = NONE
            end
            return
        end
        if self.v2.mark == mark then
            if self.v1.mark ~= mark and stronger(self.strength, self.v1.walkStrength) then
                self.direction = BACKWARD
            else
                self.direction = NONE
            end
            return
        end
        if stronger(self.v2.walkStrength, self.v1.walkStrength) then
            if stronger(self.strength, self.v1.walkStrength) then
                self.direction = BACKWARD
            else
                self.direction = NONE
            end
            return
        end
        if stronger(self.strength, self.v2.walkStrength) then
            self.direction = FORWARD
        else
            self.direction = BACKWARD
        end
    end,
    isSatisfied = function(self)
        return self.direction ~= NONE
    end,
    markInputs = function(self, mark)
        self:input().mark = mark
    end,
    input = function(self)
        if self.direction == FORWARD then
            return self.v1
        end
        return self.v2
    end,
    output = function(self)
        if self.direction == FORWARD then
            return self.v2
        end
        return self.v1
    end,
    recalculate = function(self)
        local input = self:input()
        local out = self:output()
        out.walkStrength = weakest(self.strength, input.walkStrength)
        out.stay = input.stay
        if out.stay then
            self:execute()
        end
    end,
    markUnsatisfied = function(self)
        self.direction = NONE
    end,
    inputsKnown = function(self, mark)
        local input = self:input()
        return input.mark == mark or input.stay or input.determinedBy == nil
    end,
    removeFromGraph = function(self)
        self.v1:removeConstraint(self)
        self.v2:removeConstraint(self)
        self.direction = NONE
    end,
    execute = function(self)
        self:output().value = self:input().value
    end
}
local EqualityConstraint = {}
EqualityConstraint.__index = EqualityConstraint
copyMethods(EqualityConstraint, constraintMethods)
copyMethods(EqualityConstraint, binaryMethods)
local function newEqualityConstraint(v1, v2, strength)
    local c = setmetatable({v1 = v1, v2 = v2, strength = strength, direction = NONE}, EqualityConstraint)
    c:addConstraint()
    return c
end

-- v2 = v1 * scale + offset, or back again.
local ScaleConstraint = {}
ScaleConstraint.__index = ScaleConstraint
copyMethods(ScaleConstraint, constraintMethods)
copyMethods(ScaleConstraint, binaryMethods)
function ScaleConstraint:addToGraph()
    binaryMethods.addToGraph(self)
    self.scale.constraints[#self.scale.constraints + 1] = self
    self.offset.constraints[#self.offset.constraints + 1] = self
end
function ScaleConstraint:removeFromGraph()
    binaryMethods.removeFromGraph(self)
    self.scale:removeConstraint(self)
    self.offset:removeConstraint(self)
end
function ScaleConstraint:markInputs(mark)
    self:input().mark = mark
    self.scale.mark = mark
    self.offset.mark = mark
end
function ScaleConstraint:recalculate()
    local input = self:input()
    local out = self:output()
    out.walkStrength = weakest(self.strength, input.walkStrength)
    out.stay = input.stay and self.scale.stay and self.offset.stay
    if out.stay then
        self:execute()
    end
end
function ScaleConstraint:execute()
    if self.direction == FORWARD then
        self.v2.value = self.v1.value * self.scale.value + self.offset.value
    else
        self.v1.value = (self.v2.value - self.offset.value) // self.scale.value
    end
end
local function newScaleConstraint(v1, scale, offset, v2, strength)
    local c = setmetatable({v1 = v1, v2 = v2, scale = scale, offset = offset, strength = strength,
        direction = NONE}, ScaleConstraint)
    c:addConstraint()
    return c
end

-- The planner.
incrementalAdd = function(c)
    local mark = newMark()
    local overridden = c:satisfy(mark)
    while overridden ~= nil do
        overridden = overridden:satisfy(mark)
    end
end
local function addConstraintsConsumingTo(v, todo)
    local determining = v.determinedBy
    for i = 1, #v.constraints do
        local c = v.constraints[i]
        if c ~= determining then
            if c:isSatisfied() then
                todo[#todo + 1] = c
            end
        end
    end
end
local function removePropagateFrom(out)
    out.determinedBy = nil
    out.walkStrength = WEAKEST
    out.stay = true
    local unsatisfied = {}
    local todo = {out}
    while #todo > 0 do
        local v = todo[#todo]
        todo[#todo] = nil
        for i = 1, #v.constraints do
            if not v.constraints[i]:isSatisfied() then
                unsatisfied[#unsatisfied + 1] = v.constraints[i]
            end
        end
        local determining = v.determinedBy
        for i = 1, #v.constraints do
            local next = v.constraints[i]
            if next ~= determining then
                if next:isSatisfied() then
                    next:recalculate()
                    todo[#todo + 1] = next:output()
                end
            end
        end
    end
    return unsatisfied
end
incrementalRemove = function(c)
    local out = c:output()
    c:markUnsatisfied()
    c:removeFromGraph()
    local unsatisfied = removePropagateFrom(out)
    for strength = REQUIRED, WEAKEST do
        for i = 1, #unsatisfied do
            if unsatisfied[i].strength == strength then
                incrementalAdd(unsatisfied[i])
            end
        end
    end
end
-- Recalculates everything downstream of c's output; false when that reaches c again (a cycle).
addPropagate = function(c, mark)
    local todo = {c}
    while #todo > 0 do
        local d = todo[#todo]
        todo[#todo] = nil
        if d:output().mark == mark then
            incrementalRemove(c)
            return false
        end
        d:recalculate()
        addConstraintsConsumingTo(d:output(), todo)
    end
    return true
end
local function makePlan(sources)
    local mark = newMark()
    local plan = {}
    local todo = sources
    while #todo > 0 do
        local c = todo[#todo]
        todo[#todo] = nil
        if c:output().mark ~= mark then
            if c:inputsKnown(mark) then
                plan[#plan + 1] = c
                c:output().mark = mark
                addConstraintsConsumingTo(c:output(), todo)
            end
        end
    end
    return plan
end
local function planFor(edits)
    local sources = {}
    for i = 1, #edits do
        if edits[i].isInput then
            if edits[i]:isSatisfied() then
                sources[#sources + 1] = edits[i]
            end
        end
    end
    return makePlan(sources)
end
local function runPlan(plan)
    for i = 1, #plan do
        plan[i]:execute()
    end
end
local function check(ok)
    if not ok then
        failures = failures + 1
    end
end

-- A chain v0 = v1 = ... = vn with a stay on the last; edits of the first run down the chain.
local function chainTest(n)
    local first, last, previous
    for i = 0, n do
        local v = newVariable("v" .. i, 0)
        if previous ~= nil then
            newEqualityConstraint(previous, v, REQUIRED)
        end
        if i == 0 then
            first = v
        end
        if i == n then
            last = v
        end
        previous = v
    end
    newStayConstraint(last, STRONG_DEFAULT)
    local edit = newEditConstraint(first, PREFERRED)
    local plan = planFor({edit})
    local total = 0
    for i = 0, 99 do
        first.value = i
        runPlan(plan)
        check(last.value == i)
        total = total + last.value
    end
    edit:destroyConstraint()
    return total + #plan
end
local function change(v, value)
    local edit = newEditConstraint(v, PREFERRED)
    local plan = planFor({edit})
    for i = 1, 10 do
        v.value = value
        runPlan(plan)
    end
    edit:destroyConstraint()
    return #plan
end
-- Pairs dst = src * scale + offset sharing one scale and one offset, changed from either side.
local function projectionTest(n)
    local scale = newVariable("scale", 10)
    local offset = newVariable("offset", 1000)
    local src, dst
    local dests = {}
    for i = 0, n - 1 do
        src = newVariable("src" .. i, i)
        dst = newVariable("dst" .. i, i)
        dests[#dests + 1] = dst
        newStayConstraint(src, NORMAL)
        newScaleConstraint(src, scale, offset, dst, REQUIRED)
    end
    local total = change(src, 17)
    check(dst.value == 1170)
    total = total + change(dst, 1050)
    check(src.value == 5)
    total = total + change(scale, 5)
    for i = 0, n - 2 do
        check(dests[i + 1].value == i * 5 + 1000)
    end
    total = total + change(offset, 2000)
    for i = 0, n - 2 do
        check(dests[i + 1].value == i * 5 + 2000)
        total = total + dests[i + 1].value % 1000
    end
    return total
end
local results = {}
for round = 0, 2 do
    results[#results + 1] = chainTest(1000 + round * 250) .. "/" .. projectionTest(1000 + round * 250)
end
print(table.concat(results, " ") .. " failures " .. failures .. " marks " .. currentMark)
