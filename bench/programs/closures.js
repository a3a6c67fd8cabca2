// Closures: creating many short-lived closures over changing variables.
function counter() { var c = 0; return function () { return ++c; }; }
var total = 0;
for (var i = 0; i < 200000; i++) {
  var next = counter();
  next(); next();
  total += next();
}
if (total !== 600000) throw new Error("closures: " + total);
print("CHECK OK closures");
