// The host's global functions: assert answers true, gc keeps what is reachable, print returns undefined.
assert (assert (true) === true);

var kept = { value: 42 };
assert (gc () === undefined);
assert (kept.value === 42);

assert (print ('host-handlers: print works') === undefined);
assert (typeof print === 'function' && typeof assert === 'function' && typeof gc === 'function');

// A toString that throws stops print with that exception.
var thrown = null;
try {
  print ({ toString: function () { throw new RangeError ('no text'); } });
} catch (e) {
  thrown = e;
}
assert (thrown instanceof RangeError && thrown.message === 'no text');
