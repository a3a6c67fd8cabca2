// Function calls: plain, method and closure calls in a hot loop.
function add(a, b) { return a + b; }
var o = { k: 1, inc: function (x) { return x + this.k; } };
function make(n) { return function (x) { return x + n; }; }
var f = make(2), s = 0;
for (var i = 0; i < 2000000; i++) {
  s = add(s, 1);
  s = o.inc(s);
  s = f(s);
}
if (s !== 8000000) throw new Error("calls: " + s);
print("CHECK OK calls");
