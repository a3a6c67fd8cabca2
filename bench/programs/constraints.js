// Constraint solver: an incremental local-propagation solver for a hierarchy
// of constraints of different strengths (required, strong, medium, weak).
// Adding a constraint may override a weaker one, which is then re-satisfied
// elsewhere; plans are extracted and executed to propagate edits.  Object-,
// array- and polymorphic-call-heavy.

var REQUIRED = 0, STRONG_PREFERRED = 1, PREFERRED = 2, STRONG_DEFAULT = 3, NORMAL = 4, WEAK_DEFAULT = 5, WEAKEST = 6;
function stronger(a, b) { return a < b; }
function weaker(a, b) { return a > b; }
function weakestOf(a, b) { return a > b ? a : b; }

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
  for (var i = 0; i < this.constraints.length; i++) if (this.constraints[i] !== c) kept.push(this.constraints[i]);
  this.constraints = kept;
  if (this.determinedBy === c) this.determinedBy = null;
};

function Planner() { this.currentMark = 0; }
Planner.prototype.newMark = function () { return ++this.currentMark; };

// Constraints on one variable: stay (keep the value) and edit (an input).
function UnaryConstraint(v, strength, planner, isInput) {
  this.strength = strength;
  this.output = v;
  this.satisfied = false;
  this.isInput = isInput;
  planner.addConstraint(this);
}
UnaryConstraint.prototype.addToGraph = function () { this.output.constraints.push(this); this.satisfied = false; };
UnaryConstraint.prototype.chooseMethod = function (mark) {
  this.satisfied = this.output.mark !== mark && stronger(this.strength, this.output.walkStrength);
};
UnaryConstraint.prototype.isSatisfied = function () { return this.satisfied; };
UnaryConstraint.prototype.markInputs = function () {};
UnaryConstraint.prototype.outputVar = function () { return this.output; };
UnaryConstraint.prototype.recalculate = function () {
  this.output.walkStrength = this.strength;
  this.output.stay = !this.isInput;
  if (this.output.stay) this.execute();
};
UnaryConstraint.prototype.markUnsatisfied = function () { this.satisfied = false; };
UnaryConstraint.prototype.inputsKnown = function () { return true; };
UnaryConstraint.prototype.removeFromGraph = function () { this.output.removeConstraint(this); this.satisfied = false; };
UnaryConstraint.prototype.execute = function () {};

// Constraints between two variables, satisfied in either direction:
// v2 = v1 * scale + offset (equality is scale 1, offset 0).
var NONE = 0, FORWARD = 1, BACKWARD = 2;
function BinaryConstraint(v1, v2, strength, planner, scale, offset) {
  this.strength = strength;
  this.v1 = v1;
  this.v2 = v2;
  this.scale = scale;
  this.offset = offset;
  this.direction = NONE;
  planner.addConstraint(this);
}
BinaryConstraint.prototype.chooseMethod = function (mark) {
  if (this.v1.mark === mark) {
    this.direction = this.v2.mark !== mark && stronger(this.strength, this.v2.walkStrength) ? FORWARD : NONE;
  } else if (this.v2.mark === mark) {
    this.direction = stronger(this.strength, this.v1.walkStrength) ? BACKWARD : NONE;
  } else if (weaker(this.v1.walkStrength, this.v2.walkStrength)) {
    this.direction = stronger(this.strength, this.v1.walkStrength) ? BACKWARD : NONE;
  } else {
    this.direction = stronger(this.strength, this.v2.walkStrength) ? FORWARD : NONE;
  }
};
BinaryConstraint.prototype.addToGraph = function () {
  this.v1.constraints.push(this);
  this.v2.constraints.push(this);
  this.direction = NONE;
};
BinaryConstraint.prototype.isSatisfied = function () { return this.direction !== NONE; };
BinaryConstraint.prototype.markInputs = function (mark) { this.inputVar().mark = mark; };
BinaryConstraint.prototype.inputVar = function () { return this.direction === FORWARD ? this.v1 : this.v2; };
BinaryConstraint.prototype.outputVar = function () { return this.direction === FORWARD ? this.v2 : this.v1; };
BinaryConstraint.prototype.recalculate = function () {
  var ihn = this.inputVar(), out = this.outputVar();
  out.walkStrength = weakestOf(this.strength, ihn.walkStrength);
  out.stay = ihn.stay;
  if (out.stay) this.execute();
};
BinaryConstraint.prototype.markUnsatisfied = function () { this.direction = NONE; };
BinaryConstraint.prototype.inputsKnown = function (mark) {
  var i = this.inputVar();
  return i.mark === mark || i.stay || i.determinedBy === null;
};
BinaryConstraint.prototype.removeFromGraph = function () {
  this.v1.removeConstraint(this);
  this.v2.removeConstraint(this);
  this.direction = NONE;
};
BinaryConstraint.prototype.execute = function () {
  if (this.direction === FORWARD) this.v2.value = this.v1.value * this.scale + this.offset;
  else this.v1.value = (this.v2.value - this.offset) / this.scale;
};

Planner.prototype.addConstraint = function (c) {
  c.addToGraph();
  this.incrementalAdd(c);
};
Planner.prototype.incrementalAdd = function (c) {
  var mark = this.newMark();
  var overridden = this.satisfy(c, mark);
  while (overridden !== null) overridden = this.satisfy(overridden, mark);
};
// Satisfies c if it can, and returns the constraint it overrode, if any.
Planner.prototype.satisfy = function (c, mark) {
  c.chooseMethod(mark);
  if (!c.isSatisfied()) {
    if (c.strength === REQUIRED) throw new Error("could not satisfy a required constraint");
    return null;
  }
  c.markInputs(mark);
  var out = c.outputVar(), overridden = out.determinedBy;
  if (overridden !== null) overridden.markUnsatisfied();
  out.determinedBy = c;
  if (!this.addPropagate(c, mark)) throw new Error("cycle encountered");
  out.mark = mark;
  return overridden;
};
Planner.prototype.incrementalRemove = function (c) {
  var out = c.outputVar();
  c.markUnsatisfied();
  c.removeFromGraph();
  var unsatisfied = this.removePropagateFrom(out);
  for (var s = REQUIRED; s <= WEAKEST; s++) {
    for (var i = 0; i < unsatisfied.length; i++) {
      if (unsatisfied[i].strength === s) this.incrementalAdd(unsatisfied[i]);
    }
  }
};
Planner.prototype.addPropagate = function (c, mark) {
  var todo = [c];
  while (todo.length) {
    var d = todo.pop();
    if (d.outputVar().mark === mark) { this.incrementalRemove(c); return false; }
    d.recalculate();
    this.addConstraintsConsumingTo(d.outputVar(), todo);
  }
  return true;
};
Planner.prototype.removePropagateFrom = function (out) {
  var unsatisfied = [], todo = [out];
  out.determinedBy = null;
  out.walkStrength = WEAKEST;
  out.stay = true;
  while (todo.length) {
    var v = todo.pop();
    for (var i = 0; i < v.constraints.length; i++) {
      var c = v.constraints[i];
      if (!c.isSatisfied()) unsatisfied.push(c);
    }
    var determining = v.determinedBy;
    for (i = 0; i < v.constraints.length; i++) {
      var next = v.constraints[i];
      if (next !== determining && next.isSatisfied()) {
        next.recalculate();
        todo.push(next.outputVar());
      }
    }
  }
  return unsatisfied;
};
Planner.prototype.addConstraintsConsumingTo = function (v, list) {
  var determining = v.determinedBy;
  for (var i = 0; i < v.constraints.length; i++) {
    var c = v.constraints[i];
    if (c !== determining && c.isSatisfied()) list.push(c);
  }
};
// The constraints to run, in order, so that the given inputs propagate.
Planner.prototype.extractPlan = function (sources) {
  var mark = this.newMark(), plan = [], todo = sources.slice();
  while (todo.length) {
    var c = todo.pop();
    if (c.outputVar().mark !== mark && c.inputsKnown(mark)) {
      plan.push(c);
      c.outputVar().mark = mark;
      this.addConstraintsConsumingTo(c.outputVar(), todo);
    }
  }
  return plan;
};
function runPlan(plan) { for (var i = 0; i < plan.length; i++) plan[i].execute(); }

function editPlan(planner, v, strength) {
  var edit = new UnaryConstraint(v, strength, planner, true);
  return { edit: edit, plan: planner.extractPlan(edit.isSatisfied() ? [edit] : []) };
}

// A chain v0 = v1 = ... = vn with a weak stay at the end and an edit at the start.
function chainTest(n) {
  var planner = new Planner(), prev = null, first = null, last = null;
  for (var i = 0; i <= n; i++) {
    var v = new Variable("v" + i, 0);
    if (prev !== null) new BinaryConstraint(prev, v, REQUIRED, planner, 1, 0);
    if (i === 0) first = v;
    if (i === n) last = v;
    prev = v;
  }
  new UnaryConstraint(last, STRONG_DEFAULT, planner, false);
  var e = editPlan(planner, first, PREFERRED);
  var sum = 0;
  for (i = 0; i < 100; i++) {
    first.value = i;
    runPlan(e.plan);
    if (last.value !== i) throw new Error("chain test failed");
    sum += last.value;
  }
  planner.incrementalRemove(e.edit);
  return sum;
}

// Pairs (src, dst) with dst = src * scale + offset, edits on the scale and offset.
function projectionTest(n) {
  var planner = new Planner(), scale = new Variable("scale", 10), offset = new Variable("offset", 1000);
  var src = null, dst = null, dests = [];
  for (var i = 0; i < n; i++) {
    src = new Variable("src" + i, i);
    dst = new Variable("dst" + i, i);
    dests.push(dst);
    new UnaryConstraint(src, NORMAL, planner, false);
    new BinaryConstraint(src, dst, REQUIRED, planner, scale.value, offset.value);
  }
  var sum = 0;
  var e = editPlan(planner, src, PREFERRED);
  for (i = 0; i < 20; i++) {
    src.value = 17 + i;
    runPlan(e.plan);
    if (dst.value !== (17 + i) * 10 + 1000) throw new Error("projection 1 failed");
  }
  planner.incrementalRemove(e.edit);
  e = editPlan(planner, dst, PREFERRED);
  for (i = 0; i < 20; i++) {
    dst.value = 1050 + 10 * i;
    runPlan(e.plan);
    if (src.value !== 5 + i) throw new Error("projection 2 failed");
  }
  planner.incrementalRemove(e.edit);
  for (i = 0; i < dests.length; i++) sum += dests[i].value;
  return sum;
}

var total = 0;
for (var round = 0; round < 12; round++) {
  total += chainTest(2000);
  total += projectionTest(2000);
}
print("total " + total);
if (total === 263702400) print("CHECK OK");
