-- A task scheduler: six tasks of four kinds (idle, worker, two handlers, two devices) pass
-- packet tables through their queues; the run loop always runs the runnable task of highest
-- priority. Counts the packets sent and the times a task held itself.
local IDLE = 0
local WORKER = 1
local HANDLER_A = 2
local HANDLER_B = 3
local DEVICE_A = 4
local DEVICE_B = 5
local KIND_WORK = 0
local KIND_DEVICE = 1

local Packet = {}
Packet.__index = Packet
local function newPacket(link, kind)
    return setmetatable({link = link, kind = kind, count = 0, data = {0, 0, 0, 0}}, Packet)
end
-- Appends the packet to a queue and returns the queue's head.
function Packet:appendTo(queue)
    self.link = nil
    if queue == nil then
        return self
    end
    local last = queue
    while last.link ~= nil do
        last = last.link
    end
    last.link = self
    return queue
end

local function newTask(scheduler, id, priority, queue, behaviour)
    return {scheduler = scheduler, id = id, priority = priority, queue = queue, behaviour = behaviour,
        held = false, waiting = queue ~= nil, next = nil}
end

local Scheduler = {}
Scheduler.__index = Scheduler
local function newScheduler()
    return setmetatable({tasks = {}, list = nil, current = nil, sent = 0, holds = 0}, Scheduler)
end
-- Keeps the task list ordered by falling priority.
function Scheduler:add(id, priority, queue, behaviour)
    local task = newTask(self, id, priority, queue, behaviour)
    self.tasks[id] = task
    if self.list == nil then
        self.list = task
        return
    end
    if self.list.priority < priority then
        task.next = self.list
        self.list = task
        return
    end
    local before = self.list
    while before.next ~= nil do
        if before.next.priority < priority then
            break
        end
        before = before.next
    end
    task.next = before.next
    before.next = task
end
function Scheduler:run()
    local task = self.list
    while task ~= nil do
        if task.held then
            task = task.next
        elseif task.queue == nil then
            if task.waiting then
                task = task.next
            else
                self.current = task
                task = task.behaviour:run(self, nil)
            end
        else
            local packet = task.queue
            task.queue = packet.link
            packet.link = nil
            task.waiting = false
            self.current = task
            task = task.behaviour:run(self, packet)
        end
    end
end
-- The operations a behaviour ends with; each returns the task the run loop goes on with.
function Scheduler:wait()
    self.current.waiting = true
    return self.current
end
function Scheduler:hold()
    self.holds = self.holds + 1
    self.current.held = true
    return self.current.next
end
function Scheduler:release(id)
    local task = self.tasks[id]
    task.held = false
    if task.priority > self.current.priority then
        return task
    end
    return self.current
end
function Scheduler:send(packet, id)
    local task = self.tasks[id]
    self.sent = self.sent + 1
    task.queue = packet:appendTo(task.queue)
    if task.priority > self.current.priority then
        if task.held then
            return self.current
        end
        return task
    end
    return self.current
end

local IdleBehaviour = {}
IdleBehaviour.__index = IdleBehaviour
function IdleBehaviour:run(scheduler, packet)
    self.count = self.count - 1
    if self.count == 0 then
        return scheduler:hold()
    end
    self.seed = (self.seed * 16807) % 2147483647
    if self.seed % 2 == 0 then
        return scheduler:release(DEVICE_A)
    end
    return scheduler:release(DEVICE_B)
end

local WorkerBehaviour = {}
WorkerBehaviour.__index = WorkerBehaviour
function WorkerBehaviour:run(scheduler, packet)
    if packet == nil then
        return scheduler:wait()
    end
    if self.destination == HANDLER_A then
        self.destination = HANDLER_B
    else
        self.destination = HANDLER_A
    end
    packet.count = 0
    for i = 1, 4 do
        self.counter = self.counter % 26 + 1
        packet.data[i] = self.counter
    end
    return scheduler:send(packet, self.destination)
end

local HandlerBehaviour = {}
HandlerBehaviour.__index = HandlerBehaviour
function HandlerBehaviour:run(scheduler, packet)
    if packet ~= nil then
        if packet.kind == KIND_WORK then
            self.work = packet:appendTo(self.work)
        else
            self.devices = packet:appendTo(self.devices)
        end
    end
    if self.work ~= nil then
        local work = self.work
        if work.count >= 4 then
            self.work = work.link
            return scheduler:send(work, WORKER)
        end
        if self.devices ~= nil then
            local device = self.devices
            self.devices = device.link
            device.data[1] = work.data[work.count + 1]
            self.total = (self.total + device.data[1] * (work.count + 1)) % 1000003
            work.count = work.count + 1
            return scheduler:send(device, self.device)
        end
    end
    return scheduler:wait()
end

local DeviceBehaviour = {}
DeviceBehaviour.__index = DeviceBehaviour
function DeviceBehaviour:run(scheduler, packet)
    if packet == nil then
        if self.pending == nil then
            return scheduler:wait()
        end
        local pending = self.pending
        self.pending = nil
        return scheduler:send(pending, self.handler)
    end
    self.pending = packet
    return scheduler:hold()
end

local function packets(count, kind)
    local queue = nil
    for i = 1, count do
        queue = newPacket(queue, kind)
    end
    return queue
end
local function simulate(idleCount)
    local scheduler = newScheduler()
    local handlerA = setmetatable({device = DEVICE_A, work = nil, devices = nil, total = 0}, HandlerBehaviour)
    local handlerB = setmetatable({device = DEVICE_B, work = nil, devices = nil, total = 0}, HandlerBehaviour)
    scheduler:add(IDLE, 0, nil, setmetatable({count = idleCount, seed = 1}, IdleBehaviour))
    scheduler:add(WORKER, 1000, packets(2, KIND_WORK), setmetatable({destination = HANDLER_A, counter = 0}, WorkerBehaviour))
    scheduler:add(HANDLER_A, 2000, packets(3, KIND_DEVICE), handlerA)
    scheduler:add(HANDLER_B, 3000, packets(3, KIND_DEVICE), handlerB)
    scheduler:add(DEVICE_A, 4000, nil, setmetatable({handler = HANDLER_A, pending = nil}, DeviceBehaviour))
    scheduler:add(DEVICE_B, 5000, nil, setmetatable({handler = HANDLER_B, pending = nil}, DeviceBehaviour))
    scheduler.tasks[DEVICE_A].waiting = true
    scheduler.tasks[DEVICE_B].waiting = true
    scheduler:run()
    return scheduler.sent .. ":" .. scheduler.holds .. ":" .. handlerA.total .. ":" .. handlerB.total
end
local results = {}
for round = 1, 4 do
    results[#results + 1] = simulate(round * 10000)
end
print(table.concat(results, " "))
