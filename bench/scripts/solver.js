// A constraint solver over variable and constraint objects: constraints of graded strength are
// added one at a time and each is satisfied by choosing which of its variables it writes,
// overriding weaker ones; a plan then reruns the chosen methods when an input changes. A chain
// of equalities and a set of scaled pairs are solved and checked, several times.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
var REQUIRED = 0;
var STRONG_PREFERRED = 1;
var PREFERRED = 2;
var STRONG_DEFAULT = 3;
var NORMAL = 4;
var WEAK_DEFAULT = 5;
var WEAKEST = 6;
var NONE = 0;
var FORWARD = 1;
var BACKWARD = 2;
var currentMark = 0;
var failures = 0;

function newMark() {
    currentMark++;
    return currentMark;
}
function stronger(a, b) {
    return a < b;
}
function weakest(a, b) {
    if (a > b) {
        return a;
    }
    return b;
}
function copyMethods(to, from) {
    for (var name in from) {
        to[name] = from[name];
    }
}

function Variable(name, value) {
    this.name = name;
    this.value = value;
    this.constraints = [];
    this.determinedBy = null;
    this.mark = 0;
    this.walkStrength = WEAKEST;
    this.stay = true;
}
Variable.prototype.removeConstraint = function (c) {
    var kept = [];
    for (var i = 0; i < this.constraints.length; i++) {
        if (this.constraints[i] != c) {
            kept.push(this.constraints[i]);
        }
    }
    this.constraints = kept;
    if (this.determinedBy == c) {
        this.determinedBy = null;
    }
};

// What every constraint does with the methods of its kind.
var constraintMethods = {
    addConstraint: function () {
        this.addToGraph();
        incrementalAdd(this);
    },
    // Returns the constraint it overrode, or null.
    satisfy: function (mark) {
        this.chooseMethod(mark);
        if (!this.isSatisfied()) {
            if (this.strength == REQUIRED) {
                failures++;
            }
            return null;
        }
        this.markInputs(mark);
        var out = this.output();
        var overridden = out.determinedBy;
        if (overridden != null) {
            overridden.markUnsatisfied();
        }
        out.determinedBy = this;
        if (!addPropagate(this, mark)) {
            failures++;
        }
        out.mark = mark;
        return overridden;
    },
    destroyConstraint: function () {
        if (this.isSatisfied()) {
            incrementalRemove(this);
        } else {
            this.removeFromGraph();
        }
    }
};

// Stay and edit constraints: one variable, satisfied or not.
var unaryMethods = {
    addToGraph: function () {
        this.myOutput.constraints.push(this);
        this.satisfied = false;
    },
    chooseMethod: function (mark) {
        this.satisfied = this.myOutput.mark != mark && stronger(this.strength, this.myOutput.walkStrength);
    },
    isSatisfied: function () {
        return this.satisfied;
    },
    markInputs: function (mark) {
    },
    output: function () {
        return this.myOutput;
    },
    recalculate: function () {
        this.myOutput.walkStrength = this.strength;
        this.myOutput.stay = !this.isInput;
        if (this.myOutput.stay) {
            this.execute();
        }
    },
    markUnsatisfied: function () {
        this.satisfied = false;
    },
    inputsKnown: function (mark) {
        return true;
    },
    removeFromGraph: function () {
        this.myOutput.removeConstraint(this);
        this.satisfied = false;
    },
    execute: function () {
    }
};
function StayConstraint(v, strength) {
    this.myOutput = v;
    this.strength = strength;
    this.isInput = false;
    this.satisfied = false;
    this.addConstraint();
}
copyMethods(StayConstraint.prototype, constraintMethods);
copyMethods(StayConstraint.prototype, unaryMethods);
function EditConstraint(v, strength) {
    this.myOutput = v;
    this.strength = strength;
    this.isInput = true;
    this.satisfied = false;
    this.addConstraint();
}
copyMethods(EditConstraint.prototype, constraintMethods);
copyMethods(EditConstraint.prototype, unaryMethods);

// Equality and scale constraints: two variables, either of which may be written.
var binaryMethods = {
    addToGraph: function () {
        this.v1.constraints.push(this);
        this.v2.constraints.push(this);
        this.direction = NONE;
    },
    chooseMethod: function (mark) {
        if (this.v1.mark == mark) {
            if (this.v2.mark != mark && stronger(this.strength, this.v2.walkStrength)) {
                this.direction = FORWARD;
            } else {
                this.direction = NONE;
            }
            return;
        }
        if (this.v2.mark == mark) {
            if (this.v1.mark != mark && stronger(this.strength, this.v1.walkStrength)) {
                this.direction = BACKWARD;
            } else {
                this.direction = NONE;
            }
            return;
        }
        if (stronger(this.v2.walkStrength, this.v1.walkStrength)) {
            if (stronger(this.strength, this.v1.walkStrength)) {
                this.direction = BACKWARD;
            } else {
                this.direction = NONE;
            }
            return;
        }
        if (stronger(this.strength, this.v2.walkStrength)) {
            this.direction = FORWARD;
        } else {
            this.direction = BACKWARD;
        }
    },
    isSatisfied: function () {
        return this.direction != NONE;
    },
    markInputs: function (mark) {
        this.input().mark = mark;
    },
    input: function () {
        if (this.direction == FORWARD) {
            return this.v1;
        }
        return this.v2;
    },
    output: function () {
        if (this.direction == FORWARD) {
            return this.v2;
        }
        return this.v1;
    },
    recalculate: function () {
        var input = this.input();
        var out = this.output();
        out.walkStrength = weakest(this.strength, input.walkStrength);
        out.stay = input.stay;
        if (out.stay) {
            this.execute();
        }
    },
    markUnsatisfied: function () {
        this.direction = NONE;
    },
    inputsKnown: function (mark) {
        var input = this.input();
        return input.mark == mark || input.stay || input.determinedBy == null;
    },
    removeFromGraph: function () {
        this.v1.removeConstraint(this);
        this.v2.removeConstraint(this);
        this.direction = NONE;
    },
    execute: function () {
        this.output().value = this.input().value;
    }
};
function EqualityConstraint(v1, v2, strength) {
    this.v1 = v1;
    this.v2 = v2;
    this.strength = strength;
    this.direction = NONE;
    this.addConstraint();
}
copyMethods(EqualityConstraint.prototype, constraintMethods);
copyMethods(EqualityConstraint.prototype, binaryMethods);

// v2 = v1 * scale + offset, or back again.
function ScaleConstraint(v1, scale, offset, v2, strength) {
    this.v1 = v1;
    this.v2 = v2;
    this.scale = scale;
    this.offset = offset;
    this.strength = strength;
    this.direction = NONE;
    this.addConstraint();
}
copyMethods(ScaleConstraint.prototype, constraintMethods);
copyMethods(ScaleConstraint.prototype, binaryMethods);
ScaleConstraint.prototype.addToGraph = function () {
    binaryMethods.addToGraph.call(this, 0);
    this.scale.constraints.push(this);
    this.offset.constraints.push(this);
};
ScaleConstraint.prototype.removeFromGraph = function () {
    binaryMethods.removeFromGraph.call(this, 0);
    this.scale.removeConstraint(this);
    this.offset.removeConstraint(this);
};
ScaleConstraint.prototype.markInputs = function (mark) {
    this.input().mark = mark;
    this.scale.mark = mark;
    this.offset.mark = mark;
};
ScaleConstraint.prototype.recalculate = function () {
    var input = this.input();
    var out = this.output();
    out.walkStrength = weakest(this.strength, input.walkStrength);
    out.stay = input.stay && this.scale.stay && this.offset.stay;
    if (out.stay) {
        this.execute();
    }
};
ScaleConstraint.prototype.execute = function () {
    if (this.direction == FORWARD) {
        this.v2.value = this.v1.value * this.scale.value + this.offset.value;
    } else {
        this.v1.value = (this.v2.value - this.offset.value) / this.scale.value;
    }
};

// The planner.
function incrementalAdd(c) {
    var mark = newMark();
    var overridden = c.satisfy(mark);
    while (overridden != null) {
        overridden = overridden.satisfy(mark);
    }
}
function incrementalRemove(c) {
    var out = c.output();
    c.markUnsatisfied();
    c.removeFromGraph();
    var unsatisfied = removePropagateFrom(out);
    for (var strength = REQUIRED; strength <= WEAKEST; strength++) {
        for (var i = 0; i < unsatisfied.length; i++) {
            if (unsatisfied[i].strength == strength) {
                incrementalAdd(unsatisfied[i]);
            }
        }
    }
}
// Recalculates everything downstream of c's output; false when that reaches c again (a cycle).
function addPropagate(c, mark) {
    var todo = [c];
    while (todo.length > 0) {
        var d = todo.pop();
        if (d.output().mark == mark) {
            incrementalRemove(c);
            return false;
        }
        d.recalculate();
        addConstraintsConsumingTo(d.output(), todo);
    }
    return true;
}
function removePropagateFrom(out) {
    out.determinedBy = null;
    out.walkStrength = WEAKEST;
    out.stay = true;
    var unsatisfied = [];
    var todo = [out];
    while (todo.length > 0) {
        var v = todo.pop();
        for (var i = 0; i < v.constraints.length; i++) {
            if (!v.constraints[i].isSatisfied()) {
                unsatisfied.push(v.constraints[i]);
            }
        }
        var determining = v.determinedBy;
        for (var i = 0; i < v.constraints.length; i++) {
            var next = v.constraints[i];
            if (next != determining) {
                if (next.isSatisfied()) {
                    next.recalculate();
                    todo.push(next.output());
                }
            }
        }
    }
    return unsatisfied;
}
function addConstraintsConsumingTo(v, todo) {
    var determining = v.determinedBy;
    for (var i = 0; i < v.constraints.length; i++) {
        var c = v.constraints[i];
        if (c != determining) {
            if (c.isSatisfied()) {
                todo.push(c);
            }
        }
    }
}
function makePlan(sources) {
    var mark = newMark();
    var plan = [];
    var todo = sources;
    while (todo.length > 0) {
        var c = todo.pop();
        if (c.output().mark != mark) {
            if (c.inputsKnown(mark)) {
                plan.push(c);
                c.output().mark = mark;
                addConstraintsConsumingTo(c.output(), todo);
            }
        }
    }
    return plan;
}
function planFor(edits) {
    var sources = [];
    for (var i = 0; i < edits.length; i++) {
        if (edits[i].isInput) {
            if (edits[i].isSatisfied()) {
                sources.push(edits[i]);
            }
        }
    }
    return makePlan(sources);
}
function runPlan(plan) {
    for (var i = 0; i < plan.length; i++) {
        plan[i].execute();
    }
}
function check(ok) {
    if (!ok) {
        failures++;
    }
}

// A chain v0 = v1 = ... = vn with a stay on the last; edits of the first run down the chain.
function chainTest(n) {
    var first = null;
    var last = null;
    var previous = null;
    for (var i = 0; i <= n; i++) {
        var v = new Variable("v" + i, 0);
        if (previous != null) {
            new EqualityConstraint(previous, v, REQUIRED);
        }
        if (i == 0) {
            first = v;
        }
        if (i == n) {
            last = v;
        }
        previous = v;
    }
    new StayConstraint(last, STRONG_DEFAULT);
    var edit = new EditConstraint(first, PREFERRED);
    var plan = planFor([edit]);
    var total = 0;
    for (var i = 0; i < 100; i++) {
        first.value = i;
        runPlan(plan);
        check(last.value == i);
        total += last.value;
    }
    edit.destroyConstraint();
    return total + plan.length;
}
function change(v, value) {
    var edit = new EditConstraint(v, PREFERRED);
    var plan = planFor([edit]);
    for (var i = 0; i < 10; i++) {
        v.value = value;
        runPlan(plan);
    }
    edit.destroyConstraint();
    return plan.length;
}
// Pairs dst = src * scale + offset sharing one scale and one offset, changed from either side.
function projectionTest(n) {
    var scale = new Variable("scale", 10);
    var offset = new Variable("offset", 1000);
    var src = null;
    var dst = null;
    var dests = [];
    for (var i = 0; i < n; i++) {
        src = new Variable("src" + i, i);
        dst = new Variable("dst" + i, i);
        dests.push(dst);
        new StayConstraint(src, NORMAL);
        new ScaleConstraint(src, scale, offset, dst, REQUIRED);
    }
    var total = change(src, 17);
    check(dst.value == 1170);
    total += change(dst, 1050);
    check(src.value == 5);
    total += change(scale, 5);
    for (var i = 0; i < n - 1; i++) {
        check(dests[i].value == i * 5 + 1000);
    }
    total += change(offset, 2000);
    for (var i = 0; i < n - 1; i++) {
        check(dests[i].value == i * 5 + 2000);
        total += dests[i].value % 1000;
    }
    return total;
}
var results = [];
for (var round = 0; round < 3; round++) {
    results.push(chainTest(1000 + round * 250) + "/" + projectionTest(1000 + round * 250));
}
print(results.join(" ") + " failures " + failures + " marks " + currentMark);
