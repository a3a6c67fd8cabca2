// Task scheduler: a small operating-system kernel simulation with prioritised
// tasks, packets passed between them, waiting and holding states.  Object- and
// call-heavy: method calls through prototypes, linked queues, short objects.

var ID_IDLE = 0, ID_WORKER = 1, ID_HANDLER_A = 2, ID_HANDLER_B = 3, ID_DEVICE_A = 4, ID_DEVICE_B = 5;
var KIND_DEVICE = 0, KIND_WORK = 1;
var DATA_SIZE = 4;

function Packet(link, id, kind) {
  this.link = link;
  this.id = id;
  this.kind = kind;
  this.a1 = 0;
  this.a2 = [];
  for (var i = 0; i < DATA_SIZE; i++) this.a2.push(0);
}
Packet.prototype.addTo = function (queue) {
  this.link = null;
  if (queue === null) return this;
  var next = queue;
  while (next.link !== null) next = next.link;
  next.link = this;
  return queue;
};

function Task(scheduler, id, priority, queue, behaviour) {
  this.scheduler = scheduler;
  this.id = id;
  this.priority = priority;
  this.queue = queue;
  this.behaviour = behaviour;
  this.packetPending = queue !== null;
  this.waiting = false;
  this.held = false;
  this.next = null;
}
Task.prototype.runnable = function () { return !this.held && (this.packetPending || !this.waiting); };
Task.prototype.run = function () {
  var packet = null;
  if (this.waiting && this.packetPending) {
    packet = this.queue;
    this.queue = packet.link;
    this.packetPending = this.queue !== null;
    this.waiting = false;
  }
  return this.behaviour.step(this, packet);
};
Task.prototype.take = function (packet) {
  if (this.queue === null) {
    this.queue = packet;
    this.packetPending = true;
    if (this.priority > this.scheduler.current.priority) return this;
  } else {
    this.queue = packet.addTo(this.queue);
  }
  return this.scheduler.current;
};

function Scheduler() {
  this.tasks = [];
  this.list = null;
  this.current = null;
  this.holdCount = 0;
  this.queueCount = 0;
}
Scheduler.prototype.add = function (id, priority, queue, behaviour) {
  var t = new Task(this, id, priority, queue, behaviour);
  this.tasks[id] = t;
  // The run list is kept in falling priority order.
  if (this.list === null || priority > this.list.priority) {
    t.next = this.list;
    this.list = t;
  } else {
    var p = this.list;
    while (p.next !== null && p.next.priority >= priority) p = p.next;
    t.next = p.next;
    p.next = t;
  }
  return t;
};
Scheduler.prototype.schedule = function () {
  this.current = this.list;
  while (this.current !== null) {
    this.current = this.current.runnable() ? this.current.run() : this.current.next;
  }
};
Scheduler.prototype.wait = function () { this.current.waiting = true; return this.current; };
Scheduler.prototype.hold = function () {
  this.holdCount++;
  this.current.held = true;
  return this.current.next;
};
Scheduler.prototype.release = function (id) {
  var t = this.tasks[id];
  t.held = false;
  return t.priority > this.current.priority ? t : this.current;
};
Scheduler.prototype.queue = function (packet) {
  var t = this.tasks[packet.id];
  this.queueCount++;
  packet.link = null;
  packet.id = this.current.id;
  return t.take(packet);
};

function IdleBehaviour(count) { this.control = 1; this.count = count; }
IdleBehaviour.prototype.step = function (task) {
  var s = task.scheduler;
  if (--this.count === 0) return s.hold();
  if ((this.control & 1) === 0) {
    this.control = this.control >> 1;
    return s.release(ID_DEVICE_A);
  }
  this.control = (this.control >> 1) ^ 0xD008;
  return s.release(ID_DEVICE_B);
};

function WorkerBehaviour() { this.destination = ID_HANDLER_A; this.count = 0; }
WorkerBehaviour.prototype.step = function (task, packet) {
  var s = task.scheduler;
  if (packet === null) return s.wait();
  this.destination = this.destination === ID_HANDLER_A ? ID_HANDLER_B : ID_HANDLER_A;
  packet.id = this.destination;
  packet.a1 = 0;
  for (var i = 0; i < DATA_SIZE; i++) {
    if (++this.count > 26) this.count = 1;
    packet.a2[i] = this.count;
  }
  return s.queue(packet);
};

function HandlerBehaviour() { this.work = null; this.devices = null; }
HandlerBehaviour.prototype.step = function (task, packet) {
  var s = task.scheduler;
  if (packet !== null) {
    if (packet.kind === KIND_WORK) this.work = packet.addTo(this.work);
    else this.devices = packet.addTo(this.devices);
  }
  if (this.work !== null) {
    var w = this.work, n = w.a1;
    if (n < DATA_SIZE) {
      if (this.devices !== null) {
        var d = this.devices;
        this.devices = d.link;
        d.a1 = w.a2[n];
        w.a1 = n + 1;
        return s.queue(d);
      }
    } else {
      this.work = w.link;
      return s.queue(w);
    }
  }
  return s.wait();
};

function DeviceBehaviour() { this.pending = null; }
DeviceBehaviour.prototype.step = function (task, packet) {
  var s = task.scheduler;
  if (packet === null) {
    if (this.pending === null) return s.wait();
    var p = this.pending;
    this.pending = null;
    return s.queue(p);
  }
  this.pending = packet;
  return s.hold();
};

function runOnce(count) {
  var s = new Scheduler();
  s.add(ID_IDLE, 0, null, new IdleBehaviour(count));
  var q = new Packet(null, ID_WORKER, KIND_WORK);
  q = new Packet(q, ID_WORKER, KIND_WORK);
  s.add(ID_WORKER, 1000, q, new WorkerBehaviour());
  q = new Packet(null, ID_DEVICE_A, KIND_DEVICE);
  q = new Packet(q, ID_DEVICE_A, KIND_DEVICE);
  q = new Packet(q, ID_DEVICE_A, KIND_DEVICE);
  s.add(ID_HANDLER_A, 2000, q, new HandlerBehaviour());
  q = new Packet(null, ID_DEVICE_B, KIND_DEVICE);
  q = new Packet(q, ID_DEVICE_B, KIND_DEVICE);
  q = new Packet(q, ID_DEVICE_B, KIND_DEVICE);
  s.add(ID_HANDLER_B, 3000, q, new HandlerBehaviour());
  s.add(ID_DEVICE_A, 4000, null, new DeviceBehaviour());
  s.add(ID_DEVICE_B, 5000, null, new DeviceBehaviour());
  // Every task but the idle one starts waiting for a packet.
  for (var i = ID_WORKER; i <= ID_DEVICE_B; i++) s.tasks[i].waiting = true;
  s.schedule();
  return [s.queueCount, s.holdCount];
}

var total = 0, last;
for (var round = 0; round < 20; round++) {
  last = runOnce(10000);
  total += last[0] + last[1];
}
print("queued " + last[0] + ", held " + last[1] + ", total " + total);
if (last[0] === 23246 && last[1] === 9297 && total === 650860) print("CHECK OK");
