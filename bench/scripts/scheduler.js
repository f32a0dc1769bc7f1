// A task scheduler: six tasks of four kinds (idle, worker, two handlers, two devices) pass
// packet objects through their queues; the run loop always runs the runnable task of highest
// priority. Counts the packets sent and the times a task held itself.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
var IDLE = 0;
var WORKER = 1;
var HANDLER_A = 2;
var HANDLER_B = 3;
var DEVICE_A = 4;
var DEVICE_B = 5;
var KIND_WORK = 0;
var KIND_DEVICE = 1;

function Packet(link, kind) {
    this.link = link;
    this.kind = kind;
    this.count = 0;
    this.data = [0, 0, 0, 0];
}
// Appends the packet to a queue and returns the queue's head.
Packet.prototype.appendTo = function (queue) {
    this.link = null;
    if (queue == null) {
        return this;
    }
    var last = queue;
    while (last.link != null) {
        last = last.link;
    }
    last.link = this;
    return queue;
};

function Task(scheduler, id, priority, queue, behaviour) {
    this.scheduler = scheduler;
    this.id = id;
    this.priority = priority;
    this.queue = queue;
    this.behaviour = behaviour;
    this.held = false;
    this.waiting = queue != null;
    this.next = null;
}

function Scheduler() {
    this.tasks = [null, null, null, null, null, null];
    this.list = null;
    this.current = null;
    this.sent = 0;
    this.holds = 0;
}
// Keeps the task list ordered by falling priority.
Scheduler.prototype.add = function (id, priority, queue, behaviour) {
    var task = new Task(this, id, priority, queue, behaviour);
    this.tasks[id] = task;
    if (this.list == null) {
        this.list = task;
        return;
    }
    if (this.list.priority < priority) {
        task.next = this.list;
        this.list = task;
        return;
    }
    var before = this.list;
    while (before.next != null) {
        if (before.next.priority < priority) {
            break;
        }
        before = before.next;
    }
    task.next = before.next;
    before.next = task;
};
Scheduler.prototype.run = function () {
    var task = this.list;
    while (task != null) {
        if (task.held) {
            task = task.next;
        } else if (task.queue == null) {
            if (task.waiting) {
                task = task.next;
            } else {
                this.current = task;
                task = task.behaviour.run(this, null);
            }
        } else {
            var packet = task.queue;
            task.queue = packet.link;
            packet.link = null;
            task.waiting = false;
            this.current = task;
            task = task.behaviour.run(this, packet);
        }
    }
};
// The operations a behaviour ends with; each returns the task the run loop goes on with.
Scheduler.prototype.wait = function () {
    this.current.waiting = true;
    return this.current;
};
Scheduler.prototype.hold = function () {
    this.holds++;
    this.current.held = true;
    return this.current.next;
};
Scheduler.prototype.release = function (id) {
    var task = this.tasks[id];
    task.held = false;
    if (task.priority > this.current.priority) {
        return task;
    }
    return this.current;
};
Scheduler.prototype.send = function (packet, id) {
    var task = this.tasks[id];
    this.sent++;
    task.queue = packet.appendTo(task.queue);
    if (task.priority > this.current.priority) {
        if (task.held) {
            return this.current;
        }
        return task;
    }
    return this.current;
};

function IdleBehaviour(count) {
    this.count = count;
    this.seed = 1;
}
IdleBehaviour.prototype.run = function (scheduler, packet) {
    this.count--;
    if (this.count == 0) {
        return scheduler.hold();
    }
    this.seed = (this.seed * 16807) % 2147483647;
    if (this.seed % 2 == 0) {
        return scheduler.release(DEVICE_A);
    }
    return scheduler.release(DEVICE_B);
};

function WorkerBehaviour() {
    this.destination = HANDLER_A;
    this.counter = 0;
}
WorkerBehaviour.prototype.run = function (scheduler, packet) {
    if (packet == null) {
        return scheduler.wait();
    }
    if (this.destination == HANDLER_A) {
        this.destination = HANDLER_B;
    } else {
        this.destination = HANDLER_A;
    }
    packet.count = 0;
    for (var i = 0; i < 4; i++) {
        this.counter = this.counter % 26 + 1;
        packet.data[i] = this.counter;
    }
    return scheduler.send(packet, this.destination);
};

function HandlerBehaviour(device) {
    this.device = device;
    this.work = null;
    this.devices = null;
    this.total = 0;
}
HandlerBehaviour.prototype.run = function (scheduler, packet) {
    if (packet != null) {
        if (packet.kind == KIND_WORK) {
            this.work = packet.appendTo(this.work);
        } else {
            this.devices = packet.appendTo(this.devices);
        }
    }
    if (this.work != null) {
        var work = this.work;
        if (work.count >= 4) {
            this.work = work.link;
            return scheduler.send(work, WORKER);
        }
        if (this.devices != null) {
            var device = this.devices;
            this.devices = device.link;
            device.data[0] = work.data[work.count];
            this.total = (this.total + device.data[0] * (work.count + 1)) % 1000003;
            work.count++;
            return scheduler.send(device, this.device);
        }
    }
    return scheduler.wait();
};

function DeviceBehaviour(handler) {
    this.handler = handler;
    this.pending = null;
}
DeviceBehaviour.prototype.run = function (scheduler, packet) {
    if (packet == null) {
        if (this.pending == null) {
            return scheduler.wait();
        }
        var pending = this.pending;
        this.pending = null;
        return scheduler.send(pending, this.handler);
    }
    this.pending = packet;
    return scheduler.hold();
};

function packets(count, kind) {
    var queue = null;
    for (var i = 0; i < count; i++) {
        queue = new Packet(queue, kind);
    }
    return queue;
}
function simulate(idleCount) {
    var scheduler = new Scheduler();
    var handlerA = new HandlerBehaviour(DEVICE_A);
    var handlerB = new HandlerBehaviour(DEVICE_B);
    scheduler.add(IDLE, 0, null, new IdleBehaviour(idleCount));
    scheduler.add(WORKER, 1000, packets(2, KIND_WORK), new WorkerBehaviour());
    scheduler.add(HANDLER_A, 2000, packets(3, KIND_DEVICE), handlerA);
    scheduler.add(HANDLER_B, 3000, packets(3, KIND_DEVICE), handlerB);
    scheduler.add(DEVICE_A, 4000, null, new DeviceBehaviour(HANDLER_A));
    scheduler.add(DEVICE_B, 5000, null, new DeviceBehaviour(HANDLER_B));
    scheduler.tasks[DEVICE_A].waiting = true;
    scheduler.tasks[DEVICE_B].waiting = true;
    scheduler.run();
    return scheduler.sent + ":" + scheduler.holds + ":" + handlerA.total + ":" + handlerB.total;
}
var results = [];
for (var round = 1; round <= 4; round++) {
    results.push(simulate(round * 10000));
}
print(results.join(" "));
